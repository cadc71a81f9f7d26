#pragma once
// The seams between running a selection and the parts of the shell it
// calls that live elsewhere: the menu loop's own screen helpers, the
// log-on's password and project dialogs, the integrity check and the
// resident usage meter. Each hook starts as the behaviour of a system
// without that part (no log-on configured, no meter loaded, detection
// off), so a call before the part is installed, or in a test, is
// harmless. The part that owns a hook sets it at start-up.

#include <cstdint>
#include <string_view>

#include "common/menu_page.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

// The occasions on which the shell hands its data to a resident meter.
enum MeterHandOver : int {
  METER_START_UP = 0,       // the shell has just started
  METER_LAUNCH = 1,         // an option's application runs next
  METER_ORDINARY_END = 2,   // exit to DOS, or a launch that could not write MAIN.BAT
  METER_LOG_OFF = 3,        // the log-off batch runs next
};

struct ShellHooks {
  // Blanks the message rows (22 and 24) of the menu screen.
  void (*clear_message_rows)() = nullptr;
  // Lays the menu's key legend out again after a dialog covered row 22.
  void (*lay_out_legend)() = nullptr;
  // Asks for `stored` under the name `item` (at most `length` characters):
  // 0 right or none stored, 1 wrong after the tries, 27 Esc,
  // KEY_IDLE_TIMEOUT. The default is the password message box.
  int (*ask_password)(std::string_view stored, std::string_view item, int length) = nullptr;
  // The project-ID dialog: 1 when a project was accepted. The default
  // keeps the signed-on project and accepts it.
  int (*project_id_dialog)(UserRecord& user, std::string_view item) = nullptr;
  // The file-integrity check of an option's program before it runs: 0
  // allowed, else refused. The default (detection off) allows.
  int (*check_program_before_launch)(std::string_view title, const MenuLine& line, UserRecord& user) = nullptr;
  // Hands the run's data to a resident meter: 1 when one took it. The
  // default finds no meter.
  int (*hand_over_to_meter)(UserRecord& user, MeterHandOver occasion, bool disable_break) = nullptr;
};

ShellHooks& shell_hooks();
// Every hook back to its default (for tests).
void reset_shell_hooks();

// The calls through the hooks, with their defaults.
void call_clear_message_rows();
void call_lay_out_legend();
int call_ask_password(std::string_view stored, std::string_view item, int length);
int call_project_id_dialog(UserRecord& user, std::string_view item);
int call_check_program_before_launch(std::string_view title, const MenuLine& line, UserRecord& user);
int call_hand_over_to_meter(UserRecord& user, MeterHandOver occasion, bool disable_break);

// The password box of the default `ask_password`: "   Enter Password
// For   " and the item name (trimmed, at most 23 characters) in double
// quotes on a second line.
int ask_password_box(std::string_view stored, std::string_view item, int length);

}  // namespace kv
