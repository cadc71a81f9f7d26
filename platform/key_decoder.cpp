#include "platform/key_decoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_console.h"

namespace pc {

namespace {

Decoded accepted(size_t length, std::optional<uint16_t> key = std::nullopt) {
  Decoded d;
  d.status = DecodeStatus::Accepted;
  d.length = length;
  d.key = key;
  return d;
}

Decoded rejected(size_t length) {
  Decoded d;
  d.status = DecodeStatus::Rejected;
  d.length = length;
  return d;
}

Decoded need_more() { return Decoded{}; }

bool parameter_byte(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool intermediate_byte(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool final_byte(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The terminal's button number (0 left, 1 middle, 2 right) in the driver's
// numbering (0 left, 1 right, 2 middle).
int driver_button(int terminal_button) {
  static const int map[] = {0, 2, 1};
  return map[terminal_button & 3];
}

// A report of xterm's mouse protocol: button code with the motion (32)
// and wheel (64) bits, 0-based cell.
std::optional<MouseReport> mouse_report(int code, int column, int row, bool release) {
  if ((code & 64) != 0) return std::nullopt;  // the wheel: the PC mouse has none
  MouseReport r;
  r.column = std::max(column, 0);
  r.row = std::max(row, 0);
  int button = code & 3;
  if ((code & 32) != 0) {
    r.kind = MouseReport::Kind::Move;
  } else if (button == 3) {
    // The old protocol's release names no button: all are up.
    r.kind = MouseReport::Kind::Release;
    r.button = -1;
  } else {
    r.kind = release ? MouseReport::Kind::Release : MouseReport::Kind::Press;
    r.button = driver_button(button);
  }
  return r;
}

// ESC [ < b ; x ; y M (press, motion) or m (release), cells from 1.
Decoded decode_sgr_mouse(std::string_view bytes, bool final) {
  size_t i = 3;
  while (i < bytes.size() && (parameter_byte(static_cast<uint8_t>(bytes[i])))) ++i;
  if (i >= bytes.size()) return final ? rejected(bytes.size()) : need_more();
  char last = bytes[i];
  Decoded d = accepted(i + 1);
  if (last != 'M' && last != 'm') return d;
  std::vector<int> numbers;
  std::string_view params = bytes.substr(3, i - 3);
  size_t start = 0;
  while (start <= params.size()) {
    size_t end = params.find(';', start);
    if (end == std::string_view::npos) end = params.size();
    std::string_view part = params.substr(start, end - start);
    if (part.empty() || part.size() > 5 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return d;
    numbers.push_back(std::stoi(std::string(part)));
    start = end + 1;
  }
  if (numbers.size() != 3) return d;
  d.mouse = mouse_report(numbers[0], numbers[1] - 1, numbers[2] - 1, last == 'm');
  return d;
}

// ESC [ M b x y: the old protocol, each value a byte plus 32.
Decoded decode_x10_mouse(std::string_view bytes, bool final) {
  if (bytes.size() < 6) return final ? rejected(bytes.size()) : need_more();
  auto value = [&](size_t i) { return static_cast<int>(static_cast<uint8_t>(bytes[i])) - 32; };
  Decoded d = accepted(6);
  d.mouse = mouse_report(value(3), value(4) - 1, value(5) - 1, false);
  return d;
}

}  // namespace

KeyDecoder::KeyDecoder(KeyTable table) : table_(std::move(table)) {}

Decoded KeyDecoder::decode(std::string_view bytes, bool final) const {
  if (bytes.empty()) return need_more();
  auto b0 = static_cast<uint8_t>(bytes[0]);
  if (b0 == 0x1B) return decode_escape(bytes, final);
  if (b0 < 0x80) return decode_byte(b0);
  return decode_utf8_char(bytes, final);
}

Decoded KeyDecoder::decode_byte(uint8_t b) const {
  if (b == table_.erase) return accepted(1, keys::kBackspace);
  if (b == 0x7F || b == 0x08) return accepted(1, keys::kCtrlBackspace);
  switch (b) {
    case 0x00: return accepted(1, 0x0300);  // Ctrl-@ (Ctrl-2)
    case 0x1C: return accepted(1, 0x2B1C);  // Ctrl-backslash
    case 0x1D: return accepted(1, 0x1B1D);  // Ctrl-]
    case 0x1E: return accepted(1, 0x071E);  // Ctrl-^ (Ctrl-6)
    case 0x1F: return accepted(1, 0x0C1F);  // Ctrl-_ (Ctrl-minus)
    default: return accepted(1, key_word_for_char(b));
  }
}

Decoded KeyDecoder::decode_utf8_char(std::string_view bytes, bool final) const {
  char32_t code_point = 0;
  size_t n = decode_utf8(bytes, code_point);
  if (n == 0) return final ? rejected(bytes.size()) : need_more();
  if (code_point == 0xFFFD && n == 1) return rejected(1);
  int byte = unicode_to_cp437(code_point);
  if (byte < 0) return accepted(n);  // code page 437 has no such character: dropped
  // A character typed by its glyph has no key of its own (as Alt and the
  // keypad give it): no scan code.
  if (code_point >= 0x80) return accepted(n, static_cast<uint16_t>(byte));
  return accepted(n, key_word_for_char(static_cast<uint8_t>(byte)));
}

Decoded KeyDecoder::decode_escape(std::string_view bytes, bool final) const {
  // The table first: the longest sequence that starts the input, unless
  // the input may still grow into a longer one.
  size_t best = 0;
  uint16_t best_key = 0;
  bool longer = false;
  for (const auto& [sequence, key] : table_.sequences()) {
    if (bytes.size() >= sequence.size()) {
      if (sequence.size() > best && bytes.substr(0, sequence.size()) == sequence) {
        best = sequence.size();
        best_key = key;
      }
    } else if (std::string_view(sequence).substr(0, bytes.size()) == bytes) {
      longer = true;
    }
  }
  if (longer && !final) return need_more();
  if (best > 0) return accepted(best, best_key);

  if (bytes.size() == 1) return final ? accepted(1, keys::kEsc) : need_more();
  auto b1 = static_cast<uint8_t>(bytes[1]);
  if (b1 == 0x1B) return accepted(1, keys::kEsc);  // Esc, then a new sequence

  if (b1 == '[' || b1 == 'O') {
    if (b1 == '[' && bytes.size() > 2 && bytes[2] == '<') return decode_sgr_mouse(bytes, final);
    if (b1 == '[' && bytes.size() > 2 && bytes[2] == 'M') return decode_x10_mouse(bytes, final);
    // Skip a whole control sequence that no key of ours sends (focus
    // reports, keypad 5, unknown modifiers), so it does not come out as
    // typed characters.
    size_t i = 2;
    while (i < bytes.size() && parameter_byte(static_cast<uint8_t>(bytes[i]))) ++i;
    while (b1 == '[' && i < bytes.size() && intermediate_byte(static_cast<uint8_t>(bytes[i]))) ++i;
    if (i >= bytes.size()) {
      if (!final) return need_more();
      // "ESC [" or "ESC O" alone: Alt with that key.
      if (bytes.size() == 2) return accepted(2, alt_key_word(b1));
      return rejected(bytes.size());
    }
    if (!final_byte(static_cast<uint8_t>(bytes[i]))) return rejected(i);
    return accepted(i + 1);
  }

  // ESC and one key: the key with Alt, as terminals send Meta.
  if (b1 < 0x80) {
    if (b1 == 0x7F || b1 == 0x08) return accepted(2, 0x0E00);  // Alt-Backspace
    if (b1 == '\r') return accepted(2, 0x1C00);                // Alt-Enter
    if (b1 == '\t') return accepted(2, 0xA500);                // Alt-Tab
    if (uint16_t alt = alt_key_word(b1); alt != 0) return accepted(2, alt);
    Decoded plain = decode_byte(b1);
    plain.length = 2;
    return plain;
  }
  Decoded ch = decode_utf8_char(bytes.substr(1), final);
  if (ch.status == DecodeStatus::NeedMore) return ch;
  ch.length += 1;  // Alt has no meaning for a character typed by its glyph
  return ch;
}

}  // namespace pc
