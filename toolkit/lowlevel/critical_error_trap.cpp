#include "toolkit/lowlevel/critical_error_trap.h"

namespace kv {

// Placeholder until the trap handler itself arrives: installs nothing.
void critical_error_trap(int /*remove*/) {}

}  // namespace kv
