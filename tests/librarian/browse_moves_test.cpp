// Where the browse screen's keys move the highlight over the sort order:
// the window of 20 rows, the jump by first character and the step back
// after a deletion.

#include <gtest/gtest.h>

#include <ostream>

#include "librarian/browse_moves.h"
#include "librarian_fixture.h"
#include "toolkit/key_codes.h"

namespace kv {

// Tables of cases check three functions: a key's move, the jump by first character and the step
// after a deletion. A BrowsePosition ties three numbers together: index is the place in the sort
// order, top the index shown on row 0, and index equals top plus row in each case here. Windows
// start at multiples of 20, so index 44 is row 4 of the window at 40. The stream operators stand
// in namespace kv because gtest finds them through the argument's namespace; without them a failed
// comparison would print raw bytes.
std::ostream& operator<<(std::ostream& out, const BrowsePosition& p) {
  return out << "{row " << p.row << ", top " << p.top << ", index " << p.index << "}";
}
std::ostream& operator<<(std::ostream& out, const BrowseStep& s) {
  const char* redraw = s.redraw == BrowseRedraw::NONE ? "none" : s.redraw == BrowseRedraw::ROW ? "row" : "window";
  return out << s.to << " redraw " << redraw;
}

}  // namespace kv

namespace {

using kv::BrowsePosition;
using kv::BrowseRedraw;
using kv::BrowseStep;

// A page key first goes to the edge of its own window and only from there to another one: PgUp on
// index 27 gives 20, and a second PgUp gives 0. A move past either end returns the position
// unchanged with redraw NONE. With 40 records End must stay in the window at 20, since one at 40
// would be empty.
TEST(BrowseMoves, TheKeysMoveTheHighlightWithinTheWindowAndTheWindowOverTheOrder) {
  struct Case {
    const char* what;
    BrowsePosition at;
    int32_t count;
    uint16_t key;
    BrowseStep want;
  };
  const Case cases[] = {
      {"Down inside the window", {3, 20, 23}, 45, kv::KEY_DOWN, {{4, 20, 24}, BrowseRedraw::ROW}},
      {"Enter moves as Down", {3, 20, 23}, 45, kv::KEY_ENTER, {{4, 20, 24}, BrowseRedraw::ROW}},
      {"Down on row 19 opens the next window", {19, 80, 99}, 101, kv::KEY_DOWN, {{0, 100, 100}, BrowseRedraw::WINDOW}},
      {"Down on the last record", {4, 40, 44}, 45, kv::KEY_DOWN, {{4, 40, 44}, BrowseRedraw::NONE}},
      {"Up inside the window", {4, 40, 44}, 45, kv::KEY_UP, {{3, 40, 43}, BrowseRedraw::ROW}},
      {"Up on row 0 opens the window before", {0, 20, 20}, 45, kv::KEY_UP, {{19, 0, 19}, BrowseRedraw::WINDOW}},
      {"Up on the first record", {0, 0, 0}, 45, kv::KEY_UP, {{0, 0, 0}, BrowseRedraw::NONE}},
      {"PgUp to row 0 of the window", {7, 20, 27}, 45, kv::KEY_PGUP, {{0, 20, 20}, BrowseRedraw::WINDOW}},
      {"PgUp on row 0 to the window before", {0, 20, 20}, 45, kv::KEY_PGUP, {{0, 0, 0}, BrowseRedraw::WINDOW}},
      {"PgDn to row 19 of the window", {2, 0, 2}, 45, kv::KEY_PGDN, {{19, 0, 19}, BrowseRedraw::WINDOW}},
      {"PgDn on row 19 to the next window", {19, 0, 19}, 45, kv::KEY_PGDN, {{19, 20, 39}, BrowseRedraw::WINDOW}},
      {"PgDn stops at the last record", {19, 20, 39}, 45, kv::KEY_PGDN, {{4, 40, 44}, BrowseRedraw::WINDOW}},
      {"Home", {4, 40, 44}, 45, kv::KEY_HOME, {{0, 0, 0}, BrowseRedraw::WINDOW}},
      {"End with 45 records", {0, 0, 0}, 45, kv::KEY_END, {{4, 40, 44}, BrowseRedraw::WINDOW}},
      {"End with 40 records", {0, 0, 0}, 40, kv::KEY_END, {{19, 20, 39}, BrowseRedraw::WINDOW}},
      {"End with 101 records", {0, 0, 0}, 101, kv::KEY_END, {{0, 100, 100}, BrowseRedraw::WINDOW}},
      {"an empty database: Down", {0, 0, 0}, 0, kv::KEY_DOWN, {{0, 0, 0}, BrowseRedraw::NONE}},
      {"an empty database: PgDn", {0, 0, 0}, 0, kv::KEY_PGDN, {{0, 0, 0}, BrowseRedraw::NONE}},
      {"an empty database: End", {0, 0, 0}, 0, kv::KEY_END, {{0, 0, 0}, BrowseRedraw::NONE}},
      {"an empty database: Home", {0, 0, 0}, 0, kv::KEY_HOME, {{0, 0, 0}, BrowseRedraw::NONE}},
      {"a key that does not move", {3, 20, 23}, 45, kv::KEY_ESC, {{3, 20, 23}, BrowseRedraw::NONE}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kv::browse_move(c.at, c.count, c.key), c.want) << c.what;
    // A key counts as a move key even where it cannot move, such as Down on the last record; Esc
    // is the one key in the table that does not count.
    EXPECT_EQ(kv::is_browse_move_key(c.key), c.key != kv::KEY_ESC) << c.what;
  }
}

TEST(BrowseMoves, TheJumpGoesToTheFirstKeyOfTheCharacterOrOfTheNextOneUsed) {
  // Programs: "3D..." at 0, "Alpha" at 1 and 2, "Hotel" from 3 to 24, "Mike" from 25.
  std::array<int32_t, kv::SORT_BUCKETS> buckets;
  // -1 marks a character that begins no program. Digits use buckets 0 to 9 and letters follow from
  // 10, so H is bucket 17; a used bucket holds the index of its first record. The jump for 'g'
  // finds bucket 16 empty and takes 3 from bucket 17.
  buckets.fill(-1);
  buckets[3] = 0;
  buckets[10 + 0] = 1;
  buckets[10 + 7] = 3;
  buckets[10 + 12] = 25;
  struct Case {
    char key;
    std::optional<BrowsePosition> want;
  };
  const Case cases[] = {
      {'3', BrowsePosition{0, 0, 0}},
      {'0', BrowsePosition{0, 0, 0}},     // no digit 0 to 2: the 3 that follows
      {'a', BrowsePosition{1, 0, 1}},
      {'A', BrowsePosition{1, 0, 1}},
      {'g', BrowsePosition{3, 0, 3}},     // no G: the first H
      {'m', BrowsePosition{5, 20, 25}},
      {'z', BrowsePosition{0, 0, 0}},     // after the last letter used: the first record
      {'#', std::nullopt},                // not a digit or a letter: no jump
      {'[', std::nullopt},
      {' ', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(kv::browse_jump(buckets, static_cast<uint8_t>(c.key)), c.want) << c.key;
  // A function key is no character, so it must not be taken for a jump either.
  EXPECT_EQ(kv::browse_jump(buckets, kv::KEY_F1), std::nullopt);
}

// The position passed in is the one before the deletion. Index 20 becomes 19, which lies in
// another window, so top and row change as well.
TEST(BrowseMoves, AfterADeletionTheHighlightGoesToTheRecordBefore) {
  struct Case {
    BrowsePosition at;
    BrowsePosition want;
  };
  const Case cases[] = {
      {{0, 20, 20}, {19, 0, 19}},  // row 0 of the window at 20: row 19 of the window before
      {{5, 20, 25}, {4, 20, 24}},
      {{0, 0, 0}, {0, 0, 0}},      // the first record stays
  };
  for (const Case& c : cases) EXPECT_EQ(kv::browse_after_delete(c.at), c.want) << c.at;
}

}  // namespace
