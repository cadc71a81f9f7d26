#pragma once
// The program-wide state of KVUSAGE, in one place so that a test can put
// it back as the program starts: the list of the usage logs of the data
// directory, kept for the whole run, and the critical-error handler that
// was in place before KVUSAGE put its own.

#include <cstdint>
#include <memory>

#include "platform/memory.h"
#include "toolkit/scroll_list.h"

namespace kv {

struct UsageState {
  // One node per usage log found, filled on the first Print Reports or
  // Delete Data and reused by later ones; the criteria screens tag the
  // logs they work on, the configuration screen adds a log it creates.
  std::unique_ptr<ScrollList> logs;
  // The int 24h vector found at start-up, which KVUSAGE's own handler
  // passes every critical error on to.
  pc::FarPtr saved_critical_error_vector = 0;
  // The address the handler got from the machine with this serial.
  uint64_t handler_machine = 0;
  pc::FarPtr handler_address = 0;
};

UsageState& usage_state();

// Everything back to how the program starts (for tests).
void reset_usage_state();

}  // namespace kv
