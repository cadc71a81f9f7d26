#pragma once
// Text and rectangles on the screen. x is the column (0..79), y the row
// (0..24); a colour pair (fg, bg) makes the attribute bg * 16 + fg. Output
// goes to the write page along the path the `VideoState` selects (direct,
// in step with the retrace, or through the BIOS) and never outside the
// page.

#include <span>
#include <string_view>

namespace kv {

// The longest text `put_formatted` writes; longer results are cut.
constexpr int MAX_FORMATTED_LENGTH = 265;

// Writes text (up to its first NUL) from (x, y); what runs past the end of
// a row goes on at the start of the next. x = -1 centres it on the screen
// width; a centred text longer than a row starts at column 0 and is cut to
// the row. An empty text writes nothing. The cursor is not moved, except on
// the BIOS path, where it ends behind the text.
void put_string(int x, int y, int fg, int bg, std::string_view text);

// Formats with printf rules, cut to MAX_FORMATTED_LENGTH characters, then
// `put_string`.
void put_formatted(int x, int y, int fg, int bg, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Writes text at the cursor of the write page; on the BIOS path the cursor
// ends behind the text, on the others it stays.
void put_text_at_cursor(int fg, int bg, std::string_view text);

// Writes text at the cursor of the displayed page and puts the cursor
// behind it; with hide_mouse the mouse pointer is hidden around the write.
void put_string_at_cursor(std::string_view text, int hide_mouse, int fg, int bg);

// Blanks the whole displayed page in the colours.
void clear_screen(int fg, int bg);

// Fills the rectangle, edges included, with `ch`.
void fill_rect(int left, int top, int right, int bottom, int fg, int bg, int ch);
// Fills it with blanks (note the order of the edges); 0.
int clear_rect(int top, int left, int bottom, int right, int fg, int bg);

// Scrolls the rectangle up (down = 0) or down by `lines` through the BIOS,
// filling the new lines with blanks (a foreground of 16..31 blinks);
// `lines` equal to the height clears it. 0, or -1 when the rectangle is not
// on the screen, `lines` is negative or more than the height, or a one-row
// rectangle is to move more than one line.
int scroll_rect(int lines, int fg, int bg, int top, int left, int bottom, int right, int down);

}  // namespace kv
