/*
 * Holds one shared state object; resetting overwrites it in place.
 */
#include "usage/usage_state.h"

namespace kv {

namespace {

UsageState state;

}  // namespace

UsageState& usage_state() { return state; }

void reset_usage_state() { state = UsageState{}; }

}  // namespace kv
