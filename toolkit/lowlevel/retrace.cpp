/*
 * Polls the status port until the masked bits reach the wanted state; the first timeout clears
 * alive_, and later waits return without reading the port.
 */
#include "toolkit/lowlevel/retrace.h"

#include "toolkit/lowlevel/ports.h"

namespace kv {

bool RetraceWaiter::poll(uint8_t mask, bool want_set) {
  if (!alive_) return false;
  for (int i = 0; i < RETRACE_POLL_LIMIT; ++i) {
    bool set = (inp(port_) & mask) != 0;
    if (set == want_set) return true;
  }
  alive_ = false;
  return false;
}

void RetraceWaiter::wait_clear(uint8_t mask) { poll(mask, false); }

void RetraceWaiter::wait_set(uint8_t mask) { poll(mask, true); }

}  // namespace kv
