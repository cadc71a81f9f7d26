#pragma once
// Where the browse screen's highlight goes: the window of 20 rows over the
// sort order and the moves of the cursor keys, the jump by first character
// and the step back after a deletion, apart from the drawing so that the
// whole table can be tried.

#include <array>
#include <cstdint>
#include <optional>

#include "librarian/search_db.h"

namespace kv {

constexpr int32_t BROWSE_ROWS = 20;

// row = index - top always holds; top is a multiple of 20.
struct BrowsePosition {
  int32_t row = 0;    // 0-19: screen rows 3-22
  int32_t top = 0;    // the sort index on the first row
  int32_t index = 0;  // the highlighted sort index

  friend bool operator==(const BrowsePosition&, const BrowsePosition&) = default;
};

// What a move asks to be drawn again.
enum class BrowseRedraw { NONE, ROW, WINDOW };

struct BrowseStep {
  BrowsePosition to;
  BrowseRedraw redraw = BrowseRedraw::NONE;

  friend bool operator==(const BrowseStep&, const BrowseStep&) = default;
};

// The keys Enter, Down, Up, PgUp, PgDn, Home and End over `count` records;
// any other key, and a move that cannot be made, stays where it is with
// nothing to draw.
BrowseStep browse_move(BrowsePosition at, int32_t count, uint16_t key);

// True for the keys `browse_move` acts on.
bool is_browse_move_key(uint16_t key);

// The window that shows an index, with the highlight on it.
BrowsePosition browse_position_of(int32_t index);

// A digit or a letter of either case: the first record whose key begins
// with it or, when there is none, with the next character that has one;
// the first record when no later character has any. None for another key.
std::optional<BrowsePosition> browse_jump(const std::array<int32_t, SORT_BUCKETS>& buckets, uint16_t key);

// The record before a deleted one: one row up, or row 19 of the window
// before; the first record stays.
BrowsePosition browse_after_delete(BrowsePosition at);

}  // namespace kv
