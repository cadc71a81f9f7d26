#include "toolkit/mouse_input.h"

#include <cstdint>

#include "toolkit/lowlevel/far_memory.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/mouse_services.h"

namespace kv {

namespace {

constexpr int CELL_PIXELS = 8;
// The area inside the screen frame, which the pointer gets back when a
// confinement ends.
constexpr ConfineRect FRAME_INSIDE{1, 23, 2, 77};
constexpr uint8_t OPCODE_IRET = 0xCF;
constexpr int MOUSE_RESET = 0x00;
constexpr int MOUSE_SOFTWARE_RESET = 0x21;

// The fields of one button, so the left and the right run the same code.
struct Button {
  uint16_t held_bit;
  uint16_t event_bit;
  uint16_t repeat_bit;
  uint8_t& clicks;
  DosTimeStamp& ref_time;
  DosTimeStamp& click_time;
  int& hold;
  int& interval;
};

Button left_button(InputEvent& e) {
  return {INPUT_LEFT_HELD, INPUT_LEFT_EVENT, INPUT_LEFT_REPEAT, e.left_clicks, e.left_ref_time,
          e.left_click_time, e.left_hold, e.left_interval};
}

Button right_button(InputEvent& e) {
  return {INPUT_RIGHT_HELD, INPUT_RIGHT_EVENT, INPUT_RIGHT_REPEAT, e.right_clicks,
          e.right_ref_time, e.right_click_time, e.right_hold, e.right_interval};
}

// A double click is a press that follows the button's previous press or
// release within the limit; a third quick press counts as 2 again.
void note_press(InputEvent& e, Button& b, const DosTimeStamp& now) {
  if (b.clicks < 2) ++b.clicks;
  if (b.clicks >= 2) {
    b.clicks = 2;
    b.interval = hundredths_between(b.click_time, now);
    if (b.interval > e.double_click_limit) b.clicks = 1;
  }
  b.click_time = now;
  b.ref_time = now;
  e.repeat_delay = input_state().first_repeat_delay;
  b.hold = 0;
  e.flags |= INPUT_NEW_PRESS | b.event_bit;
  e.ready = 1;
}

// A button held still repeats after the first delay, then at the interval.
void check_repeat(InputEvent& e, Button& b, const DosTimeStamp& now) {
  b.hold = hundredths_between(b.ref_time, now);
  if (b.hold != 0 && b.hold >= e.repeat_delay) {
    e.repeat_delay = input_state().repeat_interval;
    b.ref_time = now;
    e.ready = 1;
    e.flags |= b.repeat_bit | b.event_bit;
  }
}

// The part of a poll common to both buttons while one is down.
void button_down(InputEvent& e, Button& b, bool new_press, bool moved, const DosTimeStamp& now) {
  if (!new_press) {
    if (moved) {
      e.flags |= INPUT_DRAG | b.event_bit;
      e.ready = 1;
    } else {
      check_repeat(e, b, now);
    }
  }
  if (!(e.flags & b.held_bit)) {
    e.flags |= b.held_bit | b.event_bit;
    e.ready = 1;
  }
}

void button_up(InputEvent& e, Button& b, const DosTimeStamp& now) {
  if (e.flags & b.held_bit) {
    e.flags &= static_cast<uint16_t>(~b.held_bit);
    b.click_time = now;
    e.flags |= b.event_bit;
    e.ready = 1;  // the release is an event
  }
  b.ref_time = now;
}

RegisterBlock mouse_function(int function) {
  RegisterBlock r;
  r.ah = static_cast<uint16_t>((function >> 8) & 0xFF);
  r.al = static_cast<uint16_t>(function & 0xFF);
  call_interrupt(0x33, r, r);
  return r;
}

bool reset_finds_mouse(int function) {
  RegisterBlock r = mouse_function(function);
  const int ax = (r.ah << 8) | r.al;
  const int buttons = (r.bh << 8) | r.bl;
  return ax == 0xFFFF && buttons >= 2;
}

}  // namespace

void read_pointer_cell(InputEvent& event) {
  int x = 0, y = 0, left = 0, right = 0;
  get_mouse_state(x, y, left, right);
  event.pointer_col = x / CELL_PIXELS;
  event.pointer_row = y / CELL_PIXELS;
}

void poll_mouse(InputEvent& e) {
  e.flags &= INPUT_PERSISTENT_FLAGS;
  int x = 0, y = 0, left = 0, right = 0;
  get_mouse_state(x, y, left, right);
  e.pointer_col = x / CELL_PIXELS;
  e.pointer_row = y / CELL_PIXELS;
  int left_presses = 0, right_presses = 0, press_x = 0, press_y = 0;
  get_mouse_press(0, left_presses, press_x, press_y);
  get_mouse_press(1, right_presses, press_x, press_y);
  int motion_x = 0, motion_y = 0;
  get_mouse_motion(motion_x, motion_y);
  const bool moved = motion_x != 0 || motion_y != 0;

  // The button that closed the last screen: nothing counts until it is
  // released or moved.
  if ((e.flags & INPUT_AWAIT_RELEASE) && left && !moved) return;

  const DosTimeStamp now = current_time_stamp();
  InputState& state = input_state();
  Button l = left_button(e);
  if (left_presses > 0) note_press(e, l, now);
  if (left) {
    if (state.confine_rect != nullptr) confine_mouse(state.confine_rect, 1, e);
    button_down(e, l, left_presses > 0, moved, now);
  } else {
    confine_mouse(state.confine_rect, 0, e);
    button_up(e, l, now);
    e.flags &= static_cast<uint16_t>(~INPUT_AWAIT_RELEASE);
  }

  if (e.flags & INPUT_RIGHT_OFF) return;
  Button r = right_button(e);
  if (right_presses > 0) note_press(e, r, now);
  if (right) {
    button_down(e, r, right_presses > 0, moved, now);
  } else {
    button_up(e, r, now);
  }
}

void confine_mouse(const ConfineRect* rect, int on, InputEvent& event) {
  InputState& state = input_state();
  const bool driver = (event.flags & INPUT_MOUSE) != 0;
  if (on) {
    if (state.pointer_confined || rect == nullptr) return;
    if (event.pointer_row < rect->top || event.pointer_row > rect->bottom ||
        event.pointer_col < rect->left || event.pointer_col > rect->right)
      return;
    if (driver) {
      set_mouse_y_range(rect->top * CELL_PIXELS, rect->bottom * CELL_PIXELS + 7);
      set_mouse_x_range(rect->left * CELL_PIXELS, rect->right * CELL_PIXELS + 7);
    }
    state.pointer_confined = 1;
    return;
  }
  if (!state.pointer_confined) return;
  if (driver) {
    set_mouse_position(event.pointer_col * CELL_PIXELS + 3, event.pointer_row * CELL_PIXELS + 3);
    set_mouse_y_range(FRAME_INSIDE.top * CELL_PIXELS, FRAME_INSIDE.bottom * CELL_PIXELS + 7);
    set_mouse_x_range(FRAME_INSIDE.left * CELL_PIXELS, FRAME_INSIDE.right * CELL_PIXELS + 7);
  }
  state.pointer_confined = 0;
}

int detect_mouse(int reset_mode) {
  // Without a driver the vector is null or points at an IRET; calling it
  // would tell nothing, so the driver is not asked.
  RegisterBlock r;
  r.ah = 0x35;
  r.al = 0x33;
  call_interrupt(0x21, r, r);
  const uint16_t offset = static_cast<uint16_t>((r.bh << 8) | r.bl);
  const FarAddress handler = make_far_pointer(r.es, offset);
  if (r.es == 0 && offset == 0) return 0;
  if ((peek_word(handler) & 0xFF) == OPCODE_IRET) return 0;
  bool present = false;
  if (reset_mode != 0) present = reset_finds_mouse(MOUSE_SOFTWARE_RESET);
  if (!present) present = reset_finds_mouse(MOUSE_RESET);
  return present ? 1 : 0;
}

}  // namespace kv
