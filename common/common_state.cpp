/*
 * Keeps one CommonState that callers change through the returned reference.
 */
#include "common/common_state.h"

namespace kv {

namespace {
CommonState state{};
}  // namespace

CommonState& common_state() { return state; }

void reset_common_state() { state = CommonState{}; }

}  // namespace kv
