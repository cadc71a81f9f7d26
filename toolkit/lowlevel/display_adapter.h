#pragma once
// Which display adapters the PC has and which one is active: the probes
// that fill the adapter flags of the `VideoState`, the identification of
// the adapter and display the programs report and choose colours by, and
// the switch between the colour and the monochrome adapter of a machine
// that has both.

#include <cstdint>

namespace kv {

// Equipment bits for `switch_adapter`.
constexpr int SWITCH_TO_MONO = 0x30;       // monochrome, mode 7
constexpr int SWITCH_TO_COLOUR_80 = 0x20;  // 80-column colour, mode 3
constexpr int SWITCH_TO_COLOUR_40 = 0x10;  // 40-column colour, mode 1
constexpr int SWITCH_TO_EGA = 0xCF;

// Clears and fills the adapter flags of the `VideoState` (and `mono` as
// the display-combination answer says): the display-combination call, the
// EGA information call, the CRT controller probes and the Hercules
// vertical-sync test. The first step of `init_screen`.
void detect_display_adapters();

// The main and the second adapter (`DisplayAdapter` codes) and the display
// on the main one (`DisplayType`). With `prefer_colour` a machine whose
// active adapter is monochrome (an MDA or a Hercules card) and that has a
// second adapter is switched to that one, which then counts as the main.
void identify_display_adapter(uint8_t& adapter, uint8_t& second_adapter, uint8_t& display_type,
                              int prefer_colour);

// Makes another adapter the active one: SWITCH_TO_MONO, SWITCH_TO_COLOUR_80,
// SWITCH_TO_COLOUR_40 or SWITCH_TO_EGA (colour mode 3 when the EGA runs in
// colour, else as for monochrome). Sets the equipment byte and the mode;
// pages go back to 0. Keeps what `restore_adapter` puts back. Other bit
// values change nothing.
void switch_adapter(int equipment_bits);

// Puts back the equipment byte, the start-up mode, the adapter flags and
// the pages that the last `switch_adapter` found.
void restore_adapter();

}  // namespace kv
