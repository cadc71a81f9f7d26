/*
 * Passes each mouse call of the shell straight to the matching mouse_services.h wrapper with its
 * arguments in the same order: row ranges go to the y axis, column ranges to the x axis, and no
 * state is kept.
 */
#include "shell/shell_mouse.h"

#include "toolkit/lowlevel/mouse_services.h"

namespace kv {

void hide_mouse_uncounted() { hide_mouse_cursor(); }
void show_mouse_uncounted() { show_mouse_cursor(); }
void set_mouse_row_range(int min, int max) { set_mouse_y_range(min, max); }
void set_mouse_column_range(int min, int max) { set_mouse_x_range(min, max); }
void move_mouse_pointer(int x, int y) { set_mouse_position(x, y); }

void read_mouse_state(int& x, int& y, int& left, int& right) { get_mouse_state(x, y, left, right); }

void read_mouse_presses(int button, int& count, int& x, int& y) {
  get_mouse_press(button, count, x, y);
}

void read_mouse_motion(int& horizontal, int& vertical) { get_mouse_motion(horizontal, vertical); }

}  // namespace kv
