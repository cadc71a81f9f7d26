#include "toolkit/field_input.h"

#include "toolkit/form_context.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/keyboard.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/speaker.h"

namespace kv {

namespace {

// The left button is down, or was pressed since the last poll.
bool left_press(const InputEvent& e) {
  return (e.flags & INPUT_LEFT_HELD) || ((e.flags & INPUT_NEW_PRESS) && (e.flags & INPUT_LEFT_EVENT));
}

}  // namespace

bool pointer_outside_field(const InputEvent& e) {
  const FormContext& ctx = form_context();
  return e.pointer_row != ctx.field_row || e.pointer_col < ctx.field_hit_left ||
         e.pointer_col > ctx.field_hit_right;
}

FieldInput wait_for_field_input(InputEvent& e, int cursor_col) {
  // A field with a code of its own counts the clicks on it, for the double
  // click that activates it; the press that brought the highlight here
  // may be the first of them.
  const bool counts_clicks = form_context().field_has_code;
  if (!counts_clicks) {
    reset_left_clicks(e);
    reset_right_clicks(e);
  }
  for (;;) {
    while (!poll_input(e)) {
    }
    if (e.raw_key == KEY_WORD_CTRL_BACKSPACE) return {KEY_WORD_CTRL_BACKSPACE, 0};
    if (e.code != 0) return {e.code, 0};
    // The press already placed the cursor: holding or dragging adds nothing.
    if (e.flags & (INPUT_LEFT_REPEAT | INPUT_RIGHT_REPEAT | INPUT_DRAG)) continue;
    const bool left_down = (e.flags & INPUT_LEFT_HELD) != 0;
    const bool press = (e.flags & (INPUT_LEFT_HELD | INPUT_RIGHT_HELD | INPUT_NEW_PRESS)) != 0;
    if (press && !pointer_outside_field(e)) {
      if (counts_clicks && (e.flags & INPUT_NEW_PRESS) && (e.flags & INPUT_LEFT_EVENT) && e.left_clicks == 2) {
        return {0, 0};
      }
      const int columns = e.pointer_col - cursor_col;
      if (!counts_clicks) {
        reset_left_clicks(e);
        reset_right_clicks(e);
      }
      if (columns < 0) return {KEY_CURSOR_LEFT_BY, -columns};
      if (columns > 0) return {KEY_CURSOR_RIGHT_BY, columns};
      continue;
    }
    // A click outside the field, or a release: it ends the edit only for
    // the left button. Where the clicks are counted, a count left from an
    // earlier click is no press.
    if (counts_clicks ? left_press(e) : (left_down || e.left_clicks != 0)) return {0, 0};
  }
}

void editing_colours(int colour, int background, int& fg, int& bg) {
  fg = colour;
  bg = background;
  if (colour != -1 || background != -1) return;
  const ColourScheme& c = config().colours;
  if (c.bar_colour != c.background_colour) {
    fg = c.bar_text_colour;
    bg = c.bar_colour;
  } else {
    fg = c.background_colour;
    bg = c.selection_colour;
  }
}

void show_cursor_for_insert_lock() {
  if (test_shift_state(KEYBOARD_SHIFT_FLAGS, SHIFT_INSERT)) {
    set_block_cursor();
  } else {
    show_cursor();
  }
}

void refuse_key(int beep) {
  if (beep) sound_error_beep(1, 1);
}

}  // namespace kv
