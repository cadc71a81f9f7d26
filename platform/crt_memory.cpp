// The run-time's memory figure: what a program's heap could hand out.

#include "platform/crt.h"
#include "platform/crt_state.h"
#include "platform/dos_state.h"

namespace crt {

uint64_t largest_heap_block() { return dos::kernel_state().runtime.heap_budget; }

}  // namespace crt
