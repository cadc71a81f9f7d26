#pragma once
// The key legend of a screen: its items are form items (so they can be
// clicked), laid out on one row with optional framed groups at its ends,
// and the three entries every screen starts with.

#include <cstdint>

#include "toolkit/form_item.h"

namespace kv {

// Where the screens put their legend.
constexpr int LEGEND_ROW = 22;
constexpr int LEGEND_START_COL = 2;
constexpr int LEGEND_END_COL = 78;
// The standard entries, and the right group the screens make of them.
constexpr int STANDARD_LEGEND_COUNT = 3;
// Where an item waits until a layout places it.
constexpr int UNPLACED = 99;

// Lays out items first .. first + count - 1 of the current form (hidden
// ones skipped) on `row` between start_col and end_col. Items with an
// index below right_group form a group at the right end, those below
// left_group (and not in the right group) a group at the left end, each
// drawn over rows row - 1 .. row + 1 beside a vertical line; the others
// are spread evenly between the groups. Every item links to itself in all
// four directions. An item whose bit (1 << (index - first)) is clear in a
// non-zero mask keeps its room but is neither placed nor drawn. With
// no_draw the items are only placed. Returns 0, or 1 with nothing changed
// when count < 0, row > 24, end_col > 80 or the middle items do not fit.
int layout_key_legend(int first, int count, int row, int start_col, int end_col, uint32_t mask,
                      int no_draw, int left_group, int right_group);

// Adds the standard entries "F1  Help" (F1 or Alt-H), "Esc Exit" and
// "F10 Main", unplaced; with new_form the form starts anew with them.
// Returns the number of items.
int add_standard_legend(Form& head, int new_form);

}  // namespace kv
