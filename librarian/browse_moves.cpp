/*
 * Works out where the highlight goes for a key, without touching the screen or the database.
 * Positions are passed and returned by value, and a `BrowseStep` also tells the caller whether one
 * row or the whole window has to be redrawn. Callers pick out the cursor keys with
 * `is_browse_move_key` first; End and the jump by character get their window from
 * `browse_position_of`.
 */
#include "librarian/browse_moves.h"

#include <algorithm>

#include "toolkit/key_codes.h"

namespace kv {

namespace {

constexpr int32_t LAST_ROW = BROWSE_ROWS - 1;

}  // namespace

bool is_browse_move_key(uint16_t key) {
  switch (key) {
    case KEY_ENTER:
    case KEY_DOWN:
    case KEY_UP:
    case KEY_PGUP:
    case KEY_PGDN:
    case KEY_HOME:
    case KEY_END:
      return true;
    default:
      return false;
  }
}

BrowsePosition browse_position_of(int32_t index) {
  index = std::max(index, int32_t{0});
  // Integer division drops the remainder: index 47 gives top 40 and row 7.
  const int32_t top = index / BROWSE_ROWS * BROWSE_ROWS;
  return {index - top, top, index};
}

BrowseStep browse_move(BrowsePosition at, int32_t count, uint16_t key) {
  BrowsePosition p = at;
  switch (key) {
    case KEY_ENTER:
    case KEY_DOWN:
      // With no records the limit is -1, so an empty list stops here too.
      if (p.index >= count - 1) break;
      ++p.index;
      if (p.row < LAST_ROW) {
        ++p.row;
        return {p, BrowseRedraw::ROW};
      }
      p.top += BROWSE_ROWS;
      p.row = 0;
      return {p, BrowseRedraw::WINDOW};
    case KEY_UP:
      if (p.row > 0) {
        --p.row;
        --p.index;
        return {p, BrowseRedraw::ROW};
      }
      if (p.index == 0) break;
      p.top -= BROWSE_ROWS;
      p.row = LAST_ROW;
      --p.index;
      return {p, BrowseRedraw::WINDOW};
    case KEY_PGUP:
      // From the first row, step into the window before and then go to its top: index 40 becomes
      // 39, then 20.
      if (p.row == 0 && p.index > 0) {
        p.top -= BROWSE_ROWS;
        p.row = LAST_ROW;
        --p.index;
      }
      p.index -= p.row;
      p.row = 0;
      return {p, BrowseRedraw::WINDOW};
    case KEY_PGDN:
      if (count <= 0) break;
      if (p.row == LAST_ROW && p.index < count - 1) {
        p.top += BROWSE_ROWS;
        p.row = 0;
        ++p.index;
      }
      // The last window may be short: with 45 records, PgDn from index 39 steps to 40 and ends on
      // 44, row 4.
      p.index = std::min(p.top + LAST_ROW, count - 1);
      p.row = p.index - p.top;
      return {p, BrowseRedraw::WINDOW};
    case KEY_HOME:
      if (count <= 0) break;
      return {BrowsePosition{}, BrowseRedraw::WINDOW};
    case KEY_END:
      if (count <= 0) break;
      return {browse_position_of(count - 1), BrowseRedraw::WINDOW};
    default:
      break;
  }
  return {at, BrowseRedraw::NONE};
}

std::optional<BrowsePosition> browse_jump(const std::array<int32_t, SORT_BUCKETS>& buckets, uint16_t key) {
  // The cast to char below would drop the high byte of an extended key, which could then pass for
  // a letter.
  if (key > 0x7F) return std::nullopt;
  const int bucket = sort_bucket_of(static_cast<char>(key));
  if (bucket < 0) return std::nullopt;
  int32_t index = 0;
  for (size_t b = static_cast<size_t>(bucket); b < buckets.size(); ++b) {
    if (buckets[b] != -1) {
      index = buckets[b];
      break;
    }
  }
  return browse_position_of(index);
}

BrowsePosition browse_after_delete(BrowsePosition at) {
  if (at.row > 0) return {at.row - 1, at.top, at.index - 1};
  if (at.index > 0) return {LAST_ROW, at.top - BROWSE_ROWS, at.index - 1};
  return at;
}

}  // namespace kv
