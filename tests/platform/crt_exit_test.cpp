// The run-time's exit routines: what a program registers with atexit runs
// when it ends through dos::terminate, before its files are flushed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"

namespace {

// The routines registered here capture nothing, so they reach the test's data through these two
// variables. Both outlive a test, and SetUp therefore resets them.
std::vector<std::string> ran;
crt::Stream* log_stream = nullptr;

class ExitRoutines : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ran.clear();
    log_stream = nullptr;
  }
  // dos::terminate ends by throwing, and the exception carries the code the program finally ends
  // with. A result of -1 means that it returned instead.
  int end_program(int code) {
    try {
      dos::terminate(code);
    } catch (const pc::ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }
};

TEST_F(ExitRoutines, RunLastRegisteredFirstAndOnlyOnce) {
  ASSERT_EQ(crt::atexit([] { ran.push_back("first"); }), 0);
  ASSERT_EQ(crt::atexit([] { ran.push_back("second"); }), 0);
  EXPECT_EQ(end_program(3), 3);
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
  end_program(0);
  EXPECT_EQ(ran.size(), 2u) << "a routine runs at the first end only";
}

TEST_F(ExitRoutines, WhatARoutineWritesToAStreamIsFlushedBeforeTheEnd) {
  log_stream = crt::fopen("C:\\EXIT.LOG", "w");
  ASSERT_NE(log_stream, nullptr);
  // The test never closes the stream, so the text can reach the file only through the flush at the
  // end.
  crt::atexit([] { crt::fputs("bye\n", log_stream); });
  end_program(0);
  EXPECT_EQ(drive_c.read("EXIT.LOG"), "bye\r\n");
}

TEST_F(ExitRoutines, ARoutineThatEndsTheProgramItselfDoesNotRunAgain) {
  crt::atexit([] { ran.push_back("outer"); });
  crt::atexit([] {
    ran.push_back("ending");
    dos::terminate(7);
  });
  // The routine registered last runs first and ends the program again with 7. That nested end
  // still runs the remaining routine, and its code replaces the 0.
  EXPECT_EQ(end_program(0), 7);
  EXPECT_EQ(ran, (std::vector<std::string>{"ending", "outer"}));
}

TEST_F(ExitRoutines, TheTableHoldsThirtyTwoAndRefusesMore) {
  for (size_t i = 0; i < crt::EXIT_ROUTINE_LIMIT; ++i) ASSERT_EQ(crt::atexit([] {}), 0) << i;
  EXPECT_EQ(crt::atexit([] {}), -1);
  EXPECT_EQ(crt::atexit(nullptr), -1);
}

TEST_F(ExitRoutines, AFreshMachineStartsWithNone) {
  crt::atexit([] { ran.push_back("old machine"); });
  // Routines belong to the machine they were registered on, so a new one forgets them.
  make_machine(pc::MachineProfile{});
  end_program(0);
  EXPECT_TRUE(ran.empty());
}

}  // namespace
