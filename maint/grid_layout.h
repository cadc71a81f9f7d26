#pragma once
// The sub-menu grid on the screen: its heading, the four fields of each
// line in their columns with the links between them, the 13 lines of the
// window onto the 26, and scrolling that window.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/menu_grid.h"
#include "maint/menu_edit_state.h"
#include "toolkit/form_item.h"

namespace kv {

// The window: lines on rows 7-19 from the base column 3, under the
// heading on rows 5 and 6.
constexpr int GRID_FIRST_ROW = 7;
constexpr int GRID_BASE_COLUMN = 3;
constexpr int GRID_VISIBLE_LINES = 13;
constexpr int GRID_HEADING_ROW = 5;
// The window's top line: 0 (lines A-M) to 13 (lines N-Z).
constexpr int GRID_LAST_TOP = static_cast<int>(MENU_OPTION_COUNT) - GRID_VISIBLE_LINES;
// The columns of a line's fields.
constexpr int GRID_DESCRIPTION = 0;
constexpr int GRID_DRIVE = 1;
constexpr int GRID_DIRECTORY = 2;
constexpr int GRID_FILE = 3;

// Where a field stands, from the base column, and its flags while its
// line is in the window and while it is not.
struct GridColumn {
  int start;
  int end;
  uint16_t shown_flags;
  uint16_t hidden_flags;
};
// The description and the directory scroll; every field answers when it
// is left, so the grid sees each edit.
constexpr std::array<GridColumn, GRID_ITEMS_PER_LINE> GRID_COLUMNS = {{
    {3, 25, ITEM_SHARED_DATA | ITEM_NOTIFY | ITEM_NO_SCROLL,
     ITEM_SHARED_DATA | ITEM_NO_SCROLL | ITEM_DISABLED | ITEM_HIDDEN},
    {27, 27, ITEM_SHARED_DATA | ITEM_NOTIFY | ITEM_NO_SCROLL,
     ITEM_SHARED_DATA | ITEM_NO_SCROLL | ITEM_DISABLED | ITEM_HIDDEN},
    {29, 46, ITEM_SHARED_DATA | ITEM_NOTIFY, ITEM_SHARED_DATA | ITEM_DISABLED | ITEM_HIDDEN},
    {48, 72, ITEM_SHARED_DATA | ITEM_NOTIFY | ITEM_NO_SCROLL,
     ITEM_SHARED_DATA | ITEM_NO_SCROLL | ITEM_DISABLED | ITEM_HIDDEN},
}};

// What the file column shows for a sub-menu or a custom application: not
// a field but an entry that answers with the key that opens it.
constexpr std::string_view SUB_MENU_FILE_TEXT = "Sub-Menu";
constexpr std::string_view CUSTOM_FILE_TEXT = "Custom Application";
constexpr uint16_t GRID_TARGET_FLAGS = ITEM_SHARED_DATA | ITEM_TITLE | ITEM_WINDOW;

// "Program Description", "Drive", "Directory" and "Filename" on `row`
// from one column right of `column` in the title colour, and under each
// its rule of hyphens on the next row in the selection colour.
void draw_grid_heading(int row, int column);

// Places `item`, field `column` of line `line`, on screen row `row`: its
// text from base + start to base + end, the mouse from one column before,
// its flags, and its links (1-based item numbers) to the same column of
// the lines above and below and to the fields left and right, from a
// description to the file of the line above and from a file to the
// description of the line below; line A's description and line Z's file
// link to themselves where they have no neighbour. A line outside the
// window (`top` .. `top` + 12) gets no links.
void link_grid_item(FormItem& item, const OptionGrid& grid, int row, int base, int line, int column, int start,
                    int end, uint16_t flags, int top);

// The field of an item: (item - first line item) mod 4; -1 for an item
// that is no line item.
int grid_column_of_item(const MenuEditState& state, int item);
// The line of an item from the label of its line's first item; -1 for an
// item that is no line item.
int grid_line_of_item(MenuEditState& state, int item);
// The item of field `column` of line `line`, or -1.
int grid_item(const MenuEditState& state, int line, int column);

// Positions the 104 line items for the window from line `top`: the lines
// in it on rows first_row .. first_row + visible - 1 with their labels and
// links, the file column of a sub-menu or custom application as its
// entry, the others hidden. With `scroll` 0 every line of the window is
// drawn; otherwise the window has just moved by `scroll` lines: the rows
// base .. base + 73 of the window are scrolled by the BIOS (down for a
// negative amount, the new rows blank in fg on bg) and only the lines that
// came into view are drawn.
void place_option_grid(MenuEditState& state, int first_row, int base, int visible, int top, int scroll, int fg,
                       int bg);

}  // namespace kv
