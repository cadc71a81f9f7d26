#pragma once
// A sub-menu with a single option that starts a program (and has no
// password) is never shown when it is entered: its option runs at once.
// When that run comes back into the menu loop without ending the shell,
// the sub-menu is left as with Esc; an empty sub-menu beeps and is left.
// After a return from the application ("/S") the sub-menu is shown with
// its option highlighted.
//
// The decisions are kept apart from the loop so the whole table can be
// tested: the loop keeps a flag (set after a "/S" return, cleared once a
// page of several options is shown or a wait starts) and a state (0 idle,
// 1 the option is being run, 2 the sub-menu is being left).

#include <cstdint>

namespace kv {

// The page of this level is one to run at once: a sub-menu whose only
// option starts something without a password (single-option code 1), or
// that has no option, while the flag is clear.
bool page_runs_at_once(int depth, int run_at_once_flag, int option_count, int single_option);

// The page is laid out and drawn: nothing is running at once.
bool page_is_laid_out(int run_at_once_state, bool runs_at_once);

// What the wait part does at a page that runs at once: the code it hands
// to the dispatch instead of waiting for a key.
struct RunAtOnceStep {
  uint16_t code = 0;   // 0 runs the level's selection; Esc leaves the level
  bool beep = false;   // an empty sub-menu
  int next_state = 0;
};

// `previous_code` is the event code left over from the last pass.
RunAtOnceStep run_at_once_step(int run_at_once_state, int option_count, uint16_t previous_code);

}  // namespace kv
