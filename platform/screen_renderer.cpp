#include "platform/screen_renderer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace pc {

namespace {

// A visual key packs what a cell looks like: the glyph, the pen's colours
// (0 = default, n + 1 = colour n) and attribute bits. A blank cell's
// foreground does not show, so blanks carry kAnyColour there and match any
// pen with the same background.
constexpr uint32_t kAnyColour = 31;
constexpr uint32_t kBold = 1u << 18, kBlink = 1u << 19, kUnderline = 1u << 20,
                   kReverse = 1u << 21;

uint32_t colour_code(int8_t colour) { return colour < 0 ? 0 : static_cast<uint32_t>(colour) + 1; }
int8_t colour_of_code(uint32_t code) { return static_cast<int8_t>(static_cast<int>(code) - 1); }

bool blank_glyph(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// Longest run of unchanged cells the renderer rewrites instead of moving
// the cursor over them.
constexpr int kMaxOverwrite = 8;

}  // namespace

ScreenRenderer::ScreenRenderer(const TerminalCaps& caps, ByteSink& sink) : caps_(caps), sink_(sink) {
  pens_.build(PenRules{caps_.colours, true, false});
}

std::string ScreenRenderer::too_small_message(int terminal_columns, int terminal_rows, int columns,
                                              int rows) {
  return "Kelvara needs a terminal of at least " + std::to_string(columns) + " columns by " +
         std::to_string(rows) + " rows; this one has " + std::to_string(terminal_columns) +
         " by " + std::to_string(terminal_rows) + ".";
}

std::string ScreenRenderer::message_screen(const TerminalCaps& caps, std::string text, int terminal_columns,
                                           int terminal_rows) {
  std::string out = caps.clear;  // clear screen
  // The message, word-wrapped to the terminal's width.
  int width = std::max(terminal_columns, 1);
  int row = 0;
  while (!text.empty() && row < terminal_rows) {
    size_t take = text.size();
    if (static_cast<int>(take) > width) {
      size_t blank = text.rfind(' ', static_cast<size_t>(width));
      take = blank != std::string::npos && blank > 0 ? blank : static_cast<size_t>(width);
    }
    if (row > 0) out += expand(caps.cup, row, 0);  // cursor address
    out += text.substr(0, take);
    text.erase(0, take);
    while (!text.empty() && text[0] == ' ') text.erase(0, 1);
    ++row;
  }
  return out;
}

uint32_t ScreenRenderer::visual_key(uint16_t cell) const {
  auto ch = static_cast<uint8_t>(cell & 0xFF);
  auto attribute = static_cast<uint8_t>(cell >> 8);
  const Pen& pen = pens_[attribute];
  if (pens_.rules().mono && mono_invisible(attribute)) ch = 0x20;
  uint32_t flags = (pen.underline ? kUnderline : 0) | (pen.reverse ? kReverse : 0);
  if (blank_glyph(ch) && !pen.underline) {
    // Bold and blink do not show on a blank either.
    return 0x20u | (kAnyColour << 8) | (colour_code(pen.bg) << 13) | flags;
  }
  flags |= (pen.bold ? kBold : 0) | (pen.blink ? kBlink : 0);
  return static_cast<uint32_t>(ch) | (colour_code(pen.fg) << 8) | (colour_code(pen.bg) << 13) |
         flags;
}

Pen ScreenRenderer::pen_of_key(uint32_t key) const {
  Pen pen;
  uint32_t fg = (key >> 8) & 31;
  if (fg == kAnyColour) {
    // A blank: keep the current foreground when it can stay.
    pen.fg = pen_known_ ? pen_.fg : colour_of_code((key >> 13) & 31);
    pen.bold = pen_known_ && pen_.bold;
    pen.blink = pen_known_ && pen_.blink;
  } else {
    pen.fg = colour_of_code(fg);
    pen.bold = (key & kBold) != 0;
    pen.blink = (key & kBlink) != 0;
  }
  pen.bg = colour_of_code((key >> 13) & 31);
  pen.underline = (key & kUnderline) != 0;
  pen.reverse = (key & kReverse) != 0;
  return pen;
}

bool ScreenRenderer::pen_fits(uint32_t key) const {
  return pen_known_ && pen_of_key(key) == pen_;
}

void ScreenRenderer::set_pen_for(uint32_t key) {
  if (pen_fits(key)) return;
  Pen wanted = pen_of_key(key);
  out_ += pen_change(pen_, pen_known_, wanted, caps_);
  pen_ = wanted;
  pen_known_ = true;
}

void ScreenRenderer::emit_glyph(uint32_t key) {
  // Every byte goes out as its glyph: a tab or escape byte in video memory
  // never reaches the terminal as a control character.
  append_utf8(out_, cp437_to_unicode(static_cast<uint8_t>(key & 0xFF)));
}

void ScreenRenderer::reset_pen() {
  out_ += caps_.sgr0;  // all attributes off
  pen_ = Pen{};
  pen_known_ = true;
}

std::string ScreenRenderer::gap_overwrite(int row, int from_column, int to_column) const {
  // Rewriting a few unchanged cells in the current pen is often shorter
  // than a cursor move over them.
  if (to_column - from_column > kMaxOverwrite || !pen_known_ || row >= rows_) return {};
  std::string bytes;
  for (int c = from_column; c < to_column; ++c) {
    if (c >= columns_) return {};
    uint32_t key = shown_[static_cast<size_t>(row * columns_ + c)];
    if (key == kUnknown || !pen_fits(key)) return {};
    append_utf8(bytes, cp437_to_unicode(static_cast<uint8_t>(key & 0xFF)));
  }
  return bytes;
}

void ScreenRenderer::move_to(int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) return;
  std::string best = expand(caps_.cup, row, column);  // cursor address
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) best = std::move(candidate);
  };
  if (cursor_row_ >= 0 && cursor_column_ >= 0) {
    if (row == cursor_row_) {
      int n = column - cursor_column_;
      if (n > 0) {
        consider(gap_overwrite(row, cursor_column_, column));
        consider(n == 1 && !caps_.cuf1.empty() ? caps_.cuf1 : expand(caps_.cuf, n));  // cursor right
      } else {
        n = -n;
        if (!caps_.cub1.empty() && n <= 4) {
          std::string steps;
          for (int i = 0; i < n; ++i) steps += caps_.cub1;  // cursor left
          consider(steps);
        }
        consider(expand(caps_.cub, n));  // cursor left n
        if (column == 0) consider(caps_.cr);
        else if (!caps_.cuf.empty()) consider(caps_.cr + expand(caps_.cuf, column));
      }
      consider(expand(caps_.hpa, column));  // column address
    } else if (column == cursor_column_) {
      consider(expand(caps_.vpa, row));  // row address
      consider(row > cursor_row_ ? expand(caps_.cud, row - cursor_row_)     // cursor down n
                                 : expand(caps_.cuu, cursor_row_ - row));  // cursor up n
    }
  }
  out_ += best;
  cursor_row_ = row;
  cursor_column_ = column;
}

void ScreenRenderer::attach(const ScreenImage& shown, int terminal_columns, int terminal_rows,
                            bool trust_shown) {
  term_columns_ = terminal_columns;
  term_rows_ = terminal_rows;
  active_ = false;
  attach_cells_ = shown.cells;
  attach_columns_ = shown.columns;
  attach_rows_ = shown.rows;
  columns_ = shown.columns;
  rows_ = shown.rows;
  pens_.build(PenRules{caps_.colours, shown.blink_enabled, shown.mono});
  shown_.resize(shown.cells.size());
  for (size_t i = 0; i < shown.cells.size(); ++i)
    shown_[i] = !trust_shown || shown.cells[i] == 0x0000 ? kUnknown : visual_key(shown.cells[i]);
  pen_known_ = false;
  cursor_row_ = cursor_column_ = -1;
  cursor_hidden_ = false;
  cursor_style_ = 0;
  clear_pending_ = !trust_shown;
  outside_pending_ = true;
  message_shown_ = false;
}

void ScreenRenderer::invalidate(int terminal_columns, int terminal_rows) {
  term_columns_ = terminal_columns;
  term_rows_ = terminal_rows;
  std::fill(shown_.begin(), shown_.end(), kUnknown);
  pen_known_ = false;
  cursor_row_ = cursor_column_ = -1;
  clear_pending_ = true;
  message_shown_ = false;
}

void ScreenRenderer::repaint_over(int terminal_columns, int terminal_rows) {
  invalidate(terminal_columns, terminal_rows);
  active_ = true;
  attach_cells_.clear();
}

bool ScreenRenderer::too_small(const ScreenImage& target) const {
  return term_columns_ < target.columns || term_rows_ < target.rows;
}

void ScreenRenderer::reshape(const ScreenImage& target) {
  PenRules rules{caps_.colours, target.blink_enabled, target.mono};
  if (!(rules == pens_.rules())) pens_.build(rules);
  if (target.columns != columns_ || target.rows != rows_ || shown_.size() != target.cells.size()) {
    // A mode with another geometry: the old belief says nothing about it.
    columns_ = target.columns;
    rows_ = target.rows;
    shown_.assign(target.cells.size(), kUnknown);
    outside_pending_ = true;
  }
}

void ScreenRenderer::place_cursor(const ScreenImage& target) {
  pc_cursor_row_ = target.cursor_row;
  pc_cursor_column_ = target.cursor_column;
  bool visible = target.cursor_visible && target.cursor_column < term_columns_ &&
                 target.cursor_row < term_rows_;
  if (!visible) {
    if (!cursor_hidden_) {
      out_ += caps_.civis;  // cursor invisible
      cursor_hidden_ = true;
    }
    return;
  }
  move_to(target.cursor_row, target.cursor_column);
  // DECSCUSR 1 blinking block, 3 blinking underline: the PC's cursor blinks.
  int style = target.cursor_block ? 1 : 3;
  if (caps_.cursor_style && style != cursor_style_) {
    out_ += expand(caps_.ss, style);  // cursor style
    cursor_style_ = style;
  }
  if (cursor_hidden_) {
    out_ += caps_.cnorm;  // cursor normal
    cursor_hidden_ = false;
  }
}

size_t ScreenRenderer::send() {
  size_t n = out_.size();
  if (n > 0) sink_.write(out_);
  out_.clear();
  return n;
}

size_t ScreenRenderer::present(const ScreenImage& target) {
  if (!target.text) return 0;  // graphics: another part of the system draws
  if (target.cells.size() != static_cast<size_t>(target.columns * target.rows)) return 0;
  if (!active_) {
    if (target.columns == attach_columns_ && target.rows == attach_rows_ &&
        target.cells == attach_cells_)
      return 0;
    active_ = true;
    attach_cells_.clear();
  }
  reshape(target);

  if (too_small(target)) {
    if (!message_shown_) {
      reset_pen();
      out_ += message_screen(caps_, too_small_message(term_columns_, term_rows_, target.columns, target.rows),
                             term_columns_, term_rows_);
      message_shown_ = true;
      cursor_row_ = cursor_column_ = -1;
      std::fill(shown_.begin(), shown_.end(), kUnknown);
      clear_pending_ = true;
    }
    return send();
  }

  if (clear_pending_) {
    reset_pen();
    out_ += caps_.clear;  // clear screen, cursor home
    cursor_row_ = cursor_column_ = 0;
    clear_pending_ = false;
    outside_pending_ = false;
    message_shown_ = false;
  } else if (outside_pending_) {
    // A larger terminal: the screen stands at the top left, and what the
    // terminal showed beside and below it goes.
    if (term_columns_ > columns_ || term_rows_ > rows_) {
      reset_pen();
      if (term_columns_ > columns_) {
        for (int r = 0; r < rows_; ++r) {
          move_to(r, columns_);
          out_ += caps_.el;  // erase to end of line
        }
      }
      if (term_rows_ > rows_) {
        move_to(rows_, 0);
        out_ += caps_.ed;  // erase to end of screen
      }
    }
    outside_pending_ = false;
  }

  const bool corner_scrolls = caps_.auto_margins && !caps_.delayed_wrap;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      size_t i = static_cast<size_t>(r * columns_ + c);
      uint32_t key = visual_key(target.cells[i]);
      if (shown_[i] == key) continue;
      // On a terminal that wraps at once, the bottom right cell would
      // scroll the screen; it is left out.
      if (corner_scrolls && r == term_rows_ - 1 && c == term_columns_ - 1) continue;
      move_to(r, c);
      set_pen_for(key);
      emit_glyph(key);
      shown_[i] = key;
      if (++cursor_column_ >= term_columns_) cursor_row_ = cursor_column_ = -1;  // pending wrap
    }
  }
  place_cursor(target);
  return send();
}

size_t ScreenRenderer::release() {
  if (!active_) return 0;
  reset_pen();
  if (pc_cursor_row_ < std::min(rows_, term_rows_) &&
      pc_cursor_column_ < std::min(columns_, term_columns_))
    move_to(pc_cursor_row_, pc_cursor_column_);
  if (cursor_hidden_) out_ += caps_.cnorm;  // cursor normal
  if (cursor_style_ != 0) out_ += caps_.se;  // default cursor style
  cursor_hidden_ = false;
  cursor_style_ = 0;
  pen_known_ = false;
  cursor_row_ = cursor_column_ = -1;
  return send();
}

}  // namespace pc
