#include "setup/setup_screens.h"

#include "maint/maintenance_hooks.h"
#include "setup/exit_statistics.h"

namespace kv {

void install_setup_screens() {
  MaintenanceHooks& hooks = maintenance_hooks();
  hooks.save_file_statistics = save_file_statistics;
}

}  // namespace kv
