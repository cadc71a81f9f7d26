#pragma once
// Reads and writes of the emulated PC's memory with segment and offset
// passed apart: the meter hand-over, the machine type and the typing into
// the keyboard buffer. The offset wraps within its segment.

#include <cstdint>

namespace kv {

// The byte at segment:offset, 0-255.
int peek_far_byte(uint16_t offset, uint16_t segment);
// The 16-bit word at segment:offset.
int peek_far_word(uint16_t offset, uint16_t segment);
// Writes the low byte of value at segment:offset; 0.
int poke_far_byte(int value, uint16_t offset, uint16_t segment);
// Writes the 16-bit word at segment:offset, low byte first; 0.
int poke_far_word(int value, uint16_t offset, uint16_t segment);

}  // namespace kv
