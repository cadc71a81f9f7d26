#include "platform/screen_image.h"

#include <algorithm>

#include "platform/bios_data.h"
#include "platform/machine.h"

namespace pc {

namespace {

// Limits of a text screen the layer shows; the BIOS data area could say
// anything after a program wrote to it.
constexpr int kMaxColumns = 132;
constexpr int kMaxRows = 60;

}  // namespace

void ScreenImage::put(int column, int row, const char* text, uint8_t attribute) {
  for (; *text != '\0' && column < columns; ++text, ++column)
    at(column, row) = static_cast<uint16_t>(static_cast<uint8_t>(*text) | (attribute << 8));
}

ScreenImage capture_screen(const Machine& m) {
  ScreenImage image;
  // The kit's picture is on the display it was drawn on; another adapter of
  // the machine shows its own screen.
  const bool picture_shown = m.graphics.mode_on && m.graphics.adapter == m.active_adapter();
  image.text = m.text_mode() && !picture_shown;
  if (!image.text) {
    if (picture_shown) {
      image.picture = m.graphics.picture;
      image.pixel_aspect = m.graphics.pixel_aspect;
      image.picture_generation = m.graphics.generation;
    }
    image.display_on = m.display_enabled();
    return image;
  }
  image.columns = std::clamp(m.columns(), 1, kMaxColumns);
  image.rows = std::clamp(m.rows(), 1, kMaxRows);
  image.cells.assign(static_cast<size_t>(image.columns * image.rows), 0x0020);
  image.blink_enabled = m.blink_enabled();
  image.mono = m.memory.bytes()[bda::kVideoMode] == 7;
  if (!m.display_enabled()) {
    image.cursor_visible = false;
    return image;
  }
  const uint32_t base = linear_address(make_far(m.video_segment(), m.display_offset()));
  const auto bytes = m.memory.bytes();
  for (size_t i = 0; i < image.cells.size(); ++i) {
    uint32_t at = (base + static_cast<uint32_t>(i * 2)) & (Memory::kSize - 1);
    uint32_t next = (at + 1) & (Memory::kSize - 1);
    image.cells[i] = static_cast<uint16_t>(bytes[at] | (bytes[next] << 8));
  }
  image.cursor_column = m.cursor_column();
  image.cursor_row = m.cursor_row();
  image.cursor_visible = m.cursor_visible() && image.cursor_column < image.columns &&
                         image.cursor_row < image.rows;
  image.cursor_block = (m.cursor_start_line() & 0x1F) == 0;
  return image;
}

}  // namespace pc
