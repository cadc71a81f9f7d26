#pragma once
// The drawing of the browse screen: the status row, the header with the
// sort key, the framed list of 20 records, the highlight on the column of
// the sort key, the key bar, and the pop-up that chooses the sort key.

#include <cstdint>

namespace kv {

constexpr int BROWSE_FIRST_ROW = 3;  // the screen row of browse row 0

// Makes sure the page cache holds the index when a record stands there:
// a page that does not is loaded from (index / 100) x 100. False when no
// record can be drawn at the index.
bool browse_page_holds(int32_t index);

// The list with `top` on its first row, its frame, the header and the key
// bar (rows 1 to 24).
void draw_browse_screen(int32_t top);
// The sort-key column of a row, highlighted or plain; nothing without
// records.
void draw_browse_row(int32_t row, int highlighted, int32_t index);
// Row 0: "Record n of m", or the text of an empty database.
void draw_record_status(int32_t index);
// Row 1: the column headings and "sort key" over the column of the order.
void draw_browse_header();

// The pop-up of the three orders: 0Dh with `sort_key` set to the one
// chosen, or 1Bh.
int choose_sort_key();
// One line of that pop-up (option 0-2).
void draw_sort_option(int option, int highlighted, int column);

}  // namespace kv
