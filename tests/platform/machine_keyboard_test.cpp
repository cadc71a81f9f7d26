#include <gtest/gtest.h>

#include "platform/bios_data.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::MachineTest;

TEST_F(MachineTest, KeyboardRingHoldsFifteenKeysInOrder) {
  for (uint16_t k = 1; k <= 15; ++k) EXPECT_TRUE(machine->push_key(k)) << k;
  EXPECT_FALSE(machine->push_key(16)) << "one entry of the ring stays free";
  for (uint16_t k = 1; k <= 15; ++k) EXPECT_EQ(machine->pop_key(), k);
  EXPECT_FALSE(machine->pop_key());
}

}  // namespace
