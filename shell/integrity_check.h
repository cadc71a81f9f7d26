#pragma once
// The shell's file-integrity check ("Virus Detection"): program files are
// compared with statistics recorded earlier (length, first-block and
// all-blocks check values) before a menu option's program runs, and at the
// first start of a batch loop the shell's own program files, the command
// interpreter and the boot drive's hidden system files are checked.

#include <string>
#include <string_view>

#include "common/builtin_statistics.h"
#include "common/file_statistics.h"
#include "common/menu_page.h"
#include "toolkit/lowlevel/user_record.h"
#include "toolkit/popup_box.h"

namespace kv {

// The system's own program files, checked at a first start.
constexpr std::string_view OWN_SHELL_FILE = "KVSHELL.EXE";
constexpr std::string_view OWN_SETUP_FILE = "KVSETUP.EXE";
constexpr std::string_view OWN_USAGE_FILE = "KVUSAGE.EXE";

// A hidden system file of this name marks a boot drive whose system files
// are not to be checked.
constexpr std::string_view SKIP_SYSTEM_FILES_MARK = "DIRSTAMP.SYS";

// Results of check_system_files besides KEY_IDLE_TIMEOUT.
constexpr int SYSTEM_FILES_PASSED = 0;   // unchanged, or accepted with new statistics
constexpr int SYSTEM_FILES_REFUSED = 1;  // a changed file was not accepted

// The first start of a batch loop: the own programs against their built-in
// statistics, then, with detection configured, the system files. When a
// check fails MAIN.BAT keeps only its first two lines and the program ends
// with code 0, so the batch loop ends at the DOS prompt. 0 when everything
// passed; KEY_IDLE_TIMEOUT when the alarm about a system file was not
// answered in time (the shell then takes its log-off path).
int run_startup_integrity_check(UserRecord& user, int& drawn);

// Compares the file at `path` (shown as `name`) with `expected` by its
// first block; on a difference the alarm with `mode` follows, and an
// answer to erase deletes the file. 1 when it differed, else 0.
int check_against_builtin_statistics(std::string_view path, std::string_view name, const BuiltinStatistics& expected,
                                     int mode, int& drawn, UserRecord& user);

// COMMAND.COM's counterpart (the file COMSPEC names) and the boot drive's
// first two hidden system files against the statistics of the
// configuration; the first recording of one is silent. The configuration
// is written when statistics were recorded.
int check_system_files(int& drawn, UserRecord& user);

// Before the program of `line` runs (title `title`): 1 when it may run, 0
// when not, KEY_IDLE_TIMEOUT. After an accepted alarm the option's new
// statistics are stored in its menu page and in MENU.DAT.
int check_program_before_launch(std::string_view title, const MenuLine& line, UserRecord& user);

// The level at which `path` differs from the recorded statistics as far
// as `detection_flags` asks: 0 unchanged. Only the bits of `check_mask` of
// the check values are compared. With `box` the progress dots go into it,
// and it is closed at the end.
int compare_file_statistics(std::string_view path, const FileStatistics& recorded, PopupBox* box,
                            uint32_t check_mask = 0xFFFFFFFFu);

// Where the expected statistics of the own programs come from: the
// shell's own block, which the build stamped with the statistics of
// KVSHELL.EXE and of the KVSETUP.EXE and KVUSAGE.EXE built with it (zeros
// for one it did not build). Tests put their own values in.
using BuiltinStatisticsSource = BuiltinStatistics (*)(std::string_view name, std::string_view path);
void set_builtin_statistics_source(BuiltinStatisticsSource source);
BuiltinStatistics expected_builtin_statistics(std::string_view name, std::string_view path);

// Stores `statistics` as the statistics of the option `line` shows: in the
// shell's page buffer that holds it and in its page of MENU.DAT. 1 when a
// page was written.
int store_option_statistics(const MenuLine& line, const FileStatistics& statistics);

// Sets the shell's hooks of the start-up check and the check before a
// launch to these routines.
void install_integrity_check();

}  // namespace kv
