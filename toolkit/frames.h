#pragma once
// Frames and separator lines: framed windows, box frames in any of the
// box sets, horizontal lines with their joins, and the standard frame of a
// full screen.

#include <string_view>

namespace kv {

// `draw_window` styles.
constexpr int WINDOW_SINGLE = 1;
constexpr int WINDOW_DOUBLE = 2;

// `draw_screen_frame` layouts: a separator above the legend rows (row 20),
// or a panel between rows 4 and 20 as well. Any other layout draws only
// the cleared screen, the title and the menu border.
constexpr int SCREEN_LAYOUT_LOWER = 1;
constexpr int SCREEN_LAYOUT_PANEL = 2;

// The rows those layouts separate.
constexpr int SCREEN_PANEL_TOP = 4;
constexpr int SCREEN_PANEL_BOTTOM = 20;

// Clears the rectangle and one column beside each side (cut to columns
// 0..79) with blanks in the colours and frames left..right x top..bottom
// single (style 1) or double (style 2). 1, with nothing drawn, for another
// style, left >= right, top >= bottom, left < 0, top < 0, right > 79 - |shadow|
// or bottom > 24 (23 with a shadow); else 0. No shadow is drawn: `shadow`
// only keeps its room free.
int draw_window(int top, int left, int bottom, int right, int colour, int background, int style,
                int shadow);

// Writes the corners and edges of the box set of the two letters ('s'
// single, 'd' double, see `box_chars`) on the border of the rectangle in
// colour on background, along the output path in force; the inside is not
// touched and cells off the screen are left out. 0, or -1 with nothing
// drawn when the letters name no box set or the rectangle has no inside
// edge pair (right <= left or bottom <= top).
int draw_frame(int left, int top, int right, int bottom, int horizontal_letter,
               int vertical_letter, int colour, int background);

// Writes left_char, `count` copies of fill_char and right_char from (col,
// row), cut to the row.
void draw_hline(int row, int col, int left_char, int fill_char, int right_char, int count,
                int colour, int background);

// The frame of a full screen: hides the cursor, clears the screen in the
// selection colour on the background, sets the border (overscan) colour,
// writes the title centred on title_row, draws the menu border when the
// configuration asks for it (a double frame on columns 1..78) and the
// separators of the layout.
void draw_screen_frame(std::string_view title, int layout, int title_row);

}  // namespace kv
