#include "toolkit/lowlevel/far_memory.h"

#include "platform/machine.h"

namespace kv {

namespace {
// The linear address of the byte `step` bytes after `address`, wrapping
// within the segment as the 16-bit offset registers do.
uint32_t linear_at(FarAddress address, uint16_t step) {
  uint16_t offset = static_cast<uint16_t>(pc::far_offset(address) + step);
  return pc::linear_address(pc::make_far(pc::far_segment(address), offset));
}
}  // namespace

FarAddress make_far_pointer(uint16_t segment, uint16_t offset) {
  return pc::make_far(segment, offset);
}

uint16_t get_data_segment(FarAddress address) { return pc::far_segment(address); }

uint16_t peek_word(FarAddress address) {
  const pc::Memory& m = pc::machine().memory;
  // One word read, as the processor makes it: a poll of the tick count never
  // sees the low byte of one tick with the high byte of the next.
  if (pc::far_offset(address) != 0xFFFF) return m.read16(linear_at(address, 0));
  return static_cast<uint16_t>(m.read8(linear_at(address, 0)) |
                               (m.read8(linear_at(address, 1)) << 8));
}

int poke_byte(int value, FarAddress address) {
  pc::machine().memory.write8(linear_at(address, 0), static_cast<uint8_t>(value));
  return 0;
}

void copy_far_bytes(uint16_t count, FarAddress source, FarAddress destination) {
  pc::Memory& m = pc::machine().memory;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t step = static_cast<uint16_t>(i);
    m.write8(linear_at(destination, step), m.read8(linear_at(source, step)));
  }
}

void copy_far_bytes_2(uint16_t count, FarAddress source, FarAddress destination) {
  copy_far_bytes(count, source, destination);
}

}  // namespace kv
