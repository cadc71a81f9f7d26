/*
 * Redraws the lower part of the editors' frame in the configured colours, joining it to the side
 * lines only when the menu border is shown, and has the caller draw its legend again.
 */
#include "maint/editor_frame.h"

#include "toolkit/frames.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

constexpr int DOUBLE_HORIZONTAL = 0xCD;
constexpr int DOUBLE_JOIN_RIGHT = 0xCC;  // double vertical, branch to the right
constexpr int DOUBLE_JOIN_LEFT = 0xB9;   // double vertical, branch to the left
constexpr int DOUBLE_BOTTOM_LEFT = 0xC8;
constexpr int DOUBLE_BOTTOM_RIGHT = 0xBC;

}  // namespace

void draw_editor_frame(bool& legend_redraw) {
  const ColourScheme& c = config().colours;
  fill_rect(2, 21, 77, 23, c.selection_colour, c.background_colour, ' ');
  if (config().display_flags & DISPLAY_BORDER) {
    draw_hline(20, 1, DOUBLE_JOIN_RIGHT, DOUBLE_HORIZONTAL, DOUBLE_JOIN_LEFT, 76, c.border_colour,
               c.background_colour);
    draw_hline(24, 1, DOUBLE_BOTTOM_LEFT, DOUBLE_HORIZONTAL, DOUBLE_BOTTOM_RIGHT, 76, c.border_colour,
               c.background_colour);
  } else {
    // Without the border there are no side lines to meet, so both ends take the plain line
    // character and row 24 is left alone.
    draw_hline(20, 1, DOUBLE_HORIZONTAL, DOUBLE_HORIZONTAL, DOUBLE_HORIZONTAL, 76, c.border_colour,
               c.background_colour);
  }
  legend_redraw = true;
}

}  // namespace kv
