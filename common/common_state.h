#pragma once
// The program-wide state of the common services, in one place so that a
// test can put it back as a program starts.

#include <cstdint>
#include <optional>

#include "common/scramble_keys.h"

namespace kv {

// What the colour defaults need of the display: the display type the
// screen layer found (1 monochrome, 4 PS/2 monochrome; 0 while it has not
// looked) and whether the video mode found at start-up is a monochrome one.
struct DisplayIdentity {
  int display_type = 0;
  bool monochrome_mode = false;
};
constexpr int DISPLAY_TYPE_MONOCHROME = 1;
constexpr int DISPLAY_TYPE_PS2_MONOCHROME = 4;

// Seams to the parts of the program that other layers set up.
using DisplayIdentifier = DisplayIdentity (*)();
using BreakByteSetter = void (*)(uint16_t saved_break_word);

struct CommonState {
  // The scrambler keys once read from the setting; none before the first use.
  std::optional<ScrambleKeys> scramble_keys;
  // Identifies the display for `default_colours`. Until the screen layer
  // installs its own, the video BIOS's current mode is taken.
  DisplayIdentifier identify_display = nullptr;
  // The program frame's `set_break_byte`: presets the saved Ctrl-Break
  // bytes from the user record. Does nothing until the frame installs it.
  BreakByteSetter set_break_byte = nullptr;
};

CommonState& common_state();

// Everything back to how a program starts: the keys are read again at
// their next use, the seams do nothing of their own.
void reset_common_state();

}  // namespace kv
