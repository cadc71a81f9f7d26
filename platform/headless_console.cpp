#include "platform/headless_console.h"

#include "platform/bios_data.h"
#include "platform/keyboard_feed.h"
#include "platform/machine.h"

namespace pc {

uint16_t key_word_for_char(uint8_t ch) {
  // Scan codes of the US keyboard for the printable characters and the
  // control characters that have a key of their own.
  static const char* const rows[] = {
      "\x02" "1!", "\x03" "2@", "\x04" "3#", "\x05" "4$", "\x06" "5%", "\x07" "6^",
      "\x08" "7&", "\x09" "8*", "\x0A" "9(", "\x0B" "0)", "\x0C" "-_", "\x0D" "=+",
      "\x10" "qQ", "\x11" "wW", "\x12" "eE", "\x13" "rR", "\x14" "tT", "\x15" "yY",
      "\x16" "uU", "\x17" "iI", "\x18" "oO", "\x19" "pP", "\x1A" "[{", "\x1B" "]}",
      "\x1E" "aA", "\x1F" "sS", "\x20" "dD", "\x21" "fF", "\x22" "gG", "\x23" "hH",
      "\x24" "jJ", "\x25" "kK", "\x26" "lL", "\x27" ";:", "\x28" "'\"", "\x29" "`~",
      "\x2B" "\\|", "\x2C" "zZ", "\x2D" "xX", "\x2E" "cC", "\x2F" "vV", "\x30" "bB",
      "\x31" "nN", "\x32" "mM", "\x33" ",<", "\x34" ".>", "\x35" "/?", "\x39" "  ",
  };
  switch (ch) {
    case 0x0D: return 0x1C0D;
    case 0x1B: return 0x011B;
    case 0x08: return 0x0E08;
    case 0x09: return 0x0F09;
    default: break;
  }
  for (const char* r : rows) {
    if (static_cast<uint8_t>(r[1]) == ch || static_cast<uint8_t>(r[2]) == ch)
      return static_cast<uint16_t>((static_cast<uint8_t>(r[0]) << 8) | ch);
  }
  if (ch >= 1 && ch <= 26) {
    // Ctrl-letter: the scan code of the letter.
    uint16_t letter = key_word_for_char(static_cast<uint8_t>('a' + ch - 1));
    return static_cast<uint16_t>((letter & 0xFF00) | ch);
  }
  return ch;  // characters without a key of their own (Alt-keypad entry)
}

// The key decoder (a table of hundreds of sequences) is made for the first
// terminal input only: a run without a terminal has none.
HeadlessConsole::HeadlessConsole() = default;

HeadlessConsole::~HeadlessConsole() = default;

void HeadlessConsole::key(uint16_t key_word, uint64_t at_us) {
  events_.push_back({at_us, KeyEvent{key_word}});
}

void HeadlessConsole::type(const std::string& text, uint64_t at_us) {
  for (char c : text) key(key_word_for_char(static_cast<uint8_t>(c)), at_us);
}

void HeadlessConsole::mouse_move_cell(int column, int row, uint64_t at_us) {
  events_.push_back({at_us, MoveEvent{column, row}});
}

void HeadlessConsole::mouse_button(int button, bool down, uint64_t at_us) {
  events_.push_back({at_us, ButtonEvent{button, down}});
}

void HeadlessConsole::shift_state(uint8_t flags, uint64_t at_us) {
  events_.push_back({at_us, ShiftEvent{flags}});
}

void HeadlessConsole::terminal_input(const std::string& bytes, uint64_t at_us) {
  if (!feed_) feed_ = std::make_unique<KeyboardFeed>();
  events_.push_back({at_us, BytesEvent{bytes}});
}

bool HeadlessConsole::deliver_due(Machine& m) {
  bool delivered = false;
  if (feed_ && feed_->held_keys() > 0) {
    // Keys of terminal input that did not fit into the ring come first.
    size_t before = feed_->held_keys();
    feed_->feed(m, {}, true);
    delivered = feed_->held_keys() < before;
    if (feed_->held_keys() > 0) return delivered;
  }
  uint64_t now = m.clock().now().monotonic_us;
  while (!events_.empty() && events_.front().at_us <= now) {
    Event e = events_.front();
    if (auto* k = std::get_if<KeyEvent>(&e.what)) {
      if (!deliver_key(m, k->word)) break;  // ring full: deliver the rest later
    } else if (auto* mv = std::get_if<MoveEvent>(&e.what)) {
      m.mouse.host_move_cell(mv->column, mv->row);
    } else if (auto* b = std::get_if<ButtonEvent>(&e.what)) {
      m.mouse.host_button(b->button, b->down);
    } else if (auto* s = std::get_if<ShiftEvent>(&e.what)) {
      m.memory.write8(bda::kShiftFlags, s->flags);
    } else if (auto* t = std::get_if<BytesEvent>(&e.what)) {
      feed_->feed(m, t->bytes, true);
      if (feed_->held_keys() > 0) {
        events_.pop_front();
        return true;
      }
    }
    events_.pop_front();
    delivered = true;
  }
  return delivered;
}

bool HeadlessConsole::pump(Machine& m, int timeout_ms) {
  if (deliver_due(m)) return true;
  if (feed_ && feed_->held_keys() > 0) return true;  // the ring is full: keys wait to be read
  if (events_.empty()) {
    if (close_when_empty) return false;
    if (timeout_ms > 0) m.clock().sleep_ms(timeout_ms);
    return true;
  }
  if (timeout_ms <= 0) return true;
  // Nothing due yet: let the clock run to the next event or the timeout.
  uint64_t now = m.clock().now().monotonic_us;
  uint64_t wait_us = events_.front().at_us - now;
  uint64_t limit = static_cast<uint64_t>(timeout_ms) * 1000;
  m.clock().sleep_ms(static_cast<int>((wait_us < limit ? wait_us : limit) / 1000 + 1));
  deliver_due(m);
  return true;
}

std::string screen_text(Machine& m, int row, int column, int length) {
  std::string out;
  for (int i = 0; i < length && column + i < m.columns(); ++i)
    out += static_cast<char>(screen_char(m, column + i, row));
  return out;
}

std::string screen_row(Machine& m, int row) { return screen_text(m, row, 0, m.columns()); }

namespace {
uint32_t cell_linear(Machine& m, int column, int row) {
  return (linear_address(make_far(m.video_segment(), m.display_offset())) +
          static_cast<uint32_t>((row * m.columns() + column) * 2)) &
         (Memory::kSize - 2);
}
}  // namespace

uint8_t screen_char(Machine& m, int column, int row) {
  return std::as_const(m.memory).bytes()[cell_linear(m, column, row)];
}

uint8_t screen_attribute(Machine& m, int column, int row) {
  return std::as_const(m.memory).bytes()[cell_linear(m, column, row) + 1];
}

}  // namespace pc
