#pragma once
// The hardware text cursor: position, shape, hiding and showing, the block
// cursor of insert mode, and writing repeated characters at it. x is the
// column, y the row.

namespace kv {

// The cursor of the displayed page, and of a given page (BIOS 03h).
void get_cursor_position(int& x, int& y);
void get_cursor_position_on_page(int& x, int& y, int page);

// On the displayed page when output goes through the BIOS, else on the
// write page; and on a given page (BIOS 02h).
void set_cursor_position(int x, int y);
void set_cursor_position_on_page(int x, int y, int page);

// One cell right: after column 79 to column 0 of the next row, below row 24
// back to row 0. And one cell left, the other way round.
void move_cursor_right();
void move_cursor_left();

// The shape of the displayed page's cursor: start line * 256 + end line.
int get_cursor_lines();

// Sets the shape and records it; (0, 0) hides the cursor. With an EGA
// showing other than 25 rows the EGA BIOS's cursor emulation is switched
// off for the call.
void set_cursor_lines(int start, int end);

// Hides (0) or shows (1) the cursor. Hiding a hidden cursor changes nothing
// and gives -1; showing restores the shape in force before the last hide,
// or the start-up shape. Otherwise 0.
int set_cursor_visible(int on);
int show_cursor();
int hide_cursor();

// The insert-mode cursor: a block from line 0 to the line above the
// start-up end line; never a hidden cursor.
void set_block_cursor();

// Writes count copies of ch at the cursor of the write page; with
// hide_mouse the mouse pointer is hidden meanwhile. On the BIOS path the
// cursor then stands on the last written cell; on the others it stays. A
// count of 0 or less writes nothing.
void put_chars_at_cursor(int count, int ch, int hide_mouse, int fg, int bg);

}  // namespace kv
