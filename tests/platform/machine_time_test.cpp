// Time services on the fake clock: the BIOS tick count and midnight flag
// (int 1Ah and 0040:006C), the real-time clock, and DOS date and time.

#include <gtest/gtest.h>

#include <memory>

#include "machine_test_support.h"
#include "platform/bios_data.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::call;
using kvtest::MachineTest;
using kvtest::with_ax;

uint32_t tick_count(const pc::Registers& r) { return (static_cast<uint32_t>(r.cx) << 16) | r.dx; }

struct TickCase {
  int hour, minute, second, hundredths;
  uint32_t ticks;
};

TEST_F(MachineTest, TickCountIsTheTimeOfDayIn1800B0hTicksADay) {
  const TickCase cases[] = {
      {0, 0, 0, 0, 0},
      {0, 0, 1, 0, 18},
      {1, 0, 0, 0, 65543},
      {12, 0, 0, 0, 786520},
      {23, 59, 59, 99, 0x1800AF},  // the last tick before the count would reach 1800B0h
  };
  for (const auto& c : cases) {
    clock->set(2026, 3, 14, c.hour, c.minute, c.second, c.hundredths);
    pc::Registers r = call(*machine, 0x1A, with_ax(0x0000));
    EXPECT_EQ(tick_count(r), c.ticks) << c.hour << ":" << c.minute << ":" << c.second << "."
                                      << c.hundredths;
    EXPECT_EQ(r.al(), 0) << "no midnight passed";
    EXPECT_EQ(machine->memory.read32(pc::bda::kTicks), c.ticks);
  }
}

TEST_F(MachineTest, MidnightFlagIsSetOncePassedAndClearedByTheRead) {
  clock->set(2026, 3, 14, 23, 59, 59, 90);
  EXPECT_EQ(call(*machine, 0x1A, with_ax(0x0000)).al(), 0);
  clock->advance_ms(200);
  // A program polling the data area sees the count start again and the flag.
  EXPECT_LE(machine->memory.read32(pc::bda::kTicks), 2u);
  EXPECT_EQ(machine->memory.read8(pc::bda::kMidnight), 1);
  pc::Registers r = call(*machine, 0x1A, with_ax(0x0000));
  EXPECT_NE(r.al(), 0);
  EXPECT_LE(tick_count(r), 2u) << "the count after midnight comes with the flag";
  EXPECT_EQ(call(*machine, 0x1A, with_ax(0x0000)).al(), 0) << "reading clears it";
  r = call(*machine, 0x21, with_ax(0x2A00));
  EXPECT_EQ(r.cx, 2026);
  EXPECT_EQ(r.dh(), 3);
  EXPECT_EQ(r.dl(), 15);
  EXPECT_EQ(r.al(), 0) << "Sunday";
}

TEST_F(MachineTest, PuttingTheClockBackIsNoMidnight) {
  clock->set(2026, 3, 14, 18, 0, 0);
  call(*machine, 0x1A, with_ax(0x0000));
  clock->set(2026, 3, 14, 9, 0, 0);  // the user set the time back
  EXPECT_EQ(call(*machine, 0x1A, with_ax(0x0000)).al(), 0);
  clock->set(2026, 3, 13, 23, 0, 0);  // and the date
  EXPECT_EQ(call(*machine, 0x1A, with_ax(0x0000)).al(), 0);

  // A new clock is no passing of midnight either.
  machine->set_clock(std::make_unique<pc::FakeClock>(2026, 3, 14, 0, 0, 1));
  EXPECT_EQ(call(*machine, 0x1A, with_ax(0x0000)).al(), 0);
}

TEST_F(MachineTest, RealTimeClockAnswersInBcd) {
  clock->set(2026, 3, 14, 9, 5, 42);
  pc::Registers t = call(*machine, 0x1A, with_ax(0x0200));
  EXPECT_FALSE(t.carry);
  EXPECT_EQ(t.cx, 0x0905);
  EXPECT_EQ(t.dh(), 0x42);
  pc::Registers d = call(*machine, 0x1A, with_ax(0x0400));
  EXPECT_EQ(d.cx, 0x2026);
  EXPECT_EQ(d.dx, 0x0314);
}

struct DateCase {
  int year, month, day;
  uint8_t weekday;  // 0 Sunday
};

TEST_F(MachineTest, DosDateAndTimeComeFromTheClock) {
  const DateCase dates[] = {
      {1980, 1, 1, 2}, {2000, 2, 29, 2}, {2025, 12, 31, 3}, {2026, 3, 14, 6}, {2107, 12, 31, 6},
  };
  for (const auto& c : dates) {
    clock->set(c.year, c.month, c.day, 8, 15, 30, 47);
    pc::Registers d = call(*machine, 0x21, with_ax(0x2A00));
    SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(d.cx, c.year);
    EXPECT_EQ(d.dh(), c.month);
    EXPECT_EQ(d.dl(), c.day);
    EXPECT_EQ(d.al(), c.weekday);
    pc::Registers t = call(*machine, 0x21, with_ax(0x2C00));
    EXPECT_EQ(t.ch(), 8);
    EXPECT_EQ(t.cl(), 15);
    EXPECT_EQ(t.dh(), 30);
    EXPECT_EQ(t.dl(), 47);
  }
  // The hundredths move with the clock.
  clock->advance_ms(130);
  EXPECT_EQ(call(*machine, 0x21, with_ax(0x2C00)).dl(), 60);
}

}  // namespace
