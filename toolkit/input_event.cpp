/*
 * Gathers the keyboard, the mouse and the idle hook into one event record for waiting loops. A
 * loop calls init_input_event first and then poll_input until ready is set; each poll reads the
 * key, then the mouse, and lets the hook run last over both. Time stamps hold only a time of day,
 * so spans are worked out in hundredths of a second.
 */
#include "toolkit/input_event.h"

#include "toolkit/date_time.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lock_indicators.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/keyboard.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/mouse_input.h"

namespace kv {

namespace {

constexpr int32_t HUNDREDTHS_PER_DAY = 24 * 60 * 60 * 100;

int32_t hundredths_of_day(const DosTimeStamp& t) {
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

}  // namespace

DosTimeStamp current_time_stamp() {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  get_dos_time(hour, minute, second, hundredths);
  return {static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), static_cast<uint8_t>(second),
          static_cast<uint8_t>(hundredths)};
}

int32_t hundredths_between(const DosTimeStamp& from, const DosTimeStamp& to) {
  int32_t span = hundredths_of_day(to) - hundredths_of_day(from);
  // From 23:59:59.50 to 00:00:00.25 the difference is 25 - 8639950 = -8639925; adding 8640000
  // gives 75.
  if (span < 0) span += HUNDREDTHS_PER_DAY;  // the stamp was taken before midnight
  return span;
}

int32_t elapsed_hundredths(const DosTimeStamp& stamp) {
  return hundredths_between(stamp, current_time_stamp());
}

void init_input_event(InputEvent& event, int mouse) {
  event = InputEvent{};
  if (mouse != 0) event.flags = INPUT_MOUSE | INPUT_RIGHT_OFF | INPUT_AWAIT_RELEASE;
  event.double_click_limit = DOUBLE_CLICK_LIMIT;
  event.repeat_delay = input_state().first_repeat_delay;
  const DosTimeStamp now = current_time_stamp();
  event.left_ref_time = event.right_ref_time = now;
  event.left_click_time = event.right_click_time = now;
  if (mouse != 0) read_pointer_cell(event);
}

uint16_t read_key() {
  // The status is asked first because a BIOS read would wait for a key.
  if (raw_keyboard_call(KEYBOARD_STATUS) == 0) return 0;
  return key_of_word(static_cast<uint16_t>(raw_keyboard_call(KEYBOARD_READ)));
}

uint16_t key_of_word(uint16_t word) {
  if (word == KEY_WORD_CTRL_C) {
    // Ctrl-C never reaches a screen: it would end a DOS program.
    error_beep(1, 1);
    return 0;
  }
  if (input_state().ascii_only_keys != 0 && (word & 0xFF) != 0) return word & 0xFF;
  return word;
}

int poll_input(InputEvent& event) {
  InputState& state = input_state();
  event.ready = 0;
  // Cleared before the read, so raw_key keeps the scan code along with the character.
  state.ascii_only_keys = 0;
  event.raw_key = read_key();
  if (event.raw_key != 0) {
    const uint16_t ch = event.raw_key & 0xFF;
    // 1E61h gives the character 61h; 3B00h has none and stays whole.
    event.code = ch != 0 ? ch : event.raw_key;
    event.ready = 1;
  } else {
    event.code = 0;
  }
  if (event.flags != 0) {
    if (event.flags & INPUT_MOUSE) {
      poll_mouse(event);
    } else {
      event.flags = 0;
    }
  }
  if (state.idle_hook) state.idle_hook(event);
  if (state.lock_indicators != 0) show_lock_indicators();
  // Tested after the hook, which may have made the event ready.
  if (event.ready == 0) release_time_slice();
  return event.ready;
}

void reset_left_clicks(InputEvent& event) {
  event.left_clicks = 0;
  event.left_interval = 0;
}

void reset_right_clicks(InputEvent& event) {
  event.right_clicks = 0;
  event.right_interval = 0;
}

}  // namespace kv
