#include "shell/idle_timers.h"

#include "common/components.h"
#include "common/frame_state.h"
#include "shell/screen_blanking.h"
#include "shell/status_lines.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

IdleState g_idle;
std::function<void(InputEvent&)> g_follower;

// The adapter byte comes from the screen layer's start-up, which every
// start of the shell runs, so the blanking works after a launch too and
// not only after a log-on screen.
int main_adapter() { return video_state().adapter; }
bool adapter_known() { return main_adapter() != ADAPTER_NONE; }

int32_t seconds_now() {
  const DosTimeStamp t = current_time_stamp();
  return t.hour * 3600 + t.minute * 60 + t.second;
}

// An unattended machine is signed off only where somebody signs on again:
// a log-on, or at least the logo, must be configured.
bool auto_log_off_allowed() {
  const uint16_t flags = config().log_on_flags;
  if ((flags & LOG_ON_LOGGED_ON) == 0) return false;
  return (component_flags().first & COMPONENT_LOGO) != 0 ||
         (flags & (LOG_ON_USER_NAME | LOG_ON_PROJECT_ID)) != 0;
}

void mark_screen_on(IdleState& s) {
  s.screen_on = 1;
  // A logo switched off through the mode port is in text mode again.
  if (s.logo_display_code == LOGO_PENDING) s.logo_display_code = LOGO_TEXT_MODE;
}

}  // namespace

IdleState& idle_state() { return g_idle; }

void reset_idle_state() {
  g_idle = IdleState{};
  g_follower = nullptr;
}

int32_t compute_elapsed_seconds(int32_t now, int32_t earlier) {
  int32_t elapsed = now - earlier;
  if (now < earlier) elapsed += SECONDS_PER_DAY;
  return elapsed;
}

void decode_timeout_minutes(int code, int& minutes) {
  switch (code) {
    case 16: minutes = 20; break;
    case 17: minutes = 25; break;
    case 18: minutes = 30; break;
    case 19: minutes = 45; break;
    default: minutes = code; break;
  }
}

void post_auto_log_off(InputEvent& event, uint8_t& posted, uint8_t& screen_on, int cursor_col,
                       int cursor_row, uint16_t code) {
  if (posted != 0) return;
  IdleState& s = g_idle;
  if (adapter_known() &&
      unblank_screen(event, screen_on, cursor_col, cursor_row, s.logo_display_code, main_adapter()) != 0)
    screen_on = 1;
  if (s.logo_display_code == LOGO_PENDING) s.logo_display_code = LOGO_TEXT_MODE;
  event.code = code;
  event.ready = 1;
  posted = 1;
}

int check_idle_timers(InputEvent& event) {
  IdleState& s = g_idle;
  const int32_t now = seconds_now();
  if (event.code == KEY_RESTART_IDLE_TIMERS) {
    const int logo = s.logo_display_code;
    s = IdleState{};
    s.logo_display_code = logo;
    event.code = 0;
    event.ready = 0;
    s.last_activity = now;
    return 0;
  }
  if (event.ready != 0) {
    s.last_activity = now;
    s.log_off_posted = 0;
    if (adapter_known() && unblank_screen(event, s.screen_on, s.saved_cursor_col, s.saved_cursor_row,
                                          s.logo_display_code, main_adapter()) != 0) {
      // The key that wakes the screen only wakes it.
      event.code = 0;
      event.raw_key = 0;
      event.ready = 0;
      mark_screen_on(s);
    }
  } else if (s.last_activity == 0) {
    s.last_activity = now;
  } else {
    const int32_t elapsed = compute_elapsed_seconds(now, s.last_activity);
    const ConfigRecord& cfg = config();
    if (s.auto_log_off_minutes == MINUTES_NOT_DECODED)
      decode_timeout_minutes(cfg.auto_log_off_time, s.auto_log_off_minutes);
    if (s.auto_log_off_minutes > 0 && auto_log_off_allowed() && elapsed >= 60 * s.auto_log_off_minutes)
      post_auto_log_off(event, s.log_off_posted, s.screen_on, s.saved_cursor_col, s.saved_cursor_row,
                        KEY_IDLE_TIMEOUT);
    if (s.blanking_minutes == MINUTES_NOT_DECODED)
      decode_timeout_minutes(cfg.blanking_time, s.blanking_minutes);
    // Not in the poll that posted the log-off: the screen that follows it
    // must be drawn on a live screen, not under a saved one.
    if (s.blanking_minutes > 0 && s.screen_on != 0 && elapsed >= 60 * s.blanking_minutes &&
        adapter_known() && event.ready == 0)
      blank_screen(event, s.screen_on, s.saved_cursor_col, s.saved_cursor_row, s.logo_display_code,
                   main_adapter());
  }
  if ((config().idle_timers_active & IDLE_STATUS_LINE) != 0 && s.screen_on != 0) {
    if (now != s.clock_drawn_at) {
      draw_clock_line(CLOCK_LINE_ROW);
      s.clock_drawn_at = now;
    }
  } else {
    s.clock_drawn_at = -1;
  }
  return event.ready;
}

void install_idle_hook() {
  input_state().idle_hook = shell_idle_hook;
}

void shell_idle_hook(InputEvent& event) {
  check_idle_timers(event);
  if (g_follower) g_follower(event);
}

void set_idle_follower(std::function<void(InputEvent&)> follower) { g_follower = std::move(follower); }

}  // namespace kv
