#pragma once
// What happens when the user chooses an option of a menu: its password,
// the descent into a sub-menu, the integrity check and project change
// before a launch, and the launch itself, which rewrites MAIN.BAT and ends
// the program so that the command interpreter runs the application and
// then restarts the shell. Also the password check that guards the
// hand-over to maintenance.

#include <span>
#include <string_view>

#include "common/menu_path.h"
#include "shell/hot_letters.h"
#include "shell/menu_page_layout.h"
#include "toolkit/form_item.h"
#include "toolkit/input_event.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

// Results of run_selection besides Esc (27) and KEY_IDLE_TIMEOUT.
constexpr int SELECTION_NOTHING = 0;      // an application option at the main menu
constexpr int SELECTION_REDISPLAY = 1;    // nothing else to do (also: a sub-menu was entered)
constexpr int SELECTION_CANCELLED = 2;    // a prompt was cancelled; the option is highlighted again
constexpr int SELECTION_REFUSED = 3;      // a password or a check refused the run, or was left with Esc

// The activity recorded when the maintenance password is asked.
constexpr std::string_view MAINTENANCE_ACTIVITY = "Menu Maintenance";

// Runs the option of `event.current_item` (a field of `options`). `reload`
// is set when the level changed; `option_count` is the number of options
// on the page; `counts` and `cycle` are letter mode's; `menu_path` is the
// shell's six levels (the depth is the frame's); `run_at_once_state` is
// cleared on a descent. A launch does not return.
int run_selection(UserRecord& user, InputEvent& event, int& reload, int option_count, const HotLetterCounts& counts,
                  Form& form, const MenuOptionFields& options, std::span<MenuPathEntry> menu_path,
                  HotLetterCycle& cycle, int& run_at_once_state);

// Asks for the maintenance password `stored` under `activity` (an empty
// one allows at once). With `row_switch` not negative the message rows are
// cleared first. 0 allowed, 1 wrong, 27 Esc, KEY_IDLE_TIMEOUT (also left
// in `event.code`). With usage tracking on, an allowed entry begins a usage
// record of the activity and a wrong one a record "Invalid" with the
// project DENIED.
int check_maintenance_password(UserRecord& user, InputEvent& event, std::string_view activity,
                               std::string_view stored, int row_switch);

}  // namespace kv
