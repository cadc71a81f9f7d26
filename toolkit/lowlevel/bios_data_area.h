#pragma once
// The fields of the BIOS data area (segment 0040h) that the screen,
// keyboard and sound routines read, reached through far memory.

#include <cstdint>

#include "toolkit/lowlevel/far_memory.h"

namespace kv {

constexpr uint16_t BDA_SEGMENT = 0x0040;
constexpr uint16_t BDA_EQUIPMENT = 0x0010;     // byte: equipment list, low byte
constexpr uint16_t BDA_VIDEO_MODE = 0x0049;    // byte
constexpr uint16_t BDA_COLUMNS = 0x004A;       // word
constexpr uint16_t BDA_PAGE_BYTES = 0x004C;    // word: page length
constexpr uint16_t BDA_PAGE_START = 0x004E;    // word: offset of the displayed page
constexpr uint16_t BDA_CURSOR_START = 0x0060;  // byte: cursor start line
constexpr uint16_t BDA_CURSOR_END = 0x0061;    // byte: cursor end line
constexpr uint16_t BDA_CRTC_BASE = 0x0063;     // word: 3B4h or 3D4h
constexpr uint16_t BDA_TICKS = 0x006C;         // word: low word of the tick count
constexpr uint16_t BDA_CHAR_HEIGHT = 0x0085;   // word: scan lines per character
constexpr uint16_t BDA_EGA_INFO = 0x0087;      // byte: EGA information

inline uint16_t bda_word(uint16_t offset) {
  return peek_word(make_far_pointer(BDA_SEGMENT, offset));
}
inline uint8_t bda_byte(uint16_t offset) { return static_cast<uint8_t>(bda_word(offset) & 0xFF); }
inline void set_bda_byte(uint16_t offset, int value) {
  poke_byte(value, make_far_pointer(BDA_SEGMENT, offset));
}

}  // namespace kv
