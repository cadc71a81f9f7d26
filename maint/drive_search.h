#pragma once
// The drives the file browser may use: the list of usable drives (built
// once a run), the "Select Disk Drive" dialog over them, and the order in
// which a search of all drives visits them.

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/input_event.h"

namespace kv {

// The usable drives of this run: built by check_drives the first time one
// asks, kept until the program ends.
const std::string& usable_drive_letters();

// One button per usable drive, in a box whose top is `top_row`, centred on
// `centre_column` (-1: column 39). On entry the event's code names the
// drive whose button is current. The result, also left in the event's
// code: the chosen letter (A-Z), Esc or F10.
uint16_t select_drive_dialog(InputEvent& event, int top_row, int centre_column);

// The drive a search of all drives goes on with after `current`: the
// letters C to Z in turn, forward or backward and wrapping, skipping those
// not in `usable`, until one is usable or is `start`. A start drive outside
// C to Z (A:, B:) comes back after one round, so a search never goes on
// without end.
char next_search_drive(char current, char start, bool forward, std::string_view usable);

}  // namespace kv
