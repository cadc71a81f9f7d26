#pragma once
// Wrappers of the mouse driver (int 33h). Coordinates are the driver's
// virtual pixels (8 per text cell). Without a driver int 33h returns at
// once with the registers as they went in, so callers make these calls only
// when the driver was found.
//
// The driver keeps a visibility count: the pointer shows only when every
// hide_mouse_cursor has been answered by a show_mouse_cursor, so callers
// use them in pairs around screen writes.

namespace kv {

void set_mouse_x_range(int min, int max);
void set_mouse_y_range(int min, int max);
void set_mouse_position(int x, int y);
// left and right are 0 or 1.
void get_mouse_state(int& x, int& y, int& left, int& right);
// button 0 left, 1 right: the presses since the last call and the position
// of the last one.
void get_mouse_press(int button, int& count, int& x, int& y);
// The motion counts (mickeys) since the last call.
void get_mouse_motion(int& horizontal, int& vertical);
void hide_mouse_cursor();
void show_mouse_cursor();

}  // namespace kv
