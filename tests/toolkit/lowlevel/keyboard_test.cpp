/*
 * Pushes key words into the emulated keyboard and checks how they are read, classified and peeked
 * at, and how the shift flags are masked. Waiting keys are shared state, so the tests also count
 * them to tell a read from a mere look.
 */
#include "toolkit/lowlevel/keyboard.h"

#include <gtest/gtest.h>

#include "platform/bios_data.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::MachineTest;

// word has the scan code in the high byte and the character in the low byte; result is 1 for an
// extended key, and key is then normally the scan code.
struct KeyCase {
  const char* name;
  uint16_t word;
  int result, key;
};

TEST_F(MachineTest, KeyCodeTellsCharactersFromExtendedKeys) {
  // F1 (0x3B00) has no character, so its scan code 0x3B is returned with 1. Ctrl-Break and Ctrl-C
  // both become 1 with key 3. A character without a scan code, such as 0x0082, still counts as a
  // character.
  const KeyCase cases[] = {
      {"F1", 0x3B00, 1, 0x3B},
      {"a", 0x1E61, 0, 0x61},
      {"Ctrl-Break", 0x0000, 1, 3},
      {"Ctrl-C", 0x2E03, 1, 3},
      {"Esc", 0x011B, 0, 27},
      {"Enter", 0x1C0D, 0, 13},
      {"Alt-H", 0x2300, 1, 0x23},
      {"Del", 0x5300, 1, 0x53},
      {"e acute", 0x0082, 0, 0x82},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(machine->push_key(c.word));
    int key = -1;
    EXPECT_EQ(kv::get_key_code(key), c.result) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
  EXPECT_EQ(machine->keys_waiting(), 0u);
}

TEST_F(MachineTest, ShiftStateIsMasked) {
  machine->memory.write8(pc::bda::kShiftFlags, kv::SHIFT_INSERT | kv::SHIFT_CAPS_LOCK |
                                                   kv::SHIFT_LEFT_SHIFT);
  EXPECT_EQ(kv::test_shift_state(kv::KEYBOARD_SHIFT_FLAGS, kv::SHIFT_INSERT), 0x80);
  EXPECT_EQ(kv::test_shift_state(kv::KEYBOARD_SHIFT_FLAGS, kv::SHIFT_NUM_LOCK), 0);
  // 0x80, 0x40 and 0x02 together make 0xC2.
  EXPECT_EQ(kv::test_shift_state(kv::KEYBOARD_SHIFT_FLAGS, 0xFF), 0xC2);
}

// The status call looks without taking; the read takes.
TEST_F(MachineTest, StatusCallGivesTheWaitingKeyOrZero) {
  EXPECT_EQ(kv::raw_keyboard_call(kv::KEYBOARD_STATUS), 0);
  EXPECT_EQ(kv::raw_keyboard_call(kv::KEYBOARD_EXTENDED_STATUS), 0);
  machine->push_key(0x4800);
  EXPECT_EQ(kv::raw_keyboard_call(kv::KEYBOARD_STATUS), 0x4800);
  EXPECT_EQ(kv::call_bios_keyboard(kv::KEYBOARD_STATUS), 0x4800);
  EXPECT_EQ(machine->keys_waiting(), 1u);
  EXPECT_EQ(kv::call_bios_keyboard(kv::KEYBOARD_READ), 0x4800);
  EXPECT_EQ(machine->keys_waiting(), 0u);
}

}  // namespace
