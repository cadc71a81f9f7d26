/*
 * Keeps one shared state object, reset in place so references stay valid.
 */
#include "common/frame_state.h"

namespace kv {

namespace {
FrameState state{};
}  // namespace

FrameState& frame_state() { return state; }

void reset_frame_state() { state = FrameState{}; }

}  // namespace kv
