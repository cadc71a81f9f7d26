#pragma once
// Shows the PC's text screen on a host terminal. The renderer keeps what it
// believes the terminal shows and sends only the cells that differ from the
// next screen, with the cheapest cursor moves and pen changes it finds, so
// that moving a highlight bar rewrites one or two rows, not the screen.
// It stays on the terminal's normal screen: what a program leaves there
// stays visible after it ends, as on DOS.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_image.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_pen.h"

namespace pc {

// Where the renderer's bytes go: the terminal, or a recording in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

class ScreenRenderer {
 public:
  // `caps` and `sink` must outlive the renderer.
  ScreenRenderer(const TerminalCaps& caps, ByteSink& sink);

  // Starts with the belief that the terminal shows `shown` (the machine's
  // video memory when the program starts). Nothing is sent until a present
  // finds a cell that differs from it: a program that never writes a cell
  // leaves the terminal as it was. Cells never written since power-on
  // (word 0000h) count as unknown and are drawn with the first change.
  // With `trust_shown` false (a host program has written to the terminal
  // meanwhile) the first change clears and repaints the whole terminal.
  void attach(const ScreenImage& shown, int terminal_columns, int terminal_rows,
              bool trust_shown = true);

  // The terminal changed size, or something else wrote to it: its contents
  // are unknown, and the next present clears and repaints it.
  void invalidate(int terminal_columns, int terminal_rows);
  // The same, after this program itself drew something else over the
  // terminal (a graphics picture): the next present repaints it even when
  // the renderer had not drawn yet.
  void repaint_over(int terminal_columns, int terminal_rows);

  // Sends what differs between the terminal and `target`, then places the
  // cursor. Returns the number of bytes sent. A graphics screen sends
  // nothing; a terminal smaller than the screen gets a message instead.
  size_t present(const ScreenImage& target);

  // Leaves the terminal's pen and cursor as a shell expects them (only
  // once the renderer has drawn): the cursor visible where the PC's cursor
  // stands, as DOS puts its prompt there even after a program hid it. The
  // next present starts from an unknown pen and cursor.
  size_t release();

  bool active() const { return active_; }
  int terminal_columns() const { return term_columns_; }
  int terminal_rows() const { return term_rows_; }

  // The text shown on (or reported for) a terminal smaller than the screen.
  static std::string too_small_message(int terminal_columns, int terminal_rows, int columns,
                                       int rows);
  // The bytes that clear the terminal and show `text` from its top left,
  // word-wrapped to its width.
  static std::string message_screen(const TerminalCaps& caps, std::string text, int terminal_columns,
                                    int terminal_rows);

 private:
  static constexpr uint32_t kUnknown = 0xFFFFFFFF;

  uint32_t visual_key(uint16_t cell) const;
  Pen pen_of_key(uint32_t key) const;
  bool pen_fits(uint32_t key) const;
  void set_pen_for(uint32_t key);
  void emit_glyph(uint32_t key);
  void move_to(int row, int column);
  std::string gap_overwrite(int row, int from_column, int to_column) const;
  void reset_pen();
  void reshape(const ScreenImage& target);
  void place_cursor(const ScreenImage& target);
  bool too_small(const ScreenImage& target) const;
  size_t send();

  const TerminalCaps& caps_;
  ByteSink& sink_;
  std::string out_;

  int term_columns_ = 80;
  int term_rows_ = 25;
  bool active_ = false;
  std::vector<uint16_t> attach_cells_;
  int attach_columns_ = 0, attach_rows_ = 0;

  // What the terminal shows in the screen's area, as visual keys.
  std::vector<uint32_t> shown_;
  int columns_ = 80, rows_ = 25;
  PenTable pens_;

  Pen pen_;
  bool pen_known_ = false;
  int cursor_row_ = -1, cursor_column_ = -1;  // -1: unknown
  int pc_cursor_row_ = 0, pc_cursor_column_ = 0;  // the PC's cursor at the last present
  bool cursor_hidden_ = false;
  int cursor_style_ = 0;  // the DECSCUSR style sent, 0 = the terminal's default
  bool clear_pending_ = false;
  bool outside_pending_ = true;
  bool message_shown_ = false;
};

}  // namespace pc
