#pragma once
// KVSHELL's idle work. The toolkit's input poll calls the shell's idle
// hook on every pass, whether or not an event came: after a configured
// idle time it blanks the screen, after another it produces the automatic
// log-off (KEY_IDLE_TIMEOUT), the next key or click only brings the
// screen back, and meanwhile the clock line on row 24 is kept current.
// There is no timer interrupt: idle time is measured on the DOS clock
// between polls.

#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/input_event.h"

namespace kv {

constexpr int32_t SECONDS_PER_DAY = 86400;
constexpr int CLOCK_LINE_ROW = 24;
// `idle_timers_active` while the clock line is live.
constexpr uint16_t IDLE_TIMERS_ON = 3;
// A minute value not yet decoded from the configuration.
constexpr int MINUTES_NOT_DECODED = -1;

// The idle state of the program; every field is reset together by the
// restart event of the log-on screen.
struct IdleState {
  uint8_t screen_on = 1;   // 0 while blanked
  int saved_cursor_col = 0;  // the cursor while blanked
  int saved_cursor_row = 0;
  int auto_log_off_minutes = MINUTES_NOT_DECODED;
  int blanking_minutes = MINUTES_NOT_DECODED;
  uint8_t log_off_posted = 0;  // the automatic log-off was produced in this idle period
  int32_t last_activity = 0;   // seconds since midnight; 0 = not yet set
  // The text screen under the blanking, and the cursor's scan lines.
  std::vector<uint16_t> saved_screen;
  int cursor_start = 0;
  int cursor_end = 0;
  // How the main display shows the logo while one is up (-1: text mode),
  // which decides how the blanking switches the picture.
  int logo_display_code = -1;
  // The second the clock line was last drawn in (-1: draw at the next
  // poll). Its text changes once a second; drawing it on every poll would
  // keep the processor busy while the menu waits.
  int32_t clock_drawn_at = -1;
};

IdleState& idle_state();
// Back to the program-start state (for tests).
void reset_idle_state();

// The idle hook: looks at the event of the current wait and the time.
// Returns the event's ready byte (1 when the wait is to end with its code).
int check_idle_timers(InputEvent& event);
// check_idle_timers and then the follower (below): the shell's idle hook.
void shell_idle_hook(InputEvent& event);
// Makes shell_idle_hook the idle hook of the input poll.
void install_idle_hook();
// Something to run after the shell's idle work on every poll; none by
// default (tests end a wait whose script has run out with it).
void set_idle_follower(std::function<void(InputEvent&)> follower);

// now - earlier, across one midnight when now is smaller.
int32_t compute_elapsed_seconds(int32_t now, int32_t earlier);
// A time code of the configuration in minutes: 16 to 19 stand for 20,
// 25, 30 and 45 minutes, any other code for itself (0 is off).
void decode_timeout_minutes(int code, int& minutes);

// Ends the current wait with `code` (KEY_IDLE_TIMEOUT), at most once per
// idle period, switching the screen on first.
void post_auto_log_off(InputEvent& event, uint8_t& posted, uint8_t& screen_on, int cursor_col,
                       int cursor_row, uint16_t code);

}  // namespace kv
