#pragma once
// The program-wide state of KVSETUP's maintenance layer, in one place so a
// test can start anew: the request for file statistics at the exit, the
// drives whose directory-tree cache this run wrote, the maintenance
// menu's event, which keeps its highlighted choice from one showing of the
// menu to the next, what the file browser keeps from one call to the next,
// and the result of the last program-line check.

#include <cstdint>
#include <string>

#include "toolkit/input_event.h"

namespace kv {

// What the file browser keeps for the whole run, so that the next call
// starts where the last one ended.
struct BrowserState {
  char drive = 0;          // the drive last shown; 0 before the first call
  std::string directory;   // the directory to start in, after the drive (at most 99 characters)
  std::string search_name; // the file looked for: at most 8 characters, upper case, no extension
  int usable_drive_count = -1;  // -1 until the list is built
  std::string usable_drives;    // their letters in order
};

struct MaintenanceState {
  // Set by the Program Configuration screen when the file-integrity check
  // is switched on, and by the program-line checks when they clear a
  // line's statistics; read only at the exit.
  bool statistics_requested = false;
  // Bit 0 drive C:, bit 1 D: ... bit 23 Z:; A: and B: are never cached.
  uint32_t tree_cache_drives = 0;
  InputEvent menu_event;
  bool first_showing = true;
  BrowserState browser;
  // A drive or directory problem of the line being edited, carried from
  // the field that had it to the moment the line is left (LINE_* codes).
  uint16_t line_check_status = 0;
  // The directory levels the tree scan is in; 0 outside a scan.
  int scan_depth = 0;
};

MaintenanceState& maintenance_state();
// Back to the program-start state (for tests).
void reset_maintenance_state();

// The bit of the tree-cache drive mask for a drive letter; 0 for A:, B:
// and anything that is no drive letter C: to Z:.
uint32_t tree_cache_drive_bit(char drive);

}  // namespace kv
