// The moves of the valid-names editor's cursor over its three pages of
// five columns by fifteen rows: along the columns and the rows, on to the
// next page at the ends of one, and an error beep at the ends of the list.

#include <gtest/gtest.h>

#include <ostream>

#include "setup/valid_names_grid.h"
#include "toolkit/key_codes.h"

namespace kv {
// Checks the arithmetic of the cursor without a screen or a running editor. A cursor is a page and
// a position from 0 to 74 that counts down the columns, so one step down is 1 and one step right
// is 15. The tests cover the place of a field on the screen, the move each key makes, and the
// conversion between cursor and entry number. This printer stands in the namespace of NamesCursor
// because googletest finds it through the argument's type; failures then show page and position.
void PrintTo(const NamesCursor& c, std::ostream* os) { *os << "page " << c.page << " position " << c.position; }
}  // namespace kv

namespace {

using kv::NamesCursor;

// Row is 5 + position % 15 and column 7 + 14 * (position / 15). Position 44 gives 5 + 14 = 19 and
// 7 + 2 * 14 = 35.
TEST(ValidNamesGrid, FieldsStandInFiveColumnsOfFifteenRows) {
  const struct {
    int position, row, col;
  } cases[] = {{0, 5, 7}, {14, 19, 7}, {15, 5, 21}, {44, 19, 35}, {60, 5, 63}, {74, 19, 63}};
  for (const auto& c : cases) {
    EXPECT_EQ(kv::names_field_row(c.position), c.row) << c.position;
    EXPECT_EQ(kv::names_field_col(c.position), c.col) << c.position;
  }
}

// Position 63 is row 3 of the fifth column (4 * 15 + 3), so Right wraps to row 4 of the first
// column, position 4, and Left undoes it. PgDn and PgUp work in two stages: first to the end of
// the page, and from there a page on or back.
TEST(ValidNamesGrid, EveryKeyMovesAsTheTableSays) {
  const struct {
    const char* name;
    NamesCursor from;
    uint16_t key;
    NamesCursor to;
    bool beep;
  } cases[] = {
      {"Down in a column", {0, 3}, kv::KEY_DOWN, {0, 4}, false},
      {"Down from a column's foot to the next column", {0, 14}, kv::KEY_DOWN, {0, 15}, false},
      {"Down from the last field to the next page", {1, 74}, kv::KEY_DOWN, {2, 0}, false},
      {"Down on the last field of page 2", {2, 74}, kv::KEY_DOWN, {2, 74}, true},
      {"Enter is Down", {0, 74}, kv::KEY_ENTER, {1, 0}, false},
      {"Up from the first field to the previous page", {1, 0}, kv::KEY_UP, {0, 74}, false},
      {"Up on the first field of page 0", {0, 0}, kv::KEY_UP, {0, 0}, true},
      {"Right along a row", {0, 3}, kv::KEY_RIGHT, {0, 18}, false},
      {"Right from the fifth column of row 3 to the first of row 4", {0, 63}, kv::KEY_RIGHT, {0, 4}, false},
      {"Right from the last field to the next page", {0, 74}, kv::KEY_RIGHT, {1, 0}, false},
      {"Tab is Right", {2, 60}, kv::KEY_TAB, {2, 1}, false},
      {"Left along a row", {0, 18}, kv::KEY_LEFT, {0, 3}, false},
      {"Left from the first column to the last of the row above", {0, 4}, kv::KEY_LEFT, {0, 63}, false},
      {"Left from the first field to the previous page", {2, 0}, kv::KEY_SHIFT_TAB, {1, 74}, false},
      {"Left on the first field of page 0", {0, 0}, kv::KEY_LEFT, {0, 0}, true},
      {"PgDn to the page's last field", {0, 20}, kv::KEY_PGDN, {0, 74}, false},
      {"PgDn from the last field a page on", {0, 74}, kv::KEY_PGDN, {1, 74}, false},
      {"PgDn on the last field of page 2", {2, 74}, kv::KEY_PGDN, {2, 74}, true},
      {"PgUp to the page's first field", {2, 20}, kv::KEY_PGUP, {2, 0}, false},
      {"PgUp from the first field a page back", {2, 0}, kv::KEY_PGUP, {1, 0}, false},
      {"PgUp on the first field of page 0", {0, 0}, kv::KEY_PGUP, {0, 0}, true},
      {"Home to the list's first entry", {2, 40}, kv::KEY_HOME, {0, 0}, false},
      {"Home there already", {0, 0}, kv::KEY_HOME, {0, 0}, true},
      {"End to the list's last entry", {0, 40}, kv::KEY_END, {2, 74}, false},
      {"End there already", {2, 74}, kv::KEY_END, {2, 74}, true},
  };
  for (const auto& c : cases) {
    const kv::NamesStep step = kv::names_step(c.from, c.key);
    // True for a beep as well: `moved` says that the key is a cursor key, not that the cursor
    // changed. At the ends of the list `to` equals `from`.
    EXPECT_TRUE(step.moved) << c.name;
    EXPECT_EQ(step.to, c.to) << c.name;
    EXPECT_EQ(step.beep, c.beep) << c.name;
  }
}

TEST(ValidNamesGrid, OtherKeysAreNoMoves) {
  // The letter is made a uint16_t because the elements of the braced list must share one type.
  for (uint16_t key : {kv::KEY_F2, kv::KEY_ESC, uint16_t{'a'}}) EXPECT_FALSE(kv::names_step({1, 5}, key).moved) << key;
}

TEST(ValidNamesGrid, AnEntryNumberNamesItsPageAndPosition) {
  EXPECT_EQ(kv::names_cursor_of(0), (NamesCursor{0, 0}));
  EXPECT_EQ(kv::names_cursor_of(76), (NamesCursor{1, 1}));
  EXPECT_EQ(kv::names_cursor_of(224), (NamesCursor{2, 74}));
  // A number past the last entry, 224, gives the last field instead of a page that does not exist.
  EXPECT_EQ(kv::names_cursor_of(300), (NamesCursor{2, 74}));
  // The way back: 2 * 75 + 3 = 153.
  EXPECT_EQ((NamesCursor{2, 3}).entry(), 153);
}

}  // namespace
