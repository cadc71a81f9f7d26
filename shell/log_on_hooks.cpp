/*
 * Fills the empty slots in the hook tables of the menu loop and of the running of a selection with
 * the shell's own functions, so those callers reach them through the tables.
 */
#include "shell/log_on_hooks.h"

#include "shell/idle_timers.h"
#include "shell/log_on.h"
#include "shell/menu_loop_hooks.h"
#include "shell/option_help.h"
#include "shell/shell_hooks.h"

namespace kv {

// A hook already set (by a test) is left as it is.
template <typename Hook, typename Part>
void install(Hook& hook, Part part) {
  // A filled slot no longer equals nullptr, so calling install_log_on_hooks again changes nothing.
  if (hook == nullptr) hook = part;
}

void install_log_on_hooks() {
  MenuLoopHooks& loop = menu_loop_hooks();
  install(loop.show_logo_and_log_on, show_logo_and_log_on);
  install(loop.check_idle_timers, shell_idle_hook);
  install(loop.show_option_help, [](UserRecord& user, const MenuLine& line) { return show_option_help(user, line); });
  ShellHooks& selection = shell_hooks();
  install(selection.ask_password, ask_password);
  install(selection.project_id_dialog, project_id_dialog);
}

}  // namespace kv
