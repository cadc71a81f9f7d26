#include "shell/menu_loop_hooks.h"

#include "common/frame_state.h"
#include "shell/status_lines.h"
#include "shell/system_info.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"

namespace kv {

namespace {

MenuLoopHooks hooks;

// The second the clock line was last drawn for; -1 forces a draw.
int clock_second = -1;

// A log-on screen with nothing to ask: what it does around the log-on
// when neither a logo nor a log-on is configured.
int log_on_without_screen(UserRecord&) {
  ConfigRecord& cfg = config();
  if (frame_state().d_value == 0) frame_state().d_value = 4;
  cfg.log_on_flags &= static_cast<uint16_t>(~LOG_ON_LOGGED_ON);
  InputEvent restart;
  restart.code = KEY_RESTART_IDLE_TIMERS;
  call_check_idle_timers(restart);
  cfg.log_on_flags |= LOG_ON_LOGGED_ON;
  cfg.idle_timers_active = 3;
  return 1;
}

}  // namespace

MenuLoopHooks& menu_loop_hooks() { return hooks; }

void reset_menu_loop_hooks() {
  hooks = MenuLoopHooks{};
  clock_second = -1;
}

int call_show_logo_and_log_on(UserRecord& user) {
  return hooks.show_logo_and_log_on != nullptr ? hooks.show_logo_and_log_on(user) : log_on_without_screen(user);
}

int call_run_startup_integrity_check(UserRecord& user, int& drawn) {
  if (hooks.run_startup_integrity_check != nullptr) return hooks.run_startup_integrity_check(user, drawn);
  return 0;
}

void call_check_idle_timers(InputEvent& event) {
  if (hooks.check_idle_timers != nullptr) {
    hooks.check_idle_timers(event);
  } else {
    update_clock_line(event);
  }
}

uint16_t call_show_system_information() {
  return hooks.show_system_information != nullptr ? hooks.show_system_information() : show_system_information();
}

int call_show_option_help(UserRecord& user, const MenuLine& line) {
  return hooks.show_option_help != nullptr ? hooks.show_option_help(user, line) : 0;
}

void update_clock_line(InputEvent& event) {
  if (event.code == KEY_RESTART_IDLE_TIMERS) {
    event.code = 0;
    event.ready = 0;
    clock_second = -1;
    return;
  }
  if ((config().idle_timers_active & IDLE_STATUS_LINE) == 0) {
    clock_second = -1;
    return;
  }
  // The time has a resolution of a second: drawing it more often would
  // only keep the processor busy while the menu waits.
  const DosTimeStamp now = current_time_stamp();
  const int second = now.hour * 3600 + now.minute * 60 + now.second;
  if (second == clock_second && status_line_state().greeting_period != GREETING_NOT_DRAWN) return;
  clock_second = second;
  draw_clock_line(24);
}

}  // namespace kv
