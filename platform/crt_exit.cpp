// The run-time's exit routines: what a program registered with atexit
// runs when the program ends, before its files are flushed and the
// terminal is given back.

#include "platform/crt.h"
#include "platform/crt_state.h"
#include "platform/dos_state.h"

namespace crt {

int atexit(void (*routine)()) {
  std::vector<void (*)()>& routines = dos::kernel_state().runtime.exit_routines;
  if (routine == nullptr || routines.size() >= EXIT_ROUTINE_LIMIT) return -1;
  routines.push_back(routine);
  return 0;
}

void run_exit_routines(dos::Kernel::State& k) {
  std::vector<void (*)()>& routines = k.runtime.exit_routines;
  while (!routines.empty()) {
    void (*routine)() = routines.back();
    routines.pop_back();
    routine();
  }
}

}  // namespace crt
