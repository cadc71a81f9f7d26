/*
 * Checks the handler that critical_error_trap puts on interrupt 24h: argument 0 installs it, 1
 * removes it. While installed, it answers disk errors itself with 80h plus the error code and
 * passes device errors to the handler it replaced. The trap keeps the replaced vector between
 * calls, so the tests cover installing twice, removing twice and changing the machine in between.
 */
#include "toolkit/lowlevel/critical_error_trap.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

using kvtest::MachineTest;

constexpr uint8_t kCriticalError = 0x24;
constexpr uint8_t kDiskRead = 0x00;     // AH: a disk error while reading
constexpr uint8_t kNotDisk = 0x80;      // AH bit 7: a device, not a disk
constexpr uint8_t kDriveNotReady = 0x02;
constexpr uint8_t kWriteFault = 0x0A;

// Makes the trap's own state clean whatever an earlier test left.
class CriticalErrorTrapTest : public MachineTest {
 protected:
  // Removing is harmless when a test has already done so, since the vector is then left alone.
  void TearDown() override { kv::critical_error_trap(1); }
};

TEST_F(CriticalErrorTrapTest, DiskErrorMakesTheCallFailWith80hPlusTheCode) {
  // Keeps the answer given without the trap, to show at the end that removal brings it back.
  uint16_t without = machine->raise_critical_error(kDiskRead, 0, kDriveNotReady);
  EXPECT_NE(without, 0x82);
  kv::critical_error_trap(0);
  EXPECT_EQ(machine->raise_critical_error(kDiskRead, 0, kDriveNotReady), 0x82);
  // The error code is 0 here, yet the added 80h still makes the result different from 0.
  EXPECT_EQ(machine->raise_critical_error(0x01, 1, 0x00), 0x80) << "write-protected";
  EXPECT_EQ(machine->raise_critical_error(0x01, 1, 0x0C), 0x8C) << "general failure";
  kv::critical_error_trap(1);
  EXPECT_EQ(machine->raise_critical_error(kDiskRead, 0, kDriveNotReady), without);
}

TEST_F(CriticalErrorTrapTest, OtherErrorsGoOnToTheReplacedHandler) {
  int calls = 0;
  // Has to be set before the trap goes in, because the trap passes errors on to the vector it
  // finds at that moment.
  machine->set_vector(kCriticalError, machine->register_host_handler([&](pc::Registers& r) {
    ++calls;
    r.set_al(0);  // ignore: the failing call pretends to succeed
  }));
  kv::critical_error_trap(0);
  // The 0 comes from the handler above; the trap on its own would have answered 0x8A for this
  // code.
  EXPECT_EQ(machine->raise_critical_error(kNotDisk, 0, kWriteFault), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(machine->raise_critical_error(kDiskRead, 0, kWriteFault), 0x8A);
  EXPECT_EQ(calls, 1) << "a disk error never reaches the replaced handler";
}

TEST_F(CriticalErrorTrapTest, InstallingTwiceKeepsTheFirstVector) {
  pc::FarPtr original = machine->vector(kCriticalError);
  kv::critical_error_trap(0);
  pc::FarPtr trap = machine->vector(kCriticalError);
  EXPECT_NE(trap, original);
  kv::critical_error_trap(0);
  EXPECT_EQ(machine->vector(kCriticalError), trap);
  kv::critical_error_trap(1);
  EXPECT_EQ(machine->vector(kCriticalError), original)
      << "a second install must not keep the trap itself as the vector to restore";
}

TEST_F(CriticalErrorTrapTest, RemovingWhenNotInstalledLeavesTheVectorAlone) {
  pc::FarPtr program_handler = machine->register_host_handler([](pc::Registers&) {});
  machine->set_vector(kCriticalError, program_handler);
  kv::critical_error_trap(1);  // never installed: kept vector is still zero
  EXPECT_EQ(machine->vector(kCriticalError), program_handler);

  kv::critical_error_trap(0);
  kv::critical_error_trap(1);
  EXPECT_EQ(machine->vector(kCriticalError), program_handler);
  pc::FarPtr later = machine->register_host_handler([](pc::Registers&) {});
  // A handler set after the removal must survive a second removal, which would bring
  // program_handler back if the kept vector were still in use.
  machine->set_vector(kCriticalError, later);
  kv::critical_error_trap(1);  // removed twice
  EXPECT_EQ(machine->vector(kCriticalError), later);
}

TEST_F(CriticalErrorTrapTest, AFreshMachineStartsWithoutTheTrap) {
  kv::critical_error_trap(0);
  // The trap is still installed on the old machine here. If that state carried over, the next
  // install would count as a second one and leave the new machine's vector unchanged.
  make_machine(pc::MachineProfile{});
  pc::FarPtr original = machine->vector(kCriticalError);
  kv::critical_error_trap(0);
  EXPECT_NE(machine->vector(kCriticalError), original);
  EXPECT_EQ(machine->raise_critical_error(kDiskRead, 0, kDriveNotReady), 0x82);
  kv::critical_error_trap(1);
  EXPECT_EQ(machine->vector(kCriticalError), original);
}

}  // namespace
