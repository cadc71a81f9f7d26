#pragma once
// Screen pieces that many screens share: text cut to its row, a box frame,
// a text centred between two columns, a blank span of a row, the lower
// panel of the maintenance screens and the banner a program leaves on the
// screen when it ends.

#include <string_view>

namespace kv {

struct BoxSet;

// Writes the part of text that falls on the row, columns 0..79: unlike
// `put_string`, nothing runs on to the next row, and a negative column cuts
// the text's start. Nothing for a row off the screen.
void put_string_on_row(int col, int row, int fg, int bg, std::string_view text);

// The frame of `box` with its corners at (left, top) and (right, bottom),
// in the colours and clipped to the screen; the inside is left as it is.
void draw_box(int left, int top, int right, int bottom, const BoxSet& box, int fg, int bg);

// Writes text centred between columns left and right of row: from column
// (left + right - length) / 2 + 1, or from `left`, cut to the span, when
// the text is as long as the span or longer. Returns the start column; 1,
// with nothing written, when left > right, left < 0, right > 79, row < 0
// or row > 24. An empty text writes nothing but still gives the column.
int center_text(int row, int left, int right, std::string_view text, int fg, int bg);

// Writes end - start - 1 blanks (at most 79) from column `start` of row, so
// the last lands on column end - 2: the span (2, 79) clears the inside of
// a frame whose right edge stands at column 78. The part off the row is
// left out; an empty span writes nothing.
void clear_row_span(int start, int end, int row, int fg, int bg);

// The lower panel of the maintenance screens, in the border colour on the
// background: with the menu border the joins of row 20 (and char1 at
// column1, char2 at column2 when those are not 0) and the bottom edge of
// row 24, else a double line on row 20; then rows 21..23, columns 2..77,
// blank in the selection colour.
void draw_lower_frame(int column1, int char1, int column2, int char2);

// The colours the screen is left in at the end: the user record's
// `exit_colours` (low four bits foreground, the next four background), or
// light grey on black when that is 0.
void get_exit_colours(int& fg, int& bg);

// The last screen a program leaves: the screen cleared in the exit
// colours, the text centred on row 1 in a double frame on rows 0..2, the
// cursor at column 0 of row 4. An empty text only puts the cursor at
// column 0, row 0.
void show_exit_banner(std::string_view text);

}  // namespace kv
