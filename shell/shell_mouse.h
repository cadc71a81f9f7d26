#pragma once
// The mouse calls of KVSHELL's screens, form loop and input poll. Each
// issues one mouse-driver function (int 33h) with the same registers and
// effect as the toolkit wrapper of mouse_services.h it stands beside, so
// they share that code. Coordinates are the driver's virtual pixels.
//
// The pointer's visibility is counted by the driver alone: every hide must
// be answered by a show.

namespace kv {

// Function 02h.
void hide_mouse_uncounted();
// Function 01h.
void show_mouse_uncounted();
// Function 08h, CX = min, DX = max.
void set_mouse_row_range(int min, int max);
// Function 07h, CX = min, DX = max.
void set_mouse_column_range(int min, int max);
// Function 04h, CX = x, DX = y.
void move_mouse_pointer(int x, int y);
// Function 03h: the position and the two buttons, each 0 or 1.
void read_mouse_state(int& x, int& y, int& left, int& right);
// Function 05h, button 0 left, 1 right: the presses since the last call
// and the position of the last one.
void read_mouse_presses(int button, int& count, int& x, int& y);
// Function 0Bh: the motion counts since the last call.
void read_mouse_motion(int& horizontal, int& vertical);

}  // namespace kv
