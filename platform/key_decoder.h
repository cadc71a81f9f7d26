#pragma once
// Turns the bytes a terminal sends into BIOS key words and mouse reports.
// The decoder looks at the start of what has arrived and answers with what
// it found: a key or a mouse report (accepted), nothing yet (need more: a
// sequence has begun), or bytes that make no key (rejected, to be dropped).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key_table.h"

namespace pc {

// One mouse report in text cells (0-based).
struct MouseReport {
  enum class Kind : uint8_t { Move, Press, Release };
  Kind kind = Kind::Move;
  int button = 0;  // 0 left, 1 right, 2 middle (the driver's numbering)
  int column = 0;
  int row = 0;
  bool operator==(const MouseReport&) const = default;
};

enum class DecodeStatus : uint8_t { Accepted, NeedMore, Rejected };

struct Decoded {
  DecodeStatus status = DecodeStatus::NeedMore;
  size_t length = 0;               // bytes taken (accepted or rejected)
  std::optional<uint16_t> key;     // accepted: the key word, if the bytes make one
  std::optional<MouseReport> mouse;  // accepted: a mouse report
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyTable table = KeyTable::builtin());

  // Decodes the start of `bytes`. With `final` set no more bytes are coming
  // soon (the Esc timeout ran out), so a sequence's beginning is taken for
  // what it is: a lone Esc is the Esc key, ESC + a letter an Alt key.
  // An accepted sequence that makes no key (a mouse wheel, an unknown
  // escape sequence, a character code page 437 lacks) has neither `key`
  // nor `mouse`.
  Decoded decode(std::string_view bytes, bool final) const;

  const KeyTable& table() const { return table_; }

 private:
  Decoded decode_escape(std::string_view bytes, bool final) const;
  Decoded decode_byte(uint8_t byte) const;
  Decoded decode_utf8_char(std::string_view bytes, bool final) const;

  KeyTable table_;
};

}  // namespace pc
