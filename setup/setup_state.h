#pragma once
// The program-wide state of KVSETUP's configuration screens, in one place
// so that a test can put it back as the program starts: the seam to the
// editor of the valid user names and project IDs, and whether the
// configuration was changed in this run.

#include <cstdint>
#include <functional>

namespace kv {

// `edit_valid_names` kinds.
constexpr int VALID_NAMES_USERS = 0;
constexpr int VALID_NAMES_PROJECTS = 1;

struct SetupState {
  // The editor of one list of KV_VALID.LST (F3 and F4 of the Program
  // Configuration screen): returns Esc or F10. Without one the keys only
  // come back to the screen.
  std::function<uint16_t(int kind)> edit_valid_names;
  // Set once the configuration screens saved a change: from then on every
  // leaving of Program Configuration writes MENU.CNF, for the whole run.
  bool config_changed = false;
};

SetupState& setup_state();
// Back to the program-start state (for tests).
void reset_setup_state();

// The maintenance layer's request for file statistics at the exit, set
// when the file-integrity check is switched on.
bool& statistics_requested();

// Sets the program's mouse flag (the frame's and the toolkit's), as the
// Colors & Display screen does when the highlight bar comes or goes.
void set_program_mouse(int on);

}  // namespace kv
