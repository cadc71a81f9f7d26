/*
 * Fills the maintenance hooks, through which the menu editors reach the sub-menu and text editors
 * without including them.
 */
#include "maint/menu_editor_screens.h"

#include "maint/custom_text_editor.h"
#include "maint/maintenance_hooks.h"
#include "maint/sub_menu_grid.h"

namespace kv {

void install_menu_editor_screens() {
  MaintenanceHooks& hooks = maintenance_hooks();
  hooks.edit_sub_menu = edit_sub_menu;
  hooks.edit_custom_text = edit_custom_text;
}

}  // namespace kv
