/*
 * Fills two shared hooks at start-up; the grid's after_form reaches check_program_line through one
 * of them.
 */
#include "maint/program_line_tools.h"

#include "maint/file_browser.h"
#include "maint/maintenance_hooks.h"
#include "maint/program_line_checks.h"

namespace kv {

void install_program_line_tools() {
  MaintenanceHooks& hooks = maintenance_hooks();
  hooks.browse_for_file = browse_for_file;
  hooks.check_program_line = check_program_line;
}

}  // namespace kv
