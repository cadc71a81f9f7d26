/*
 * Fills the maintenance menu's hooks and the valid-names seam; it has to run before the menu uses
 * them.
 */
#include "setup/setup_screens.h"

#include "maint/maintenance_hooks.h"
#include "setup/file_statistics_exit.h"
#include "setup/program_configuration.h"
#include "setup/setup_state.h"
#include "setup/utilities_menu.h"
#include "setup/valid_names_editor.h"
#include "toolkit/lowlevel/program_records.h"

namespace kv {

void install_setup_screens() {
  MaintenanceHooks& hooks = maintenance_hooks();
  hooks.save_file_statistics = save_file_statistics;
  hooks.utilities_menu = utilities_menu;
  // The changed flag lives in setup_state(), so it outlasts a visit to the screen; true lets saves
  // reach the file.
  hooks.program_configuration = [](ConfigRecord& copy) -> uint16_t {
    return program_configuration(copy, config(), setup_state().config_changed, true);
  };
  setup_state().edit_valid_names = edit_valid_names;
}

}  // namespace kv
