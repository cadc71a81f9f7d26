#pragma once
// The program-wide state of KVSETUP's configuration screens, in one place
// so that a test can put it back as the program starts: whether file
// statistics are to be recorded at the exit, and the seam to the editor of
// the valid user names and project IDs.

#include <cstdint>
#include <functional>

namespace kv {

// `edit_valid_names` kinds.
constexpr int VALID_NAMES_USERS = 0;
constexpr int VALID_NAMES_PROJECTS = 1;

struct SetupState {
  // Set when the file-integrity check is switched on; KVSETUP's exit then
  // records the statistics of every program on the menus.
  bool statistics_requested = false;
  // The editor of one list of KV_VALID.LST (F3 and F4 of the Program
  // Configuration screen): returns Esc or F10. Without one the keys only
  // come back to the screen.
  std::function<uint16_t(int kind)> edit_valid_names;
};

SetupState& setup_state();
// Back to the program-start state (for tests).
void reset_setup_state();

// The flag by the name the program's exit reads it.
bool& statistics_requested();

// Sets the program's mouse flag (the frame's and the toolkit's), as the
// Colors & Display screen does when the highlight bar comes or goes.
void set_program_mouse(int on);

}  // namespace kv
