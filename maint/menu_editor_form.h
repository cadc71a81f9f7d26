#pragma once
// The form of the menu editors: the key legend and the 26 line items of
// the main-menu editor, the sub-menu chooser and the sub-menu grid, and
// the placing of the lines of the first two in their two columns.

#include <cstdint>

#include "maint/menu_edit_state.h"
#include "toolkit/key_codes.h"

namespace kv {

// The code a line item answers with: its own, outside the keys and the
// typed characters, so that line A is never taken for "nothing" (0) and no
// line for Enter.
constexpr uint16_t MENU_LINE_CODES = 0xE400;
constexpr uint16_t menu_line_code(int line) { return static_cast<uint16_t>(MENU_LINE_CODES + line); }
// The line a code names, or -1.
constexpr int line_of_code(uint16_t code) {
  return code >= MENU_LINE_CODES && code < MENU_LINE_CODES + MENU_OPTION_COUNT ? code - MENU_LINE_CODES : -1;
}

// The legend's Edit Help item, which the line options hand back (F3 there).
constexpr uint16_t KEY_EDIT_HELP = 0xF600;

// The widths of a line's fields in the grid.
constexpr int DESCRIPTION_WIDTH = 23;
constexpr int DRIVE_WIDTH = 1;
constexpr int DIRECTORY_WIDTH = 28;
constexpr int FILE_WIDTH = 25;

// The columns of the main-menu editor and the chooser, and their first row.
constexpr int MENU_LINES_FIRST_ROW = 7;
constexpr int MAIN_MENU_LEFT_COLUMN = 10;
constexpr int MAIN_MENU_RIGHT_COLUMN = 44;
constexpr int CHOOSER_LEFT_COLUMN = 6;
constexpr int CHOOSER_RIGHT_COLUMN = 40;

// Builds the editor's form anew in `state.form` for `mode`: the legend
// (F1 Help, Esc Exit, F10 Main; F2 Insert, F3 Delete, F4 Move; in the grid
// F5 Custom and F7 Tree; F8 Options; a hidden Edit Help item; F9
// Sub-Menu, hidden in the chooser; hidden Home, End and KEY_EDITOR_END
// items, and in the grid PgUp and PgDn), then the items of lines A-Z
// (the grid: four a line; the main menu: the description; the chooser: a
// button with the line's letter as its hot key). The chooser keeps F2, F3
// and F4 as hidden items, so the keys still act. Fills the grid's rows
// with the lines' first items, `fields` with one unbound entry per item,
// and the first and last selectable item, the legend count (the items up
// to F9) and the F9 item of the state.
void build_menu_editor_form(MenuEditState& state, int mode);

// Places `count` line items from grid row `first_index` (modes 1 and 2):
// the first half in the left column, the rest in the right, from
// `first_row`; each item's mouse area starts at its column, its text three
// columns right, both end 25 columns right (30 for the chooser). Up and
// down link the lines in turn, wrapping from A to Z; left and right go to
// the line beside in the other column. The main menu's labels are written
// once here; the chooser's buttons get their flags. Every item is drawn.
void place_menu_lines(MenuEditState& state, int first_row, int left_column, int right_column, int count,
                      int first_index);

}  // namespace kv
