#pragma once
// The seams between the menu loop and the parts of the shell it calls that
// live elsewhere: the logo and log-on screen, the start-up integrity check,
// the idle work (blanking, automatic log-off, the clock line), the system
// information screens and the option help. Each starts as the behaviour of
// a system without that part (no log-on configured, no logo, detection
// off), so a call before the part is installed, or in a test, is harmless.
// The part that owns a hook sets it at start-up.

#include <cstdint>

#include "common/menu_page.h"
#include "toolkit/input_event.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

struct MenuLoopHooks {
  // The logo and log-on screen, until a log-on succeeds: 1.
  int (*show_logo_and_log_on)(UserRecord& user) = nullptr;
  // The integrity check of a start outside the batch loop: 0 when all
  // passed (else the program ends inside); `drawn` set when it drew the
  // screen frame.
  int (*run_startup_integrity_check)(UserRecord& user, int& drawn) = nullptr;
  // The idle hook of the input loop while the shell waits.
  void (*check_idle_timers)(InputEvent& event) = nullptr;
  // The F3 screens: the key that ended them (Esc, F10, KEY_IDLE_TIMEOUT).
  // The default is the system information screen.
  uint16_t (*show_system_information)() = nullptr;
  // The help text of an option: 0 when nothing could be shown, else the
  // key that closed it (Esc, KEY_IDLE_TIMEOUT).
  int (*show_option_help)(UserRecord& user, const MenuLine& line) = nullptr;
};

MenuLoopHooks& menu_loop_hooks();
// Every hook back to its default (for tests).
void reset_menu_loop_hooks();

// The calls through the hooks, with their defaults.
int call_show_logo_and_log_on(UserRecord& user);
int call_run_startup_integrity_check(UserRecord& user, int& drawn);
void call_check_idle_timers(InputEvent& event);
uint16_t call_show_system_information();
int call_show_option_help(UserRecord& user, const MenuLine& line);

// The idle work of a shell without blanking and automatic log-off: the
// clock line on row 24 while it is live, redrawn when the second changes.
void update_clock_line(InputEvent& event);

}  // namespace kv
