#pragma once
// Alt-H on a highlighted option: the help text the maintenance program
// stored for it, shown in a pop-up over the menu.

#include "common/menu_page.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

// Lines of a help screen the pop-up can show: as many as fit above its
// legend when it has the whole height of the screen.
constexpr int OPTION_HELP_MAX_LINES = 19;

// Shows the help screen of `line` from the .KVH file of the user's menu.
// 0 when nothing could be shown (no help asked for or stored, no help file,
// a file that cannot be opened, an empty text); otherwise the key that
// closed the pop-up: Esc (also for Enter) or KEY_IDLE_TIMEOUT.
int show_option_help(const UserRecord& user, const MenuLine& line);

}  // namespace kv
