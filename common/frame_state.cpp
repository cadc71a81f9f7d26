#include "common/frame_state.h"

namespace kv {

namespace {
FrameState state{};
}  // namespace

FrameState& frame_state() { return state; }

void reset_frame_state() {
  InputLayerHooks hooks = state.input_hooks;
  state = FrameState{};
  state.input_hooks = hooks;
}

void set_input_layer_hooks(const InputLayerHooks& hooks) { state.input_hooks = hooks; }

}  // namespace kv
