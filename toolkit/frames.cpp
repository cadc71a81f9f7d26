/*
 * Draws window frames, separator lines and the standard full-screen frame on an 80 by 25 character
 * screen. `draw_window` checks the rectangle, blanks it and hands the edges to `draw_frame`, which
 * looks up the box characters. `draw_screen_frame` builds on these and takes its colours and the
 * border switch from the configuration. Argument order differs between the functions:
 * `draw_window` takes top before left, `draw_frame` left before top.
 */
#include "toolkit/frames.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/box_chars.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"

namespace kv {

namespace {

constexpr int LAST_COLUMN = 79;
constexpr int LAST_ROW = 24;

constexpr int CH_DOUBLE_HORIZONTAL = 0xCD;
constexpr int CH_DOUBLE_JOIN_LEFT = 0xCC;   // double vertical, branch to the right
constexpr int CH_DOUBLE_JOIN_RIGHT = 0xB9;  // double vertical, branch to the left

// A negative count gives an empty string; cast to size_t unclamped it would ask for an enormous
// one.
std::string repeated(int count, int ch) {
  return std::string(static_cast<size_t>(std::max(count, 0)), static_cast<char>(ch));
}

}  // namespace

int draw_window(int top, int left, int bottom, int right, int colour, int background, int style,
                int shadow) {
  if (style != WINDOW_SINGLE && style != WINDOW_DOUBLE) return 1;
  if (left >= right || top >= bottom || left < 0 || top < 0) return 1;
  // The shadow takes its width from the columns but just one row whatever its size: a shadow of 2
  // allows right up to 77 and bottom up to 23.
  if (right > LAST_COLUMN - std::abs(shadow) || bottom > LAST_ROW - (shadow != 0 ? 1 : 0)) return 1;
  // The blank column beside each side stays on the screen: at column 0 or
  // 79 it would otherwise land on the neighbouring row.
  fill_rect(std::max(left - 1, 0), top, std::min(right + 1, LAST_COLUMN), bottom, colour,
            background, ' ');
  const int letter = style == WINDOW_SINGLE ? 's' : 'd';
  draw_frame(left, top, right, bottom, letter, letter, colour, background);
  return 0;
}

int draw_frame(int left, int top, int right, int bottom, int horizontal_letter,
               int vertical_letter, int colour, int background) {
  const std::optional<BoxSet> box = box_chars(horizontal_letter, vertical_letter);
  if (!box || right <= left || bottom <= top) return -1;
  draw_box(left, top, right, bottom, *box, colour, background);
  return 0;
}

void draw_hline(int row, int col, int left_char, int fill_char, int right_char, int count,
                int colour, int background) {
  put_string_on_row(col, row, colour, background,
             static_cast<char>(left_char) + repeated(count, fill_char) +
                 static_cast<char>(right_char));
}

void draw_screen_frame(std::string_view title, int layout, int title_row) {
  const ColourScheme& c = config().colours;
  const bool border = (config().display_flags & DISPLAY_BORDER) != 0;
  hide_cursor();
  // The clearing has to come before all drawing, and the cursor is still hidden on return.
  clear_screen(c.selection_colour, c.background_colour);
  set_border_colour(c.screen_border_colour);
  put_string(-1, title_row, c.title_colour, c.background_colour, title);
  const int fg = c.border_colour;
  const int bg = c.background_colour;
  // Written after the title, so with the border on, a title on row 0 or 24 would be overwritten.
  if (border) draw_frame(1, 0, 78, LAST_ROW, 'd', 'd', fg, bg);

  auto separator = [&](int row) {
    // 76 fill characters and the two joins make 78 cells, columns 1 to 78, so the joins land
    // exactly on the sides of the border.
    draw_hline(row, 1, CH_DOUBLE_JOIN_LEFT, CH_DOUBLE_HORIZONTAL, CH_DOUBLE_JOIN_RIGHT, 76, fg, bg);
  };
  if (layout == SCREEN_LAYOUT_LOWER) {
    if (border) {
      separator(SCREEN_PANEL_BOTTOM);
    } else {
      put_string_on_row(1, SCREEN_PANEL_BOTTOM, fg, bg, repeated(78, CH_DOUBLE_HORIZONTAL));
    }
  } else if (layout == SCREEN_LAYOUT_PANEL) {
    if (border) {
      separator(SCREEN_PANEL_TOP);
      separator(SCREEN_PANEL_BOTTOM);
    } else {
      // This also blanks rows 4 to 20 from column 0 to 79, including anything written there
      // before.
      draw_window(SCREEN_PANEL_TOP, 1, SCREEN_PANEL_BOTTOM, 78, fg, bg, WINDOW_DOUBLE, 0);
    }
  }
}

}  // namespace kv
