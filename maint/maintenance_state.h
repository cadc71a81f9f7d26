#pragma once
// The program-wide state of KVSETUP's maintenance layer, in one place so a
// test can start anew: the request for file statistics at the exit, the
// drives whose directory-tree cache this run wrote, and the maintenance
// menu's event, which keeps its highlighted choice from one showing of the
// menu to the next.

#include <cstdint>

#include "toolkit/input_event.h"

namespace kv {

struct MaintenanceState {
  // Set by the Program Configuration screen when the file-integrity check
  // is switched on, and by the program-line checks when they clear a
  // line's statistics; read only at the exit.
  bool statistics_requested = false;
  // Bit 0 drive C:, bit 1 D: ... bit 23 Z:; A: and B: are never cached.
  uint32_t tree_cache_drives = 0;
  InputEvent menu_event;
  bool first_showing = true;
};

MaintenanceState& maintenance_state();
// Back to the program-start state (for tests).
void reset_maintenance_state();

// The bit of the tree-cache drive mask for a drive letter; 0 for A:, B:
// and anything that is no drive letter C: to Z:.
uint32_t tree_cache_drive_bit(char drive);

}  // namespace kv
