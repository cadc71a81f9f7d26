// The choice editor: steps a field through its list of texts by keys and
// by the two mouse buttons; the form loop draws the new entry.

#include "toolkit/field_editors.h"
#include "toolkit/field_input.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/speaker.h"

namespace kv {

int edit_choice_field(int& value, int last, InputEvent& event, ExitKeyList exit_keys) {
  hide_cursor();
  for (;;) {
    while (!poll_input(event)) {
    }
    const uint16_t code = event.code;
    if ((event.flags & INPUT_DRAG) && (event.flags & INPUT_LEFT_HELD)) return 0;
    if ((event.flags & INPUT_DRAG) && (event.flags & INPUT_RIGHT_HELD)) {
      reset_right_clicks(event);
      continue;
    }
    const bool mouse_only = code == 0;
    const bool outside = mouse_only && pointer_outside_field(event);
    if (code != 0 && is_exit_key(exit_keys, code)) {
      show_cursor();
      return code;
    }
    const bool press = mouse_only && (event.flags & INPUT_NEW_PRESS);
    const bool left_press = press && (event.flags & INPUT_LEFT_EVENT);
    const bool right_press = press && !left_press && (event.flags & INPUT_RIGHT_EVENT);
    if (!outside) {
      if (code == KEY_INS) continue;
      if (code == KEY_HOME) {
        value = 0;
        return code;
      }
      if (code == KEY_END) {
        value = last;
        return code;
      }
      if (code == KEY_LEFT || left_press) {
        value = value <= 0 ? last : value - 1;
        return code;
      }
      if (code == KEY_RIGHT || code == KEY_SPACE || right_press) {
        value = value >= last ? 0 : value + 1;
        return code;
      }
    }
    if (mouse_only) return 0;  // a press outside the field, a release
    reset_left_clicks(event);
    reset_right_clicks(event);
    sound_error_beep(1, 1);
  }
}

}  // namespace kv
