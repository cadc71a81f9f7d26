#include "toolkit/lock_indicators.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/input_state.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/keyboard.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

constexpr int INDICATOR_ROW = 0;
constexpr char DOUBLE_LINE = '\xCD';

// The erase texts do not all match the length of the text they erase: with
// the menu border the INS erase also covers the frame cell before it, and
// without it the NUM erase leaves the text's trailing blank standing. The
// screens were laid out around these widths, so they stay.
struct Indicator {
  uint8_t watch_bit;
  uint8_t shown_bit;
  int shift_bit;
  int column;
  std::string_view text;
  int erase_with_border;  // double-line characters
  int erase_without;      // blanks
};

constexpr Indicator INDICATORS[] = {
    {LOCK_WATCH_NUM, LOCK_SHOWN_NUM, SHIFT_NUM_LOCK, 64, " NUM ", 5, 4},
    {LOCK_WATCH_CAPS, LOCK_SHOWN_CAPS, SHIFT_CAPS_LOCK, 70, " CAPS ", 6, 5},
    {LOCK_WATCH_INSERT, LOCK_SHOWN_INSERT, SHIFT_INSERT, 58, " INS ", 6, 5},
};

}  // namespace

void show_lock_indicators() {
  InputState& state = input_state();
  const ColourScheme& colours = config().colours;
  const bool border = (config().display_flags & DISPLAY_BORDER) != 0;
  int x = 0, y = 0;
  get_cursor_position(x, y);
  for (const Indicator& ind : INDICATORS) {
    if (!(state.lock_indicators & ind.watch_bit)) continue;
    const bool on = test_shift_state(KEYBOARD_SHIFT_FLAGS, ind.shift_bit) != 0;
    const bool shown = (state.lock_indicators & ind.shown_bit) != 0;
    if (on && !shown) {
      put_string(ind.column, INDICATOR_ROW, colours.border_colour, colours.background_colour,
                 ind.text);
      state.lock_indicators |= ind.shown_bit;
    } else if (!on && shown) {
      const std::string erase = border ? std::string(static_cast<size_t>(ind.erase_with_border), DOUBLE_LINE)
                                       : std::string(static_cast<size_t>(ind.erase_without), ' ');
      put_string(ind.column, INDICATOR_ROW, colours.border_colour, colours.background_colour, erase);
      state.lock_indicators &= static_cast<uint8_t>(~ind.shown_bit);
    }
  }
  set_cursor_position(x, y);
}

}  // namespace kv
