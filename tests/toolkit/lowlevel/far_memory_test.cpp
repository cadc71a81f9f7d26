/*
 * Exercises reads, writes and copies through segment:offset pointers on the emulated machine's
 * memory. The tests prepare and inspect memory by linear address, and let the kv functions reach
 * the same bytes through far pointers, so a mistake in forming an address shows up as wrong data.
 * Offsets are 16 bits wide and wrap inside their segment, and copies run upwards one byte at a
 * time.
 */
#include "toolkit/lowlevel/far_memory.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios_data.h"
#include "support/machine_fixture.h"

namespace {

using kv::make_far_pointer;
using kvtest::MachineTest;

std::string read_bytes(pc::Machine& m, uint32_t linear, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>(m.memory.read8(linear + static_cast<uint32_t>(i)));
  return s;
}

void write_bytes(pc::Machine& m, uint32_t linear, const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i)
    m.memory.write8(linear + static_cast<uint32_t>(i), static_cast<uint8_t>(s[i]));
}

TEST_F(MachineTest, FarPointerReachesTheBiosDataArea) {
  // Segment 0x0040 times 16 plus offset 0x0010 is linear 0x0410.
  kv::FarAddress equipment = make_far_pointer(0x0040, 0x0010);
  EXPECT_EQ(kv::get_data_segment(equipment), 0x0040);
  EXPECT_EQ(kv::peek_word(equipment), machine->memory.read16(pc::bda::kEquipment));
  // Another segment:offset form of the same byte.
  EXPECT_EQ(kv::peek_word(make_far_pointer(0x0000, 0x0410)), kv::peek_word(equipment));
}

TEST_F(MachineTest, PokeByteWritesOnlyTheLowByte) {
  machine->memory.write16(0xB8000, 0x0741);
  // Only 0x42 of 0x1242 is stored, so the attribute byte 0x07 next to it survives.
  EXPECT_EQ(kv::poke_byte(0x1242, make_far_pointer(0xB800, 0)), 0);
  EXPECT_EQ(machine->memory.read16(0xB8000), 0x0742);
  EXPECT_EQ(pc::screen_char(*machine, 0, 0), 0x42);
}

TEST_F(MachineTest, WordAtTheLastOffsetWrapsWithinItsSegment) {
  machine->memory.write8(0x1FFFF, 0x34);
  machine->memory.write8(0x10000, 0x12);
  // A linear read would take its high byte from here and give 0xEE34. With the wrap, the byte
  // after offset 0xFFFF is offset 0, at linear 0x10000.
  machine->memory.write8(0x20000, 0xEE);
  EXPECT_EQ(kv::peek_word(make_far_pointer(0x1000, 0xFFFF)), 0x1234);
}

// The BIOS tick count at `h` hundredths of a second since midnight.
uint32_t ticks_at(uint32_t h) { return static_cast<uint32_t>(uint64_t{h} * 0x1800B0 / 8640000); }

// A hundredth at whose end the tick count carries into its high byte.
uint32_t hundredth_before_a_carry() {
  // The count rises by about 0.18 a hundredth, so it never skips a value and the search is sure to
  // meet a step from 0xFF to 0x00.
  for (uint32_t h = 0;; ++h)
    if ((ticks_at(h) & 0xFF) == 0xFF && (ticks_at(h + 1) & 0xFF) == 0) return h;
}

TEST_F(MachineTest, PeekWordReadsTheTickCountInOneAccess) {
  uint32_t h = hundredth_before_a_carry();
  // Each reading of the clock moves it a hundredth on: two byte reads would
  // give the low byte of one tick and the high byte of the next.
  clock->set_auto_advance_us(10000);
  // h is split into clock fields: 360000 hundredths make an hour and 6000 a minute.
  clock->set(2026, 3, 14, static_cast<int>(h / 360000), static_cast<int>(h / 6000 % 60),
             static_cast<int>(h / 100 % 60), static_cast<int>(h % 100));
  EXPECT_EQ(kv::peek_word(make_far_pointer(0x0040, 0x006C)), ticks_at(h) & 0xFFFF);
}

TEST_F(MachineTest, CopyFarBytesCopiesExactlyTheCount) {
  write_bytes(*machine, 0x50000, "abcdef");
  write_bytes(*machine, 0x60000, "------");
  kv::copy_far_bytes(4, make_far_pointer(0x5000, 0), make_far_pointer(0x6000, 0));
  EXPECT_EQ(read_bytes(*machine, 0x60000, 6), "abcd--");
  kv::copy_far_bytes(0, make_far_pointer(0x5000, 0), make_far_pointer(0x6000, 4));
  EXPECT_EQ(read_bytes(*machine, 0x60000, 6), "abcd--");
}

TEST_F(MachineTest, OverlappingCopyUpwardsSmearsTheFirstBytes) {
  write_bytes(*machine, 0x50000, "AB------");
  // The source runs into bytes already written: A and B land at offsets 2 and 3, are read again
  // from there and go on to 4 and 5, and so on.
  kv::copy_far_bytes(6, make_far_pointer(0x5000, 0), make_far_pointer(0x5000, 2));
  EXPECT_EQ(read_bytes(*machine, 0x50000, 8), "ABABABAB");
  write_bytes(*machine, 0x50000, "--abcdef");
  kv::copy_far_bytes_2(6, make_far_pointer(0x5000, 2), make_far_pointer(0x5000, 0));
  EXPECT_EQ(read_bytes(*machine, 0x50000, 8), "abcdefef") << "downwards a move is exact";
}

TEST_F(MachineTest, CopyOffsetsWrapWithinTheirSegment) {
  write_bytes(*machine, 0x1FFFE, "xy");
  write_bytes(*machine, 0x10000, "z");
  // The first two bytes come from linear 0x1FFFE and 0x1FFFF, the third from 0x10000, where the
  // offset has wrapped to 0.
  kv::copy_far_bytes(3, make_far_pointer(0x1000, 0xFFFE), make_far_pointer(0x7000, 0));
  EXPECT_EQ(read_bytes(*machine, 0x70000, 3), "xyz");
}

}  // namespace
