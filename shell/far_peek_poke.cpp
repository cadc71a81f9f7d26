/*
 * Joins segment and offset into a far pointer and builds all four accesses from the toolkit's word
 * read and byte write.
 */
#include "shell/far_peek_poke.h"

#include "toolkit/lowlevel/far_memory.h"

namespace kv {

int peek_far_byte(uint16_t offset, uint16_t segment) {
  return peek_word(make_far_pointer(segment, offset)) & 0xFF;
}

int peek_far_word(uint16_t offset, uint16_t segment) {
  return peek_word(make_far_pointer(segment, offset));
}

int poke_far_byte(int value, uint16_t offset, uint16_t segment) {
  return poke_byte(value, make_far_pointer(segment, offset));
}

int poke_far_word(int value, uint16_t offset, uint16_t segment) {
  poke_byte(value & 0xFF, make_far_pointer(segment, offset));
  // 0x1234 is stored as 0x34, then 0x12; the cast turns offset 0xFFFF + 1 into 0.
  poke_byte((value >> 8) & 0xFF, make_far_pointer(segment, static_cast<uint16_t>(offset + 1)));
  return 0;
}

}  // namespace kv
