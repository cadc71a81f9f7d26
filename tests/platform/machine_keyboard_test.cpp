// The BIOS keyboard ring in the data area and the keyboard services of
// int 16h.

#include <gtest/gtest.h>

#include "machine_test_support.h"
#include "platform/bios_data.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::call;
using kvtest::MachineTest;
using kvtest::with_ax;

TEST_F(MachineTest, KeyboardRingHoldsFifteenKeysInOrder) {
  for (uint16_t k = 1; k <= 15; ++k) EXPECT_TRUE(machine->push_key(k)) << k;
  EXPECT_FALSE(machine->push_key(16)) << "one entry of the ring stays free";
  for (uint16_t k = 1; k <= 15; ++k) EXPECT_EQ(machine->pop_key(), k);
  EXPECT_FALSE(machine->pop_key());
}

// Head and tail run round the ring: after the last entry (003Ch) comes the
// first (001Eh), never 003Eh, and the count stays right across the seam.
TEST_F(MachineTest, KeyboardRingWrapsAtItsEndWord) {
  uint16_t next_in = 100, next_out = 100;
  for (int round = 0; round < 40; ++round) {
    ASSERT_TRUE(machine->push_key(next_in++));
    ASSERT_TRUE(machine->push_key(next_in++));
    EXPECT_EQ(machine->keys_waiting(), 2u) << "round " << round;
    for (uint32_t at : {pc::bda::kKeyboardHead, pc::bda::kKeyboardTail}) {
      uint16_t offset = machine->memory.read16(at);
      EXPECT_GE(offset, 0x1E);
      EXPECT_LT(offset, 0x3E);
      EXPECT_EQ(offset % 2, 0);
    }
    EXPECT_EQ(machine->pop_key(), next_out++);
    EXPECT_EQ(machine->keys_waiting(), 1u);
    EXPECT_EQ(machine->pop_key(), next_out++);
  }
  // Fill it across the seam: still fifteen.
  int pushed = 0;
  while (machine->push_key(static_cast<uint16_t>(pushed))) ++pushed;
  EXPECT_EQ(pushed, 15);
  EXPECT_EQ(machine->keys_waiting(), 15u);
  machine->flush_keys();
  EXPECT_EQ(machine->keys_waiting(), 0u);
  EXPECT_FALSE(machine->peek_key());
}

TEST_F(MachineTest, KeyboardRingFollowsItsStartAndEndWords) {
  // A program that moves the ring: entries 0100h..0106h of segment 0040h.
  machine->memory.write16(pc::bda::kKeyboardStart, 0x0100);
  machine->memory.write16(pc::bda::kKeyboardEnd, 0x0108);
  machine->memory.write16(pc::bda::kKeyboardHead, 0x0100);
  machine->memory.write16(pc::bda::kKeyboardTail, 0x0100);
  EXPECT_TRUE(machine->push_key(0x1E61));
  EXPECT_TRUE(machine->push_key(0x3062));
  EXPECT_TRUE(machine->push_key(0x2E63));
  EXPECT_FALSE(machine->push_key(0x2064)) << "four entries, one stays free";
  EXPECT_EQ(machine->memory.read16(0x500), 0x1E61);
  EXPECT_EQ(machine->pop_key(), 0x1E61);
  EXPECT_TRUE(machine->push_key(0x2064));
  EXPECT_EQ(machine->memory.read16(pc::bda::kKeyboardTail), 0x0100) << "wrapped to the start";
  EXPECT_EQ(machine->keys_waiting(), 3u);
}

TEST_F(MachineTest, KeyboardServicesReadPeekShiftAndStuff) {
  // Status with nothing waiting: zero flag and AX 0.
  pc::Registers r = call(*machine, 0x16, with_ax(0x0100));
  EXPECT_TRUE(r.zero);
  EXPECT_EQ(r.ax, 0);

  machine->push_key(0x3B00);  // F1
  r = call(*machine, 0x16, with_ax(0x0100));
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.ax, 0x3B00);
  EXPECT_EQ(machine->keys_waiting(), 1u) << "status leaves the key waiting";
  EXPECT_EQ(call(*machine, 0x16, with_ax(0x0000)).ax, 0x3B00);
  EXPECT_EQ(machine->keys_waiting(), 0u);

  machine->memory.write8(pc::bda::kShiftFlags, 0x42);  // Caps Lock, left Shift
  EXPECT_EQ(call(*machine, 0x16, with_ax(0x0200)).al(), 0x42);

  // Function 05h types a key word into the ring; AL 1 when it is full.
  pc::Registers stuff = with_ax(0x0500);
  stuff.cx = 0x1C0D;
  EXPECT_EQ(call(*machine, 0x16, stuff).al(), 0);
  EXPECT_EQ(machine->peek_key(), 0x1C0D);
  for (int i = 0; i < 14; ++i) machine->push_key(0x3920);
  EXPECT_EQ(call(*machine, 0x16, stuff).al(), 1);
  EXPECT_EQ(machine->keys_waiting(), 15u);
}

TEST_F(MachineTest, BlockingKeyReadEndsWhenInputHasEnded) {
  EXPECT_THROW(call(*machine, 0x16, with_ax(0x0000)), pc::InputClosed);
  console->key(0x011B, clock->monotonic_us() + 200000);  // Esc in 0.2 s
  EXPECT_EQ(call(*machine, 0x16, with_ax(0x0000)).ax, 0x011B) << "the read waits for it";
}

}  // namespace
