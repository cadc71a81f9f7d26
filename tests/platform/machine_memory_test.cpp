// The real-mode address space: far pointers, the wrap at 1 MiB, and the
// refresh of the tick count that a read of it triggers.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/bios_data.h"
#include "platform/memory.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::MachineTest;

struct FarCase {
  uint16_t segment, offset;
  uint32_t linear;
};

TEST(FarPointer, SegmentTimesSixteenPlusOffsetWrappingAtOneMebibyte) {
  const FarCase cases[] = {
      {0x0040, 0x0010, 0x00410},
      {0x0000, 0x0410, 0x00410},  // another name for the same byte
      {0x0041, 0x0000, 0x00410},
      {0xB800, 0x0F9E, 0xB8F9E},
      {0xF000, 0xFFFE, 0xFFFFE},
      {0xFFFF, 0x000F, 0xFFFFF},
      {0xFFFF, 0x0010, 0x00000},  // past the top: an 8086 wraps to 0
      {0xFFFF, 0xFFFF, 0x0FFEF},
  };
  for (const auto& c : cases) {
    pc::FarPtr p = pc::make_far(c.segment, c.offset);
    SCOPED_TRACE(::testing::Message() << std::hex << c.segment << ":" << c.offset);
    EXPECT_EQ(pc::far_segment(p), c.segment);
    EXPECT_EQ(pc::far_offset(p), c.offset);
    EXPECT_EQ(pc::linear_address(p), c.linear);
  }
}

TEST(Memory, WordsAndDoubleWordsWrapAtTheTop) {
  auto m = std::make_unique<pc::Memory>();
  m->write16(0xFFFFF, 0x1234);
  EXPECT_EQ(m->read8(0xFFFFF), 0x34);
  EXPECT_EQ(m->read8(0x00000), 0x12);
  EXPECT_EQ(m->read16(0xFFFFF), 0x1234);
  m->write32(0xFFFFE, 0xA1B2C3D4);
  EXPECT_EQ(m->read16(0xFFFFE), 0xC3D4);
  EXPECT_EQ(m->read16(0x00000), 0xA1B2);
  EXPECT_EQ(m->read32(0xFFFFE), 0xA1B2C3D4u);
  EXPECT_EQ(m->read8(0x1FFFFF), m->read8(0xFFFFF)) << "addresses above 1 MiB alias";
}

struct HookCase {
  uint32_t linear;
  int width;  // 1, 2 or 4 bytes
  int refreshes;
};

// The hook runs once per read that touches 0040:006C..0040:0070, never once
// per byte, so a multi-byte read sees one refreshed count.
TEST(Memory, TickHookRunsOnceForEachReadOfTheCountOrTheMidnightFlag) {
  const HookCase cases[] = {
      {0x46C, 1, 1}, {0x46C, 2, 1}, {0x46C, 4, 1}, {0x46E, 2, 1},
      {0x46B, 2, 1},  // the word from 046Bh ends in the count
      {0x469, 4, 1},  // so does this double word
      {0x470, 1, 1},  // the midnight flag
      {0x46B, 1, 0}, {0x471, 1, 0}, {0x471, 4, 0}, {0x468, 4, 0},
  };
  auto m = std::make_unique<pc::Memory>();
  int refreshes = 0;
  m->set_tick_read_hook([&](uint32_t) { ++refreshes; });
  for (const auto& c : cases) {
    refreshes = 0;
    if (c.width == 1) m->read8(c.linear);
    if (c.width == 2) m->read16(c.linear);
    if (c.width == 4) m->read32(c.linear);
    EXPECT_EQ(refreshes, c.refreshes) << std::hex << c.linear << " width " << c.width;
  }
}

TEST_F(MachineTest, PollingTheTickCountSeesTheClockMove) {
  uint32_t before = machine->memory.read32(pc::bda::kTicks);
  clock->advance_ms(1000);
  uint32_t after = machine->memory.read32(pc::bda::kTicks);
  EXPECT_GE(after - before, 18u) << "18.2 ticks a second";
  EXPECT_LE(after - before, 19u);
}

// The tick count as the clock gives it at hundredths of a second `h` since
// midnight.
uint32_t ticks_at(uint32_t h) { return static_cast<uint32_t>(uint64_t{h} * 0x1800B0 / 8640000); }

// A hundredth at whose end the tick count carries into its second byte.
uint32_t hundredth_before_a_carry() {
  for (uint32_t h = 0;; ++h)
    if ((ticks_at(h) & 0xFF) == 0xFF && (ticks_at(h + 1) & 0xFF) == 0) return h;
}

TEST_F(MachineTest, AWordReadOfTheTickCountNeverMixesTwoTicks) {
  uint32_t h = hundredth_before_a_carry();
  // Every reading of the clock moves it on by a hundredth, so a read that
  // refreshed the count for each byte would see the next tick's high byte.
  clock->set_auto_advance_us(10000);
  clock->set(2026, 3, 14, static_cast<int>(h / 360000), static_cast<int>(h / 6000 % 60),
             static_cast<int>(h / 100 % 60), static_cast<int>(h % 100));
  EXPECT_EQ(machine->memory.read16(pc::bda::kTicks), ticks_at(h) & 0xFFFF);
}

}  // namespace
