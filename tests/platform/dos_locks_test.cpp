// Region locks of function 5Ch: two handles of one file take turns, a
// closed handle gives its locks up, and the register call reaches them.

#include <gtest/gtest.h>

#include "dos_test_support.h"
#include "platform/dos.h"

namespace {

using kvtest::DosTest;

// A region is a start and a length, so (2, 4) covers bytes 2 to 5, and byte 5 collides while 0-1
// and 6 onward are free. Both handles belong to one process; plain POSIX record locks belong to
// the process and would not keep them apart.
TEST_F(DosTest, ALockedRegionKeepsOutOtherHandlesUntilItIsUnlocked) {
  drive_c.write("shared.dat", "0123456789");
  dos::Handle first = open("SHARED.DAT", dos::kOpenReadWrite);
  dos::Handle second = open("SHARED.DAT", dos::kOpenReadWrite);

  ASSERT_EQ(dos::lock_region(first, 2, 4), dos::kOk);
  EXPECT_EQ(dos::lock_region(second, 5, 1), dos::kLockViolation) << "overlaps bytes 2-5";
  EXPECT_EQ(dos::lock_region(second, 0, 2), dos::kOk) << "bytes 0-1 are free";
  EXPECT_EQ(dos::lock_region(second, 6, 100), dos::kOk) << "a region may run past the end";

  // Locks keep out locks only: the data stays readable and writable.
  EXPECT_EQ(write(second, "ab"), 2u);
  // The region is unlocked with the same start and length it was locked with.
  ASSERT_EQ(dos::unlock_region(first, 2, 4), dos::kOk);
  EXPECT_EQ(dos::lock_region(second, 2, 4), dos::kOk);
  EXPECT_EQ(dos::lock_region(first, 3, 1), dos::kLockViolation);
  dos::close_file(first);
  dos::close_file(second);
}

// The offset is the largest a signed 32-bit number holds, far past this one-byte file: locks need
// no data beneath them.
TEST_F(DosTest, ClosingAHandleGivesUpItsLocks) {
  drive_c.write("shared.dat", "x");
  dos::Handle first = open("SHARED.DAT", dos::kOpenReadWrite);
  dos::Handle second = open("SHARED.DAT", dos::kOpenReadWrite);
  ASSERT_EQ(dos::lock_region(first, 0x7FFFFFFF, 1), dos::kOk);
  EXPECT_EQ(dos::lock_region(second, 0x7FFFFFFF, 1), dos::kLockViolation);
  dos::close_file(first);
  EXPECT_EQ(dos::lock_region(second, 0x7FFFFFFF, 1), dos::kOk);
  dos::close_file(second);
  EXPECT_EQ(dos::lock_region(second, 0, 1), dos::kInvalidHandle);
}

TEST_F(DosTest, TheRegisterCallLocksAndUnlocks) {
  drive_c.write("shared.dat", "x");
  dos::Handle first = open("SHARED.DAT", dos::kOpenReadWrite);
  dos::Handle second = open("SHARED.DAT", dos::kOpenReadWrite);
  // Makes one call with fresh registers and returns AX only when carry is set, so 0 stands for
  // success. CX:DX is the offset, with 1 in the high word giving 10000h, and SI:DI is the length.
  // AL 0 locks and 1 unlocks; 2 is neither.
  auto call = [&](uint8_t al, dos::Handle h) {
    pc::Registers r;
    r.ax = static_cast<uint16_t>(0x5C00 | al);
    r.bx = static_cast<uint16_t>(h);
    r.cx = 0x0001;  // offset 10000h
    r.dx = 0x0000;
    r.si = 0x0000;  // length 10h
    r.di = 0x0010;
    EXPECT_TRUE(machine->interrupt(0x21, r));
    return r.carry ? r.ax : uint16_t{0};
  };
  EXPECT_EQ(call(0x00, first), 0);
  EXPECT_EQ(call(0x00, second), dos::kLockViolation);
  EXPECT_EQ(call(0x01, first), 0);
  EXPECT_EQ(call(0x00, second), 0);
  EXPECT_EQ(call(0x02, second), dos::kInvalidFunction);
  dos::close_file(first);
  dos::close_file(second);
}

}  // namespace
