#pragma once
// Where the cursor of the valid-names editor goes: the 225 entries of a
// list stand on three pages of 75 fields, five columns of fifteen, and the
// moves between fields and pages are a table apart from the screen.

#include <cstdint>

namespace kv {

constexpr int NAMES_PER_PAGE = 75;
constexpr int NAMES_PAGES = 3;
constexpr int NAMES_ROWS = 15;
constexpr int NAMES_COLUMNS = 5;
constexpr int NAMES_FIRST_ROW = 5;
constexpr int NAMES_FIRST_COL = 7;
constexpr int NAMES_COLUMN_STEP = 14;
constexpr int NAMES_LAST_POSITION = NAMES_PER_PAGE - 1;
constexpr int NAMES_LAST_PAGE = NAMES_PAGES - 1;

// The screen place of the field of `position` (0-74): rows 5-19, columns 7,
// 21, 35, 49 and 63.
constexpr int names_field_row(int position) { return NAMES_FIRST_ROW + position % NAMES_ROWS; }
constexpr int names_field_col(int position) { return NAMES_FIRST_COL + NAMES_COLUMN_STEP * (position / NAMES_ROWS); }

// A place in the list: the page (0-2) and the position on it (0-74).
struct NamesCursor {
  int page = 0;
  int position = 0;

  constexpr int entry() const { return NAMES_PER_PAGE * page + position; }
  friend bool operator==(const NamesCursor&, const NamesCursor&) = default;
};

// The place of entry `entry` (0-224, kept inside the list).
NamesCursor names_cursor_of(int entry);

// What a key does to the cursor: where it goes, or an error beep with the
// cursor left where it is. Up and Down follow the columns, Left and Right
// the rows (from the first column Left goes to the last column of the row
// above, from the last Right to the first of the row below); each goes on
// to the next or previous page at the ends of one. PgUp and PgDn go to the
// first or last field, and from there a page on with the cursor staying;
// Home and End go to the first or last entry of the list. Enter is Down,
// Tab is Right and Shift-Tab Left. `moved` is false for a key that is no
// move.
struct NamesStep {
  NamesCursor to;
  bool beep = false;
  bool moved = true;
};
NamesStep names_step(NamesCursor from, uint16_t key);

}  // namespace kv
