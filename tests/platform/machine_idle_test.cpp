// The idle wait: how long a program that waits sleeps, when it ends
// because input has ended for good, and what counts as drawing.

#include <gtest/gtest.h>

#include <functional>

#include "machine_test_support.h"
#include "platform/bios_data.h"
#include "platform/dos.h"
#include "platform/graphics_kit.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::call;
using kvtest::MachineTest;
using kvtest::with_ax;

constexpr uint16_t kIdleCall = 0x1680;

// Milliseconds one idle call slept on the fake clock, started at
// 12:00:00 and `hundredths`.
int64_t idle_sleep_ms(pc::Machine& m, pc::FakeClock& clock, int hundredths) {
  clock.set(2026, 1, 1, 12, 0, 0, hundredths);
  uint64_t before = clock.monotonic_us();
  call(m, 0x2F, with_ax(kIdleCall));
  return static_cast<int64_t>(clock.monotonic_us() - before) / 1000;
}

struct SleepCase {
  const char* what;
  std::function<void(pc::Machine&)> arrange;
  int hundredths;  // of the clock when the call is made
  int64_t at_least_ms, at_most_ms;
};

TEST_F(MachineTest, AnIdleProgramSleepsUntilTheNextThingThatCanHappen) {
  const SleepCase cases[] = {
      {"nothing to time: the clock's next second", [](pc::Machine&) {}, 30, 700, 712},
      {"the same from just after a second", [](pc::Machine&) {}, 0, 1000, 1012},
      {"the tick count watched: the next tick",
       [](pc::Machine& m) { (void)m.memory.read16(pc::bda::kTicks); }, 30, 1, 56},
      {"a button held: the next tick (for its repeat)", [](pc::Machine& m) { m.mouse.host_button(0, true); }, 30,
       1, 56},
  };
  console->close_when_empty = false;
  for (const SleepCase& c : cases) {
    SCOPED_TRACE(c.what);
    machine->set_mouse_present(true);
    c.arrange(*machine);
    int64_t slept = idle_sleep_ms(*machine, *clock, c.hundredths);
    EXPECT_GE(slept, c.at_least_ms);
    EXPECT_LE(slept, c.at_most_ms);
    machine->mouse.host_button(0, false);
  }
}

TEST_F(MachineTest, AKeyEndsTheIdleSleepAtOnce) {
  console->close_when_empty = false;
  clock->set(2026, 1, 1, 12, 0, 0, 0);
  console->key(0x1E61, clock->monotonic_us() + 50'000);
  uint64_t before = clock->monotonic_us();
  call(*machine, 0x2F, with_ax(kIdleCall));
  EXPECT_LE(clock->monotonic_us() - before, 52'000u);
  EXPECT_EQ(machine->keys_waiting(), 1u);
}

TEST_F(MachineTest, WithInputEndedTheIdleCallEndsTheProgramUnlessItTimesSomething) {
  // Nothing scripted: input has ended for good.
  EXPECT_THROW(call(*machine, 0x2F, with_ax(kIdleCall)), pc::InputClosed);
  machine->push_key(0x1E61);
  EXPECT_NO_THROW(call(*machine, 0x2F, with_ax(kIdleCall))) << "a key still waits to be read";
  machine->flush_keys();
  // A pause timed by the tick count (a beep) goes on.
  (void)machine->memory.read16(pc::bda::kTicks);
  uint64_t before = clock->monotonic_us();
  EXPECT_NO_THROW(call(*machine, 0x2F, with_ax(kIdleCall)));
  EXPECT_GT(clock->monotonic_us(), before) << "and sleeps on the clock";
}

TEST_F(MachineTest, WithInputEndedOnlyAKeyCheckThatKeepsAskingEndsTheProgram) {
  auto check = [&] { return call(*machine, 0x16, with_ax(0x0100)); };
  // Emptying the keyboard asks once: nothing ends.
  for (int flush = 0; flush < 10; ++flush) EXPECT_NO_THROW(check());
  // A long job that does DOS work between its checks for Esc goes on.
  for (int record = 0; record < 2000; ++record) {
    std::string directory;
    dos::current_directory(0, directory);
    ASSERT_NO_THROW(check()) << record;
  }
  // A loop that only asks waits for a key that cannot come.
  int checks = 0;
  EXPECT_THROW(
      while (checks < 100000) {
        check();
        ++checks;
      },
      pc::InputClosed);
  EXPECT_LT(checks, 100000);
}

struct DrawCase {
  const char* what;
  std::function<void(pc::Machine&)> act;
  bool draws;
};

// A program at work that waits for no key has what it drew shown every
// tenth of a second or so of its work, at its next DOS or BIOS call; a
// screen that did not change, and work that ends sooner, cost no present.
TEST_F(MachineTest, AScreenDrawnDuringLongWorkIsShownWithoutAKeyWait) {
  const struct {
    const char* what;
    bool draws;
    int step_ms;  // of work before each of five file writes
    int presents;
  } cases[] = {
      {"drawn, then 5 x 30 ms of file work", true, 30, 1},
      {"drawn, then 5 x 15 ms of file work", true, 15, 0},
      {"nothing drawn, 5 x 30 ms of file work", false, 30, 0},
      {"drawn, then 5 x 110 ms of file work: shown once, then unchanged", true, 110, 1},
  };
  console->close_when_empty = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A key wait ends just before the work starts.
    machine->push_key(0x1E61);
    call(*machine, 0x2F, with_ax(kIdleCall));
    (void)machine->pop_key();
    const int before = console->presents();
    if (c.draws) call(*machine, 0x10, with_ax(0x0E41));  // a character by teletype
    dos::Handle h = -1;
    ASSERT_EQ(dos::create_file("C:\\WORK.TMP", 0, h), dos::kOk);
    for (int i = 0; i < 5; ++i) {
      clock->advance_ms(c.step_ms);
      uint32_t done = 0;
      ASSERT_EQ(dos::write_file(h, "data", 4, done), dos::kOk);
    }
    dos::close_file(h);
    EXPECT_EQ(console->presents() - before, c.presents);
  }
}

TEST_F(MachineTest, TheDisplayGenerationMovesWithEverythingTheScreenShows) {
  const DrawCase cases[] = {
      {"a character in video memory", [](pc::Machine& m) { m.memory.write8(0xB8000, 'A'); }, true},
      {"an attribute in monochrome memory", [](pc::Machine& m) { m.memory.write8(0xB0001, 0x70); }, true},
      {"the cursor moved by the BIOS",
       [](pc::Machine& m) {
         pc::Registers r;
         r.ax = 0x0200;
         r.dx = 0x0505;
         m.interrupt(0x10, r);
       },
       true},
      {"the cursor shape", [](pc::Machine& m) { m.memory.write8(pc::bda::kCursorStartLine, 0x20); }, true},
      {"the mode control port", [](pc::Machine& m) { m.out8(0x3D8, 0x21); }, true},
      {"the graphics kit's picture", [](pc::Machine& m) { ++m.graphics.generation; }, true},
      {"the tick count refreshed", [](pc::Machine& m) { m.update_ticks(); }, false},
      {"a key put into the ring", [](pc::Machine& m) { m.push_key(0x1E61); }, false},
      {"conventional memory", [](pc::Machine& m) { m.memory.write16(0x10000, 0x1234); }, false},
      {"the time read", [](pc::Machine& m) { (void)m.memory.read32(pc::bda::kTicks); }, false},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t before = machine->display_generation();
    c.act(*machine);
    EXPECT_EQ(machine->display_generation() != before, c.draws);
  }
}

}  // namespace
