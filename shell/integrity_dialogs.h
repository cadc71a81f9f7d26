#pragma once
// The dialogs of the file-integrity check ("Virus Detection"): the alarm
// when a program file differs from its recorded statistics, its Yes/No
// questions, the diskette prompt, and the boxes shown while a file is
// checked or its statistics are recorded anew.
//
// The drawn flag (`drawn`) is 0 until one of these has cleared the screen
// and drawn the screen frame; the caller then does not draw it again.

#include <string_view>

#include "common/file_statistics.h"
#include "toolkit/input_event.h"
#include "toolkit/lowlevel/user_record.h"
#include "toolkit/popup_box.h"

namespace kv {

// How a file differs from its statistics (0: it does not).
constexpr int DETECT_LEVEL_LENGTH = 1;
constexpr int DETECT_LEVEL_FIRST_BLOCK = 2;
constexpr int DETECT_LEVEL_ALL_BLOCKS = 3;

// The questions of the alarm (its mode): bit 0 the continue question, bit
// 1 the erase question.
constexpr int ALARM_CONTINUE = 1;
constexpr int ALARM_ERASE = 2;
constexpr int ALARM_CONTINUE_OR_ERASE = 3;

// Results of ask_failed_detection besides KEY_IDLE_TIMEOUT.
constexpr int ALARM_ACCEPTED = 1;             // continue, new statistics to be recorded
constexpr int ALARM_REFUSED = 0;              // the user answered No
constexpr int ALARM_ERASE_FILE = -1;          // erase, the detection password given
constexpr int ALARM_PASSWORD_REFUSED = -2;    // the detection password was not given

// The activity under which the detection password is asked.
constexpr std::string_view DETECTION_ACTIVITY = "Virus Detection";

// The screen-frame layouts of these dialogs.
constexpr int FRAME_LAYOUT_SAVING = 104;
constexpr int FRAME_LAYOUT_CHECKING = 105;
constexpr int FRAME_LAYOUT_ALARM = 106;

// The alarm for `name`, changed at `level`; `second_name` (or `name` when
// empty) goes into the "New Version of" line. Accepting and erasing each
// need the detection password. A time-out while it waits is handed up as
// KEY_IDLE_TIMEOUT.
int ask_failed_detection(int level, std::string_view name, std::string_view second_name, int mode,
                         UserRecord& user);

// "%s '%s'?" of `question` and `name` (or `question` alone when `name` is
// empty) from column `left` of `row`, Yes and No buttons after it up to
// column `right`, the Yes button first highlighted when `default_yes`.
// The answer is left in event.code: 'Y', 'N' (also for Esc) or
// KEY_IDLE_TIMEOUT.
void ask_yes_no_about_file(std::string_view question, std::string_view name, int left, int right, int row,
                           int default_yes, InputEvent& event);

// Until `drive` is ready, the disk prompt "Insert <disk> Diskette In Drive
// <letter>": 1 when it is ready, 0 on Esc, KEY_IDLE_TIMEOUT.
int ask_insert_diskette(char drive, std::string_view disk_name);

// The box "Checking File Integrity" with "File: <name>" (".EXE" added to
// a name without a period), `width` columns wide at the least; the
// progress dots of the file's statistics go on its fifth row.
void show_checking_integrity(std::string_view name, int width, PopupBox& box, int& drawn);
// The row of that box the progress dots go on.
int checking_progress_row(const PopupBox& box);

// Computes the full statistics of `path` into `statistics` under the box
// "Saving File Statistics" with `label`. 0, or 1 when the file cannot be
// read (the statistics are then as file_statistics leaves them).
int resave_file_statistics(std::string_view path, std::string_view label, FileStatistics& statistics, int& drawn);

}  // namespace kv
