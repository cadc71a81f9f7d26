/*
 * Builds larger screen pieces from the basic output calls, for a screen of 80 by 25 cells whose
 * limits are fixed here and not read from the video state. Text is cut to its row before
 * put_string gets it, because put_string would carry the excess on to the next row. The lower
 * frame takes its colours from the configuration record, the exit banner from the user record.
 */
#include "toolkit/lowlevel/screen_routines.h"

#include <algorithm>
#include <optional>
#include <string>

#include "toolkit/lowlevel/box_chars.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/output_path.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

constexpr int LAST_COLUMN = 79;
constexpr int LAST_ROW = 24;
constexpr int MAX_ROW_SPAN = 79;

constexpr uint8_t CH_DOUBLE_HORIZONTAL = 205;
constexpr uint8_t CH_DOUBLE_T_RIGHT = 204;   // double vertical, branch to the right
constexpr uint8_t CH_DOUBLE_T_LEFT = 185;    // double vertical, branch to the left
constexpr uint8_t CH_DOUBLE_BOTTOM_LEFT = 200;
constexpr uint8_t CH_DOUBLE_BOTTOM_RIGHT = 188;

// A negative count gives an empty string, as when draw_box is called with right equal to left and
// its inner width is -1.
std::string repeated(int count, uint8_t ch) {
  return std::string(static_cast<size_t>(count > 0 ? count : 0), static_cast<char>(ch));
}

}  // namespace

void put_string_on_row(int col, int row, int fg, int bg, std::string_view text) {
  if (row < 0 || row > LAST_ROW || text.empty()) return;
  if (col < 0) {
    // At column -3 the text "ABCDE" loses "ABC" and "DE" is written at column 0; a text ending
    // left of column 0 is dropped whole.
    if (-col >= static_cast<int>(text.size())) return;
    text.remove_prefix(static_cast<size_t>(-col));
    col = 0;
  }
  if (col > LAST_COLUMN) return;
  // Ten characters at column 75 would need 85 columns, so five are kept.
  if (col + static_cast<int>(text.size()) > LAST_COLUMN + 1)
    text = text.substr(0, static_cast<size_t>(LAST_COLUMN + 1 - col));
  put_string(col, row, fg, bg, text);
}

void draw_box(int left, int top, int right, int bottom, const BoxSet& box, int fg, int bg) {
  const int inner = right - left - 1;
  put_string_on_row(left, top, fg, bg,
                    static_cast<char>(box.top_left()) + repeated(inner, box.horizontal()) +
                        static_cast<char>(box.top_right()));
  const std::string side(1, static_cast<char>(box.vertical()));
  // The loop is held to rows 0 to 24, so a box reaching far off the screen costs at most 25
  // passes; the corner rows are drawn separately.
  for (int row = std::max(top + 1, 0); row < bottom && row <= LAST_ROW; ++row) {
    put_string_on_row(left, row, fg, bg, side);
    put_string_on_row(right, row, fg, bg, side);
  }
  put_string_on_row(left, bottom, fg, bg,
                    static_cast<char>(box.bottom_left()) + repeated(inner, box.horizontal()) +
                        static_cast<char>(box.bottom_right()));
}

int center_text(int row, int left, int right, std::string_view text, int fg, int bg) {
  // The 1 returned here can also be a real start column, so the result alone does not tell a
  // caller that nothing was written.
  if (left > right || left < 0 || right > LAST_COLUMN || row < 0 || row > LAST_ROW) return 1;
  text = until_nul(text);
  const int span = right - left + 1;
  const int length = static_cast<int>(text.size());
  int start = 0;
  if (length >= span) {
    // The centring formula would start left of `left` (or wrap): the text
    // starts at the span's left edge and is cut at its right edge.
    start = left;
    text = text.substr(0, static_cast<size_t>(span));
  } else {
    // Between 0 and 79, ten characters start at 69 / 2 + 1 = 35 and end at 44. A text one shorter
    // than the span starts at left + 1 and still ends at right.
    start = (left + right - length) / 2 + 1;
  }
  put_string(start, row, fg, bg, text);
  return start;
}

void clear_row_span(int start, int end, int row, int fg, int bg) {
  if (row < 0 || row > LAST_ROW) return;
  int count = std::min(end - start - 1, MAX_ROW_SPAN);
  if (start < 0) {
    // The blanks left of the screen are taken off the count so that the end stays put: start -3
    // and end 10 give 12, then 9, covering columns 0 to 8.
    count += start;
    start = 0;
  }
  count = std::min(count, LAST_COLUMN + 1 - start);
  if (count <= 0) return;
  put_string(start, row, fg, bg, repeated(count, ' '));
}

void draw_lower_frame(int column1, int char1, int column2, int char2) {
  const ColourScheme& c = config().colours;
  const int fg = c.border_colour;
  const int bg = c.background_colour;
  if (config().display_flags & DISPLAY_BORDER) {
    // The two pieces cover columns 1 to 14 and 65 to 78; between them row 20 keeps what it held,
    // apart from the joins.
    put_string(1, 20, fg, bg,
               static_cast<char>(CH_DOUBLE_T_RIGHT) + repeated(13, CH_DOUBLE_HORIZONTAL));
    put_string(65, 20, fg, bg,
               repeated(13, CH_DOUBLE_HORIZONTAL) + static_cast<char>(CH_DOUBLE_T_LEFT));
    // Joins come after the lines, so one that falls on a line replaces its character.
    if (column1 != 0) put_string(column1, 20, fg, bg, std::string(1, static_cast<char>(char1)));
    if (column2 != 0) put_string(column2, 20, fg, bg, std::string(1, static_cast<char>(char2)));
    put_string(1, 24, fg, bg,
               static_cast<char>(CH_DOUBLE_BOTTOM_LEFT) + repeated(76, CH_DOUBLE_HORIZONTAL) +
                   static_cast<char>(CH_DOUBLE_BOTTOM_RIGHT));
  } else {
    put_string(2, 20, fg, bg, repeated(76, CH_DOUBLE_HORIZONTAL));
  }
  fill_rect(2, 21, 77, 23, c.selection_colour, bg, ' ');
}

void get_exit_colours(int& fg, int& bg) {
  const uint16_t colours = user().exit_colours;
  if (colours == 0) {
    fg = 7;
    bg = 0;
    return;
  }
  // A value of 1Fh gives foreground 15 on background 1; bits 8 and above are ignored.
  fg = colours & 0x0F;
  bg = (colours >> 4) & 0x0F;
}

void show_exit_banner(std::string_view text) {
  text = until_nul(text);
  if (text.empty()) {
    set_cursor_position(0, 0);
    return;
  }
  int fg = 7, bg = 0;
  get_exit_colours(fg, bg);
  clear_screen(fg, bg);
  const int half = static_cast<int>(text.size()) / 2;
  // Ten characters give half 5 and a frame from column 31 to 48; the text at 35 to 44 then has
  // three blanks on each side.
  const int left = std::max(36 - half, 0);
  const int right = std::min(43 + half, LAST_COLUMN);
  // Without a box set the frame is skipped and the text is still written.
  if (std::optional<BoxSet> box = box_chars('d', 'd')) {
    // A blank column beside each side, as the pop-up windows have.
    clear_rect(0, std::max(left - 1, 0), 2, std::min(right + 1, LAST_COLUMN), fg, bg);
    draw_box(left, 0, right, 2, *box, fg, bg);
  }
  // Between columns 1 and 78 the text starts where centring between 0 and
  // 79 puts it; a text too long for the screen is cut inside the frame.
  center_text(1, 1, LAST_COLUMN - 1, text, fg, bg);
  // Comes last because on the BIOS path writing the text moves the cursor.
  set_cursor_position(0, 4);
}

}  // namespace kv
