#pragma once
// The program-wide state of the common services, in one place so that a
// test can put it back as a program starts.

#include <cstdint>
#include <optional>
#include <string>

#include "common/scramble_keys.h"

namespace kv {

// The seam to the program frame, which installs its own `set_break_byte`.
using BreakByteSetter = void (*)(uint16_t saved_break_word);

// A data file that could not be read as one of this system and was kept
// under another name before a fresh one took its place.
struct SetAsideFile {
  std::string file;     // the DOS path it had
  std::string kept_as;  // the DOS path it has now
};

struct CommonState {
  // The scrambler keys once read from the setting; none before the first use.
  std::optional<ScrambleKeys> scramble_keys;
  // The program frame's `set_break_byte`: presets the saved Ctrl-Break
  // bytes from the user record. Does nothing until the frame installs it.
  BreakByteSetter set_break_byte = nullptr;
  // The last MENU.CNF set aside in this run, until the program has told
  // the user.
  std::optional<SetAsideFile> set_aside_config;
  // The next row of an editor's option grid that take_free_grid_row
  // looks at (0-26).
  uint8_t grid_row_cursor = 0;
};

CommonState& common_state();

// Everything back to how a program starts: the keys are read again at
// their next use, the seam does nothing, the grid cursor is at row 0.
void reset_common_state();

}  // namespace kv
