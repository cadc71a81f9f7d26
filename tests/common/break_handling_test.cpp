// Ctrl-Break and Ctrl-C while a program of the system runs: the modes and
// the state they must fit, the vectors and the DOS BREAK flag, the bytes
// handed on to the next start, and the break left as found on every way
// out but the deliberate hand-over.

#include <gtest/gtest.h>

#include "common/break_handling.h"
#include "frame_fixture.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/session.h"
#include "toolkit/lowlevel/interrupts.h"

namespace {

using kv::BREAK_MODE_DISABLE;
using kv::BREAK_MODE_RESTORE;
using kv::BREAK_MODE_RESTORE_CTRL_C;

class BreakHandling : public kvtest::FrameTest {
 protected:
  // Compares the Ctrl-Break vector (0x1B) and the DOS Ctrl-C vector (0x23) with the machine's
  // defaults; the DOS BREAK flag is not part of it and is checked separately.
  bool vectors_as_found() const {
    return machine->vector(0x1B) == machine->default_vector(0x1B) &&
           machine->vector(0x23) == machine->default_vector(0x23);
  }
};

// A sequence of requests and the result each must give.
struct BreakStep {
  int mode;
  // 0 when the request was accepted, -1 when it did not fit the state.
  int result;
  // 0 while the break is disabled, 1 otherwise.
  int state_after;
};

TEST_F(BreakHandling, EachRequestMustFitTheCurrentState) {
  // A disable fits only state 1 and a restore of either kind only state 0. Both kinds of restore
  // lead back to 1, so a second one is refused. The last sequence shows that an unknown mode, 7 or
  // -1, returns 0 and leaves the state alone.
  const std::vector<std::vector<BreakStep>> sequences = {
      {{BREAK_MODE_DISABLE, 0, 0}, {BREAK_MODE_DISABLE, -1, 0}, {BREAK_MODE_RESTORE, 0, 1}},
      {{BREAK_MODE_RESTORE, -1, 1}, {BREAK_MODE_RESTORE_CTRL_C, -1, 1}},
      {{BREAK_MODE_DISABLE, 0, 0}, {BREAK_MODE_RESTORE, 0, 1}, {BREAK_MODE_RESTORE, -1, 1}},
      {{BREAK_MODE_DISABLE, 0, 0}, {BREAK_MODE_RESTORE_CTRL_C, 0, 1}, {BREAK_MODE_RESTORE_CTRL_C, -1, 1}},
      {{7, 0, 1}, {-1, 0, 1}},
  };
  for (size_t s = 0; s < sequences.size(); ++s) {
    // A fresh machine for each sequence, so that the second one can begin with a restore and
    // expect it to be refused.
    use_profile(pc::MachineProfile{});
    for (size_t i = 0; i < sequences[s].size(); ++i) {
      const BreakStep& step = sequences[s][i];
      EXPECT_EQ(kv::set_break_handling(step.mode), step.result) << "sequence " << s << " step " << i;
      EXPECT_EQ(kv::break_state(), step.state_after) << "sequence " << s << " step " << i;
    }
  }
}

TEST_F(BreakHandling, DisableTakesBothVectorsAndTheDosBreakFlagAndRestoreGivesThemBack) {
  // Set before the disable, because the restore gives back the value found at that moment.
  machine->dos_break = true;
  ASSERT_EQ(kv::set_break_handling(BREAK_MODE_DISABLE), 0);
  EXPECT_NE(machine->vector(0x1B), machine->default_vector(0x1B));
  EXPECT_NE(machine->vector(0x23), machine->default_vector(0x23));
  EXPECT_FALSE(machine->dos_break) << "BREAK is off while the program runs";
  ASSERT_EQ(kv::set_break_handling(BREAK_MODE_RESTORE), 0);
  EXPECT_TRUE(vectors_as_found());
  EXPECT_TRUE(machine->dos_break) << "it was on, so it is on again";
}

TEST_F(BreakHandling, ABreakFlagFoundOffStaysOff) {
  machine->dos_break = false;
  kv::set_break_handling(BREAK_MODE_DISABLE);
  kv::set_break_handling(BREAK_MODE_RESTORE);
  EXPECT_FALSE(machine->dos_break);
}

TEST_F(BreakHandling, ASecondRestoreChangesNothing) {
  kv::set_break_handling(BREAK_MODE_DISABLE);
  kv::set_break_handling(BREAK_MODE_RESTORE);
  // A handler of someone else, installed after the first restore. A refused restore must not write
  // the saved vector or flag over it.
  const pc::FarPtr other = machine->register_host_handler([](pc::Registers&) {});
  machine->set_vector(0x23, other);
  machine->dos_break = false;
  EXPECT_EQ(kv::set_break_handling(BREAK_MODE_RESTORE), -1);
  EXPECT_EQ(machine->vector(0x23), other);
  EXPECT_FALSE(machine->dos_break);
}

TEST_F(BreakHandling, RestoreCtrlCLeavesCtrlBreakOffForWhatRunsNext) {
  machine->dos_break = true;
  kv::set_break_handling(BREAK_MODE_DISABLE);
  // Gives back vector 0x23 alone: 0x1B stays taken and the BREAK flag stays off, although
  // break_state() is 1 again afterwards.
  ASSERT_EQ(kv::set_break_handling(BREAK_MODE_RESTORE_CTRL_C), 0);
  EXPECT_EQ(machine->vector(0x23), machine->default_vector(0x23));
  EXPECT_NE(machine->vector(0x1B), machine->default_vector(0x1B));
  EXPECT_FALSE(machine->dos_break);
  pc::Session session;
  // The captured session is what carries the ignored break on to the next command.
  pc::capture_session(*machine, session, pc::SessionParts::All, false);
  EXPECT_TRUE(session.break_disabled) << "the interpreter starts the next command with the break ignored";
}

TEST_F(BreakHandling, AFullRestoreLeavesTheBreakOnForTheInterpreter) {
  kv::set_break_handling(BREAK_MODE_DISABLE);
  kv::set_break_handling(BREAK_MODE_RESTORE);
  pc::Session session;
  pc::capture_session(*machine, session, pc::SessionParts::All, false);
  EXPECT_FALSE(session.break_disabled);
}

TEST_F(BreakHandling, TheSavedBytesAreTakenOnceAndAPresetWins) {
  // A value set before the first disable must survive it; the disable fills the word only if
  // nothing is there yet.
  kv::set_break_byte(0x1234);
  kv::set_break_handling(BREAK_MODE_DISABLE);
  EXPECT_EQ(kv::get_break_byte(), 0x1234) << "handed on by the last start: the bytes before the first patch";
  kv::set_break_handling(BREAK_MODE_RESTORE);

  // The new machine also clears the preset, as the next line makes sure; otherwise the second half
  // would only see 0x1234 again.
  use_profile(pc::MachineProfile{});
  ASSERT_EQ(kv::get_break_byte(), 0);
  kv::set_break_handling(BREAK_MODE_DISABLE);
  const uint16_t first = kv::get_break_byte();
  kv::set_break_handling(BREAK_MODE_RESTORE_CTRL_C);
  // At this second disable 0x1B still points to the program's own handler. Saving it now would
  // make the last restore put that handler back in place of the vector found at first.
  kv::set_break_handling(BREAK_MODE_DISABLE);
  EXPECT_EQ(kv::get_break_byte(), first);
  kv::set_break_handling(BREAK_MODE_RESTORE);
  EXPECT_TRUE(vectors_as_found()) << "the vector found before the first disable comes back, not our own";
}

TEST_F(BreakHandling, CtrlCWhileDisabledLosesTheTypedKeysAndKeepsTheRegisters) {
  kv::set_break_handling(BREAK_MODE_DISABLE);
  // Two keys wait in the buffer before the interrupt is raised; the handler has to empty it.
  machine->push_key(0x1E61);
  machine->push_key(0x2E03);
  kv::RegisterBlock in;
  in.bh = 0x12;
  in.cl = 0x78;
  in.si = 0x5678;
  kv::RegisterBlock out;
  // Calls the Ctrl-C vector directly. The interrupted code goes on with its registers, so the
  // values put in BH, CL and SI must come out unchanged.
  kv::call_interrupt(0x23, in, out);
  EXPECT_EQ(machine->keys_waiting(), 0u);
  EXPECT_EQ(out.bh, 0x12);
  EXPECT_EQ(out.cl, 0x78);
  EXPECT_EQ(out.si, 0x5678);
}

TEST_F(BreakHandling, EndingTheProgramWhileDisabledRestoresTheBreak) {
  machine->dos_break = true;
  kv::set_break_handling(BREAK_MODE_DISABLE);
  // exit_code_of runs the call that ends the program and yields its code, so the test can go on to
  // look at the machine. No restore was requested; the ending itself does it.
  EXPECT_EQ(exit_code_of([] { dos::terminate(3); }), 3);
  EXPECT_TRUE(vectors_as_found());
  EXPECT_TRUE(machine->dos_break);
}

TEST_F(BreakHandling, TheDeliberateHandOverSurvivesTheEndOfTheProgram) {
  kv::set_break_handling(BREAK_MODE_DISABLE);
  // After this restore the state is 1 again, so the end of the program finds nothing left to undo
  // and 0x1B stays taken.
  kv::set_break_handling(BREAK_MODE_RESTORE_CTRL_C);
  exit_code_of([] { dos::terminate(0); });
  EXPECT_NE(machine->vector(0x1B), machine->default_vector(0x1B));
}

}  // namespace
