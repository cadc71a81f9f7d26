#pragma once
// MAIN.BAT as the shell rewrites it for a run: the option's drive,
// directory and command (or its custom application's lines), a PAUSE when
// asked, and the lines that bring the user back to the menu afterwards;
// the level file that carries the menu path across the run; and the exit
// and log-off forms of the file.
//
// The body after the first two lines is put together in memory and the
// file is written only when it is complete, so a prompt cancelled with Esc,
// or a refusal, leaves the MAIN.BAT of the last run as it was.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/menu_page.h"
#include "common/menu_path.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

// Batch flags, set from the option word and the command.
constexpr uint16_t BATCH_NO_RETURN = 0x0001;  // exit to DOS after: no lines back to the shell
constexpr uint16_t BATCH_LOG_OFF = 0x0002;    // log off after the application
constexpr uint16_t BATCH_PAUSE = 0x0004;      // "PAUSE" after the application

// The types of `write_launch_batch`.
enum LaunchBatchType : int {
  LAUNCH_BATCH = 0,   // an option's run
  LOG_OFF_BATCH = 1,  // the log-off: ends the program when written
  EXIT_BATCH = 2,     // the exit to DOS
};

// Results of `write_launch_batch` and `write_custom_batch_lines` besides
// KEY_IDLE_TIMEOUT.
constexpr int BATCH_WRITTEN = 0;
constexpr int BATCH_NOT_CREATED = 1;  // MAIN.BAT could not be created or written whole
constexpr int BATCH_CANCELLED = -1;   // the custom application could not be read, or a prompt was left with Esc
constexpr int BATCH_UNSAFE_NAME = 2;  // the user name or project ID cannot go into a command line
constexpr int BATCH_LEVEL_NOT_WRITTEN = 3;  // the level file could not be written whole
constexpr int BATCH_LEVEL_NO_SPACE = 4;     // ... for lack of disk space

// A command line is worked on in a 131-byte buffer.
constexpr size_t BATCH_LINE_LIMIT = 130;
// The command of a menu line, and the run's title.
constexpr size_t COMMAND_LENGTH = 25;
constexpr size_t TITLE_LENGTH = 23;

// The lines of MAIN.BAT after its first two, each without its line end.
// An entry that is BATCH_END_OF_FILE is written as that byte alone.
using BatchBody = std::vector<std::string>;
constexpr std::string_view BATCH_END_OF_FILE = "\x1A";

// What the shell writes in place of "%USER%" and "%PROJ%": the user name
// (trailing blanks trimmed); the project ID when one is set and it is
// neither "None" nor "DENIED" (any case), else "None".
std::string batch_user_text(const UserRecord& user);
std::string batch_project_text(const UserRecord& user);

// True for a user name or project ID that may stand in a command line:
// file-name characters only (no blank, no | < > and the like), and no %.
bool is_batch_safe_name(std::string_view text);

// Replaces every "%USER%" and "%PROJ%" (any case) by the user's texts, then
// "BATCH " by the batch call prefix, within BATCH_LINE_LIMIT characters,
// and sets the option's batch flags. 0, or 1 when the line asks for a user
// name or project ID that `is_batch_safe_name` refuses (the line is then
// not to be run; it keeps that word).
int substitute_batch_words(std::string& line, uint16_t& batch_flags, uint16_t option_word, const UserRecord& user);

// Sets BATCH_PAUSE for a plain program whose word is one of the commands
// that only print: CHKDSK, TREE, DIR, VER, VOL, TYPE (any case).
void mark_pause_commands(std::string_view line, uint16_t& batch_flags);

// The restart line: the base name of MAIN.BAT, then "/D%d" when `d_value`
// is not 0, "/L" with `log_off`, and with `levels` "/S%d/%ld/%d/%d" of the
// depth and the current level's page key, position and selection.
std::string format_restart_line(std::string_view batch_base, uint16_t d_value, bool log_off, bool levels,
                                int depth, const MenuPathEntry& level);

// Writes the level file of `user` in the temporary directory: one scrambled
// record per level from 0 to `depth`. WRITE_DONE, or WRITE_DISK_FULL or
// WRITE_FAILED when it could not be written whole (it is then removed).
int write_level_file(std::span<const MenuPathEntry> menu_path, int depth, const UserRecord& user);

// Appends the lines back to the shell: `first_line` when not empty, the
// program drive, "CD" to the program directory, and the restart line
// (options only with `with_options` and a non-zero option word). The mouse
// position goes into the user record; without OPTION_RESET_MOUSE the next
// start may reset the mouse in software. With OPTION_RETURN_TO_SUB_MENU the
// level file is written: the result of write_level_file, else WRITE_DONE.
int write_return_lines(BatchBody& body, std::span<const MenuPathEntry> menu_path, UserRecord& user,
                       uint16_t option_word, std::string_view first_line, bool with_options);

// Puts the MAIN.BAT of a run (LAUNCH_BATCH, for the option of
// `event_item`, shown by `line`), the log-off (LOG_OFF_BATCH) or the exit
// to DOS (EXIT_BATCH) together and writes it. The once-per-run "SET KV=1"
// is marked, and for a launch the Ctrl-Break hand-over and the log-off
// after it are set up, only once the file is written whole. A log-off
// batch written ends the program. BATCH_WRITTEN, BATCH_NOT_CREATED,
// BATCH_CANCELLED, BATCH_UNSAFE_NAME, BATCH_LEVEL_NOT_WRITTEN,
// BATCH_LEVEL_NO_SPACE (MAIN.BAT is then left as it was) or
// KEY_IDLE_TIMEOUT.
int write_launch_batch(UserRecord& user, const MenuLine* line, std::span<MenuPathEntry> menu_path, int type);

// Writes MAIN.BAT: its first two lines, then `body`. false when it could not
// be created or written whole; MAIN.BAT is then left with its first two
// lines only, so no half body can run.
bool write_main_batch(const BatchBody& body);

// The shell run's own state of the batch file.
struct LaunchState {
  // This run has written a MAIN.BAT with "SET KV=1".
  bool kv_mark_written = false;
};
LaunchState& launch_state();
void reset_launch_state();

// "SET KV=1" belongs in the next batch this run writes: none has had it,
// and KV is not set or its value is 0.
bool kv_mark_due();

}  // namespace kv
