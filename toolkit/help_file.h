#pragma once
// The programs' help files (KVSHELL.HLP, KVSETUP.HLP, KVUSAGE.HLP): an
// array of fixed-size pages without a header. A page is 21 lines of 90
// bytes, each line zero-terminated. In a line a byte below 80h is a
// character, a byte from 81h up a character of a cross-reference (its low
// seven bits), and the byte 80h ends a cross-reference; the byte after it
// is the target page + 1. Neither of those two is shown, so the text after
// them moves up two columns.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kv {

constexpr int HELP_LINE_BYTES = 90;
constexpr int HELP_PAGE_LINES = 21;
constexpr int HELP_PAGE_BYTES = HELP_LINE_BYTES * HELP_PAGE_LINES;  // 1890
// Only this many characters of a line are shown.
constexpr int HELP_SHOWN_COLUMNS = 74;
// Page numbers are signed bytes, so a link reaches pages 0..126 (its page
// byte is 1..127).
constexpr int HELP_LAST_PAGE = 127;
constexpr uint8_t HELP_LINK_END = 0x80;

using HelpLine = std::array<uint8_t, HELP_LINE_BYTES>;

// One page as it lies in the file.
struct HelpPage {
  std::array<HelpLine, HELP_PAGE_LINES> lines{};
};

// The length of a line's text: the bytes before its first zero (all 90
// when it has none; bytes after the zero are ignored).
int help_line_length(const HelpLine& line);

// Zeroes the page, then reads page n (from 0) of the open file: as far as
// the file holds it, the rest stays zero. Returns the bytes read, or -1
// when the seek or the read failed (the page is then empty).
int read_help_page(HelpPage& page, int n, int handle);

// With `handle` -1: opens the help file for reading, binary and shared
// with every other program, and sets `handle` to the result (-1 when it
// cannot be opened). A help file is only ever read: a missing one is never
// created. An open handle is left as it is.
void open_page_file(std::string_view path, int& handle);
// Closes an open handle and sets it to -1.
void close_page_file(int& handle);

// Adds 1 to a 16-bit counter; past 32767 it starts again at 0.
void bump_counter(int& counter);

// The cross-reference whose end byte (80h) stands at `end` of the line,
// when it can be selected: its page byte lies inside the line's text and is
// 1..127, it has at least one character, and its first character is shown
// (its screen column is at most `last_column`). Links that fail this are
// still drawn.
bool help_link_selectable(const HelpLine& line, int end, int last_column = HELP_SHOWN_COLUMNS - 1);
// The first byte of the cross-reference that ends at `end`: the link
// characters (81h up) before it.
int help_link_start(const HelpLine& line, int end);
// The target page (from 0) of the cross-reference ending at `end`.
int help_link_target(const HelpLine& line, int end);
// The screen column (from the line's first column) of byte `position`: the
// position less two for every end byte before it.
int help_screen_column(const HelpLine& line, int position);
// The byte shown at screen column `column` of the line (the hidden pairs
// skipped), or the line's length when the text ends before it.
int help_byte_at_column(const HelpLine& line, int column);

// Finds the next cross-reference from (line, column), a byte position: the
// start line from the column on, the lines below it from their start, up
// to line `lines` - 1; only links whose first character stands at or left
// of screen column `columns`. Found: 1, with line and column on its end
// byte. When none is found and the start was not (0, 0), the column is
// moved on by one (`bump_counter`) and the search is made once more from
// the top of the page over the lines above the start line and the start
// line's bytes before that column. 0 when none was found.
int find_next_help_link(int& line, int& column, int lines, int columns, const HelpPage& page);
// The same backwards: the start line from the column (never past the end
// of its text) down to byte 1, the lines above from the end of their text,
// up to line 0; then once more over the whole page from the end of its
// last line. 0 when the page has no cross-reference that can be selected.
int find_prev_help_link(int& line, int& column, const HelpPage& page);

}  // namespace kv
