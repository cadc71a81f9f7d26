#include "common/type_ahead.h"

#include <cstdint>

#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/bios_services.h"

namespace kv {

namespace {

// The keyboard ring's words in the BIOS data area.
constexpr uint16_t BDA_KEYBOARD_HEAD = 0x001A;
constexpr uint16_t BDA_KEYBOARD_TAIL = 0x001C;
constexpr uint16_t BDA_KEYBOARD_START = 0x0080;
constexpr uint16_t BDA_KEYBOARD_END = 0x0082;

void set_bda_word(uint16_t offset, uint16_t value) {
  set_bda_byte(offset, value & 0xFF);
  set_bda_byte(static_cast<uint16_t>(offset + 1), value >> 8);
}

}  // namespace

int stuff_keyboard(std::string_view text) {
  flush_keyboard();
  const uint16_t start = bda_word(BDA_KEYBOARD_START);
  const uint16_t end = bda_word(BDA_KEYBOARD_END);
  // A full ring would have head equal to tail, which reads as empty.
  const size_t room = end > start ? (end - start) / 2u - 1u : 0u;
  const size_t count = text.size() < room ? text.size() : room;
  for (size_t i = 0; i < count; ++i) {
    set_bda_byte(static_cast<uint16_t>(start + 2 * i), static_cast<uint8_t>(text[i]));
  }
  set_bda_word(BDA_KEYBOARD_HEAD, start);
  set_bda_word(BDA_KEYBOARD_TAIL, static_cast<uint16_t>(start + 2 * count));
  return static_cast<int>(count);
}

}  // namespace kv
