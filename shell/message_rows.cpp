/*
 * Wipes the key legend row and the bottom row, redrawing the double line there when the border is
 * on, and marks the greeting as not drawn so that it is due again.
 */
#include "shell/message_rows.h"

#include <string>

#include "shell/status_lines.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"

namespace kv {

namespace {
constexpr int LEGEND_ROW = 22;
constexpr int BOTTOM_ROW = 24;
constexpr int BOTTOM_LINE_LENGTH = 70;
constexpr char DOUBLE_HORIZONTAL = '\xCD';
}  // namespace

void clear_message_rows() {
  const ConfigRecord& cfg = config();
  const ColourScheme& c = cfg.colours;
  fill_rect(2, LEGEND_ROW, 77, LEGEND_ROW, c.selection_colour, c.background_colour, ' ');
  if (cfg.display_flags & DISPLAY_BORDER) {
    // A line of 70 characters across the 80 columns leaves 5 free on either side.
    center_text(BOTTOM_ROW, 0, 79, std::string(BOTTOM_LINE_LENGTH, DOUBLE_HORIZONTAL), c.border_colour,
                c.background_colour);
  } else {
    fill_rect(2, BOTTOM_ROW, 77, BOTTOM_ROW, c.selection_colour, c.background_colour, ' ');
  }
  status_line_state().greeting_period = GREETING_NOT_DRAWN;
}

}  // namespace kv
