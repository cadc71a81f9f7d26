#pragma once
// The sub-menu editor: one sub-menu of MENU.DAT as a grid of its 26 lines
// with four fields each (description, drive, directory, file), 13 of them
// in view with a scroll bar, and through F9 the sub-menus below it, down
// to five levels under the main menu. From a line the user opens its
// custom application or help screen, its options, the file browser or its
// own sub-menu; every field left passes the program-line checks.

#include <cstdint>

#include "maint/menu_edit_state.h"

namespace kv {

// The deepest sub-menu: F9 is hidden there.
constexpr uint8_t MAX_SUB_MENU_DEPTH = 5;
// The help page of the sub-menu editor, shared with the chooser.
constexpr int GRID_HELP_PAGE = 13;

// The code of the change state's bits.
constexpr uint8_t GRID_FIELD_EDITED = 0x01;    // a field was edited in the last form run
constexpr uint8_t GRID_CHECK_PENDING = 0x02;   // the line's program is to be checked when it is left
constexpr uint8_t GRID_MENU_CHANGED = 0x04;    // the menu has changes to save

// Edits the sub-menu that the state's record names, entered from a line
// of the menu its path names at the current depth (the main-menu editor
// has allocated it and entered it on the path). Returns F10 when the
// editor was left with F10, which ends KVSETUP, otherwise 0 (Esc at the
// first level); the empty-target state then says whether the sub-menu
// came back empty, for the main-menu editor to turn its line back.
uint16_t edit_sub_menu(MenuEditState& state);

}  // namespace kv
