/*
 * Holds the program's one set of input settings for every caller.
 */
#include "toolkit/input_state.h"

namespace kv {

namespace {
InputState state;
}  // namespace

InputState& input_state() { return state; }

void reset_input_state() { state = InputState{}; }

}  // namespace kv
