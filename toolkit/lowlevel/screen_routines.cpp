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

std::string repeated(int count, uint8_t ch) {
  return std::string(static_cast<size_t>(count > 0 ? count : 0), static_cast<char>(ch));
}

// A framed window with a blank column beside each side, as the pop-up
// windows draw it, clipped to the screen.
void draw_banner_window(int top, int left, int bottom, int right, int fg, int bg,
                        const BoxSet& box) {
  clear_rect(top, std::max(left - 1, 0), bottom, std::min(right + 1, LAST_COLUMN), fg, bg);
  const int inner = right - left - 1;
  put_string(left, top, fg, bg,
             static_cast<char>(box.top_left()) + repeated(inner, box.horizontal()) +
                 static_cast<char>(box.top_right()));
  for (int row = top + 1; row < bottom; ++row) {
    put_string(left, row, fg, bg, std::string(1, static_cast<char>(box.vertical())));
    put_string(right, row, fg, bg, std::string(1, static_cast<char>(box.vertical())));
  }
  put_string(left, bottom, fg, bg,
             static_cast<char>(box.bottom_left()) + repeated(inner, box.horizontal()) +
                 static_cast<char>(box.bottom_right()));
}

}  // namespace

int center_text(int row, int left, int right, std::string_view text, int fg, int bg) {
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
    start = (left + right - length) / 2 + 1;
  }
  put_string(start, row, fg, bg, text);
  return start;
}

void clear_row_span(int start, int end, int row, int fg, int bg) {
  if (row < 0 || row > LAST_ROW) return;
  int count = std::min(end - start - 1, MAX_ROW_SPAN);
  if (start < 0) {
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
    put_string(1, 20, fg, bg,
               static_cast<char>(CH_DOUBLE_T_RIGHT) + repeated(13, CH_DOUBLE_HORIZONTAL));
    put_string(65, 20, fg, bg,
               repeated(13, CH_DOUBLE_HORIZONTAL) + static_cast<char>(CH_DOUBLE_T_LEFT));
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
  const int left = std::max(36 - half, 0);
  const int right = std::min(43 + half, LAST_COLUMN);
  if (std::optional<BoxSet> box = box_chars('d', 'd')) {
    draw_banner_window(0, left, 2, right, fg, bg, *box);
  }
  // Between columns 1 and 78 the text starts where centring between 0 and
  // 79 puts it; a text too long for the screen is cut inside the frame.
  center_text(1, 1, LAST_COLUMN - 1, text, fg, bg);
  set_cursor_position(0, 4);
}

}  // namespace kv
