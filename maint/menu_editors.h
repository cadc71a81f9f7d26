#pragma once
// The main-menu editor ("Create/Modify Main Menu") and the sub-menu
// chooser ("Create/Modify Sub-Menus"): the 26 lines of the main menu, typed,
// inserted, deleted, moved and given options in the first; shown as
// buttons in the second, where a line is picked to edit its sub-menu. From
// both a line becomes a sub-menu and the sub-menu editor is entered for
// it; from the first a line's help screen is edited through its options.

#include <cstdint>
#include <span>

#include "common/menu_path.h"
#include "maint/menu_edit_state.h"

namespace kv {

// The help pages of the editors in KVSETUP.HLP.
constexpr int MAIN_MENU_HELP_PAGE = 3;
constexpr int SUB_MENU_HELP_PAGE = 13;

// Runs the editor of `mode` (EDITOR_MAIN_MENU or EDITOR_CHOOSER) on the
// files' main menu, with `menu_path` (cleared first) as the path of
// entered menus. Returns the key that ended it: Esc, 'N', 'Y' or F10.
uint16_t edit_menus(const MenuFilePaths& files, int mode, std::span<MenuPathEntry> menu_path);

}  // namespace kv
