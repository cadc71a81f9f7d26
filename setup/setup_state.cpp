/*
 * Keeps one SetupState for the program, created on first use, and passes the statistics and mouse
 * flags on to the states that hold them.
 */
#include "setup/setup_state.h"

#include "common/frame_state.h"
#include "maint/maintenance_state.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"

namespace kv {

namespace {

SetupState& state_of_program() {
  static SetupState state;
  return state;
}

}  // namespace

SetupState& setup_state() {
  SetupState& s = state_of_program();
  // Checked on each access, so the editor can be called even after a reset has emptied it.
  if (!s.edit_valid_names) s.edit_valid_names = [](int) -> uint16_t { return KEY_ESC; };
  return s;
}

void reset_setup_state() {
  state_of_program() = SetupState{};
  maintenance_state().statistics_requested = false;
}

bool& statistics_requested() { return maintenance_state().statistics_requested; }

void set_program_mouse(int on) {
  frame_state().mouse_present = on ? 1 : 0;
  input_state().use_mouse = on ? 1 : 0;
}

}  // namespace kv
