/*
 * Keeps one table of function pointers for the whole program and sends the shell's calls through
 * it. A null pointer means the default, which the call functions supply themselves: no action, a
 * fixed answer or the password box. An owner therefore only has to set its pointer through
 * shell_hooks(), and a reset puts all the defaults back at once.
 */
#include "shell/shell_hooks.h"

#include <string>

#include "shell/shell_strings.h"
#include "toolkit/key_filter.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

ShellHooks hooks;

}  // namespace

ShellHooks& shell_hooks() { return hooks; }

void reset_shell_hooks() { hooks = ShellHooks{}; }

void call_clear_message_rows() {
  if (hooks.clear_message_rows != nullptr) hooks.clear_message_rows();
}

void call_lay_out_legend() {
  if (hooks.lay_out_legend != nullptr) hooks.lay_out_legend();
}

int call_ask_password(std::string_view stored, std::string_view item, int length) {
  if (hooks.ask_password != nullptr) return hooks.ask_password(stored, item, length);
  return ask_password_box(stored, item, length);
}

int call_project_id_dialog(UserRecord& user, std::string_view item) {
  if (hooks.project_id_dialog != nullptr) return hooks.project_id_dialog(user, item);
  return 1;
}

int call_check_program_before_launch(std::string_view title, const MenuLine& line, UserRecord& user) {
  if (hooks.check_program_before_launch != nullptr) return hooks.check_program_before_launch(title, line, user);
  return 0;
}

int call_hand_over_to_meter(UserRecord& user, MeterHandOver occasion, bool disable_break) {
  if (hooks.hand_over_to_meter != nullptr) return hooks.hand_over_to_meter(user, occasion, disable_break);
  return 0;
}

int ask_password_box(std::string_view stored, std::string_view item, int length) {
  // With no password stored, the entry counts as right and no box opens.
  if (stored.empty()) return 0;
  std::string name = trim_blanks(item).substr(0, 23);
  std::string text = "   " + std::string(ENTER_PASSWORD_LINE) + "   \n\"" + name + "\"";
  std::string password(stored);
  // Any character may be part of a password.
  const int code = message_box(text, MB_PASSWORD, 0, FILTER_ANY, length, &password);
  // The box's 1 and 0 mean the reverse of this function's 0 and 1, so they are swapped here, while
  // 27 passes through unchanged.
  switch (code) {
    case 1:
      return 0;
    case 0:
      return 1;
    default:
      return code;  // Esc, or the idle time ran out
  }
}

}  // namespace kv
