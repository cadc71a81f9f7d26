#pragma once
// What the PC's display shows at one moment, taken from the machine's
// video memory and BIOS data area: the text cells of the displayed page, the
// cursor, and the adapter settings that change how cells look.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pcx_picture.h"

namespace pc {

class Machine;

struct ScreenImage {
  bool text = true;  // false in a graphics mode
  // In the graphics kit's mode: the picture drawn (none yet), the width to
  // height of its pixels, whether the video signal is on, and a number that
  // changes whenever the picture does.
  std::shared_ptr<const RgbPicture> picture;
  double pixel_aspect = 1.0;
  bool display_on = true;
  uint64_t picture_generation = 0;
  int columns = 80;
  int rows = 25;
  // Character in the low byte, attribute in the high byte, row by row.
  std::vector<uint16_t> cells = std::vector<uint16_t>(80 * 25, 0x0720);
  bool blink_enabled = true;
  bool mono = false;  // mode 7: monochrome attribute rules
  int cursor_column = 0;
  int cursor_row = 0;
  bool cursor_visible = true;
  bool cursor_block = false;  // block (start line at the top of the cell) or underline

  uint16_t& at(int column, int row) { return cells[static_cast<std::size_t>(row * columns + column)]; }
  uint16_t at(int column, int row) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
  // Writes a code page 437 text from (column, row) in one attribute.
  void put(int column, int row, const char* text, uint8_t attribute);
};

// The screen as the machine's display shows it. While a program has the
// video signal switched off, every cell is a blank on black and the cursor
// is hidden.
ScreenImage capture_screen(const Machine& m);

}  // namespace pc
