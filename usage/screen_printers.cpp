/*
 * Both number printers format their value and pass it to the label printer, which alone writes to
 * the screen and moves the cursor.
 */
#include "usage/screen_printers.h"

#include <string>

#include "platform/crt.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

void put_label_at(int row, int col, std::string_view text, int right_align, int fg, int bg) {
  const int start = right_align ? col - static_cast<int>(text.size()) : col;
  // put_string takes the column first, the reverse of this function's parameters.
  put_string(start, row, fg, bg, text);
  set_cursor_position(start + static_cast<int>(text.size()), row);
}

void put_number_at(int row, int col, int value, int padded, int fg, int bg) {
  // The cast keeps 16 signed bits: 40000 prints as -25536.
  put_label_at(row, col, crt::format(padded ? "%5d" : "%d", static_cast<int16_t>(value)), 0, fg, bg);
}

void put_long_at(int row, int col, long value, int padded, int fg, int bg) {
  put_label_at(row, col, crt::format(padded ? "%9ld" : "%ld", value), 0, fg, bg);
}

}  // namespace kv
