#pragma once
// A small model of an xterm-like terminal for renderer tests: it takes the
// bytes the renderer sends, keeps the grid of glyphs and pens, the cursor
// and the modes, and records any byte it does not understand. Tests then
// compare the grid with what the PC screen should look like.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_image.h"
#include "platform/screen_renderer.h"
#include "platform/terminal_pen.h"

namespace kvtest {

class TerminalModel : public pc::ByteSink {
 public:
  struct Cell {
    char32_t glyph = U' ';
    pc::Pen pen;
  };

  // `delayed_wrap`: writing the last column wraps only at the next
  // character (xterm); without it the cursor wraps at once and the bottom
  // right cell scrolls the screen.
  TerminalModel(int columns, int rows, bool delayed_wrap = true);

  void write(std::string_view bytes) override;

  // Fills every cell (as if a shell had left text there).
  void fill(char32_t glyph);
  const Cell& cell(int column, int row) const {
    return cells_[static_cast<size_t>(row * columns_ + column)];
  }
  std::string row_text(int row) const;  // UTF-8

  // The first cells (up to a few) where the grid does not look like
  // `image` would on a terminal with `colours` colours; empty when all do.
  std::string differences(const pc::ScreenImage& image, int colours) const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cursor_column = 0;
  int cursor_row = 0;
  bool cursor_visible = true;
  int cursor_style = 0;
  bool mouse_reporting = false;
  int bells = 0;
  int scrolls = 0;
  size_t bytes_received = 0;
  std::string last_write;
  std::vector<std::string> errors;  // bytes the model does not understand

 private:
  void put(char32_t glyph);
  void control_sequence(std::string_view params, char intermediate, char final);
  void sgr(std::string_view params);
  void scroll_up();

  int columns_, rows_;
  bool delayed_wrap_;
  bool pending_wrap_ = false;
  pc::Pen pen_;
  std::vector<Cell> cells_;
  std::string partial_;  // an incomplete sequence or character across writes
};

}  // namespace kvtest
