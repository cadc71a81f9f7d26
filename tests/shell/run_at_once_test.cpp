// The decisions of a sub-menu that runs its single option at once, as a
// table: which pages run at once, which are laid out, and the code the
// wait hands on in each state.

#include <gtest/gtest.h>

#include "shell/run_at_once.h"
#include "toolkit/key_codes.h"

namespace {

TEST(RunAtOnce, OnlyASubMenuOfOneRunnableOptionOrNoneRunsAtOnceWhileTheFlagIsClear) {
  struct Case {
    int depth, flag, count, single;
    bool runs;
  } cases[] = {
      {1, 0, 1, 1, true},   // one program, no password
      {1, 0, 0, 0, true},   // empty: beeps and is left
      {1, 0, 1, 3, false},  // behind a password: shown
      {1, 0, 1, 0, false},  // its one option is a sub-menu
      {1, 0, 2, 0, false},
      {0, 0, 1, 1, false},  // the main menu is always shown
      {1, 1, 1, 1, false},  // back from the run ("/S"): shown
      {3, 0, 1, 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kv::page_runs_at_once(c.depth, c.flag, c.count, c.single), c.runs)
        << "depth " << c.depth << " flag " << c.flag << " count " << c.count << " single " << c.single;
  }
}

TEST(RunAtOnce, APageIsLaidOutOnlyWhileNothingRunsAtOnce) {
  EXPECT_TRUE(kv::page_is_laid_out(0, false));
  EXPECT_FALSE(kv::page_is_laid_out(0, true));
  EXPECT_FALSE(kv::page_is_laid_out(1, false));
  EXPECT_FALSE(kv::page_is_laid_out(2, false));
}

TEST(RunAtOnce, TheOptionRunsFirstThenTheSubMenuIsLeftAndAnEmptyOneBeeps) {
  struct Case {
    int state, count;
    uint16_t previous;
    uint16_t code;
    bool beep;
    int next;
  } cases[] = {
      {0, 1, 'B', 0, false, 1},                  // entered: run the option
      {1, 1, 0, kv::KEY_ESC, false, 2},          // the run came back: leave
      {0, 0, 'C', kv::KEY_ESC, true, 2},         // nothing to run
      {0, 1, kv::KEY_ESC, kv::KEY_ESC, false, 1},  // an Esc left over is kept
      {2, 1, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    const kv::RunAtOnceStep step = kv::run_at_once_step(c.state, c.count, c.previous);
    SCOPED_TRACE("state " + std::to_string(c.state) + " count " + std::to_string(c.count));
    EXPECT_EQ(step.code, c.code);
    EXPECT_EQ(step.beep, c.beep);
    EXPECT_EQ(step.next_state, c.next);
  }
}

}  // namespace
