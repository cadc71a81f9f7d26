#include "shell/log_on_hooks.h"

#include "shell/idle_timers.h"
#include "shell/log_on.h"
#include "shell/menu_loop_hooks.h"
#include "shell/option_help.h"
#include "shell/shell_hooks.h"

namespace kv {

void install_log_on_hooks() {
  MenuLoopHooks& loop = menu_loop_hooks();
  loop.show_logo_and_log_on = show_logo_and_log_on;
  loop.check_idle_timers = [](InputEvent& event) { check_idle_timers(event); };
  loop.show_option_help = [](UserRecord& user, const MenuLine& line) { return show_option_help(user, line); };
  ShellHooks& selection = shell_hooks();
  selection.ask_password = ask_password;
  selection.project_id_dialog = project_id_dialog;
}

}  // namespace kv
