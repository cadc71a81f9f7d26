/*
 * Holds the one state object that its callers share by reference.
 */
#include "usagelog/usage_log_state.h"

namespace kv {

namespace {
UsageLogState state;
}  // namespace

UsageLogState& usage_log_state() { return state; }

// Assigned in place, so references already handed out stay valid.
void reset_usage_log_state() { state = UsageLogState{}; }

int show_usage_message(std::string_view text, int kind) {
  return state.message_box ? state.message_box(text, kind) : USAGE_BOX_ESCAPE;
}

}  // namespace kv
