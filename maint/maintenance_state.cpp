/*
 * Keeps the single run-wide state object, created on first use, and maps drive letters to bits of
 * the cache mask.
 */
#include "maint/maintenance_state.h"

namespace kv {

namespace {

MaintenanceState& state_instance() {
  static MaintenanceState state;
  return state;
}

}  // namespace

MaintenanceState& maintenance_state() { return state_instance(); }

void reset_maintenance_state() { state_instance() = MaintenanceState{}; }

uint32_t tree_cache_drive_bit(char drive) {
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
  if (drive < 'C' || drive > 'Z') return 0;
  // For 'd' the letter becomes 'D' and the result is 2.
  return uint32_t{1} << (drive - 'C');
}

}  // namespace kv
