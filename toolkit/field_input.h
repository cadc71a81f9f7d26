#pragma once
// What the text and date editors share: the wait for a key that turns a
// mouse press into a cursor move towards the pointer, the editing colours,
// the cursor shape of the Insert lock and the beep of a refused key.

#include <cstdint>

#include "toolkit/input_event.h"

namespace kv {

struct FieldInput {
  uint16_t code = 0;   // a key's code; FB00h/FC00h for a click in the field; 0 a click outside
  int move_count = 0;  // columns to move for FB00h and FC00h
};

// Waits for a key or a press. A press on the field (its row, from
// field_hit_left to field_hit_right of the form state) moves the cursor,
// standing at `cursor_col`, towards the pointer; a press elsewhere gives 0.
// Auto-repeats and drags without a key are passed over, and so is a
// release unless the left button is down or has a click count. The raw
// key 0E7Fh (Ctrl-Backspace) comes back whole. In a field with a code of
// its own (`field_has_code` of the form state) the second press of a
// double click on the field gives 0 as a press elsewhere does.
FieldInput wait_for_field_input(InputEvent& event, int cursor_col);

// The pointer is off the field the form state names.
bool pointer_outside_field(const InputEvent& event);

// The colours a field is edited in: the caller's, or with -1 and -1 the
// bar colours (reverse video where the bar has the background's colour).
void editing_colours(int colour, int background, int& fg, int& bg);

// A block cursor while the keyboard's Insert lock is on, else the normal
// shape.
void show_cursor_for_insert_lock();

// A refused key beeps (when `beep` is set and "Beep On Error" is on).
void refuse_key(int beep);

}  // namespace kv
