/*
 * Decides from its arguments alone, keeping no state, whether a page runs at once, whether it is
 * drawn, and which code stands in for a key.
 */
#include "shell/run_at_once.h"

#include "toolkit/key_codes.h"

namespace kv {

bool page_runs_at_once(int depth, int run_at_once_flag, int option_count, int single_option) {
  return depth != 0 && run_at_once_flag == 0 && (single_option == 1 || option_count == 0);
}

bool page_is_laid_out(int run_at_once_state, bool runs_at_once) { return run_at_once_state == 0 && !runs_at_once; }

RunAtOnceStep run_at_once_step(int run_at_once_state, int option_count, uint16_t previous_code) {
  RunAtOnceStep step;
  if (run_at_once_state == 1 || option_count == 0) {
    step.code = KEY_ESC;
    step.beep = option_count == 0;
    step.next_state = 2;
    return step;
  }
  step.code = previous_code == KEY_ESC && option_count <= 1 ? KEY_ESC : 0;
  // State 1 has returned above, so 0 goes to 1 and 2 goes back to 0.
  step.next_state = run_at_once_state == 0 ? 1 : 0;
  return step;
}

}  // namespace kv
