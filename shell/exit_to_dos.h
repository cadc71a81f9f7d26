#pragma once
// Leaving the menu system from the shell: F10 at the main menu ends the
// batch loop at the DOS prompt, after the exit password and the configured
// exit command; the log-off ends it with the configured log-off command or
// LOGOFF.BAT (written by write_launch_batch, LOG_OFF_BATCH).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/menu_path.h"
#include "toolkit/input_event.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

constexpr std::string_view EXIT_MESSAGE_FILE = "EXIT2DOS.TXT";
constexpr std::string_view DOS_ACTIVITY = "DOS Activities";

// At a sub-menu: sets `reload` and returns 0 (back to the main menu). At
// the main menu: 27 after Esc, a wrong password or a MAIN.BAT that could
// not be written; KEY_IDLE_TIMEOUT; otherwise the program ends.
int exit_to_dos(UserRecord& user, InputEvent& event, std::span<MenuPathEntry> menu_path, int& reload);

// The banner of the exit: "Type 'MENU' to start Kelvara" when the first
// line of EXIT2DOS.TXT in the program directory names a batch file that
// exists in the root of the command interpreter's drive; none otherwise.
std::optional<std::string> exit_start_message();

}  // namespace kv
