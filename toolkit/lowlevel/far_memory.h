#pragma once
// Reads and writes at absolute real-mode addresses of the PC: the BIOS data
// area, video memory, the ROM. A far address keeps the segment in its high
// word and the offset in its low word.

#include <cstdint>

#include "platform/memory.h"

namespace kv {

using FarAddress = pc::FarPtr;

FarAddress make_far_pointer(uint16_t segment, uint16_t offset);
// The segment part of a far address.
uint16_t get_data_segment(FarAddress address);

uint16_t peek_word(FarAddress address);
// Writes the low byte of `value`; 0.
int poke_byte(int value, FarAddress address);

// Copies `count` bytes forwards, one at a time, from `source` to
// `destination` (0 copies nothing). An overlapping copy to a higher address
// therefore repeats the first bytes ("smears"), as the byte-string move of
// the PC does; callers rely on that to fill. Offsets wrap within their
// segment.
void copy_far_bytes(uint16_t count, FarAddress source, FarAddress destination);
// The second entry of the same routine.
void copy_far_bytes_2(uint16_t count, FarAddress source, FarAddress destination);

}  // namespace kv
