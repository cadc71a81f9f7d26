/*
 * Works out the cursor's next place from a key by arithmetic on page and position alone, without
 * touching the screen. One helper serves each direction, and names_step chooses among them and
 * adds the page and list jumps.
 */
#include "setup/valid_names_grid.h"

#include <algorithm>

#include "toolkit/key_codes.h"

namespace kv {

namespace {

constexpr int LAST_ENTRY = NAMES_PER_PAGE * NAMES_PAGES - 1;

// Leaves the place empty; names_step fills in the old one for every beep.
NamesStep stay() { return {{}, true, true}; }

NamesStep to(int page, int position) { return {{page, position}, false, true}; }

NamesStep up(NamesCursor c) {
  if (c.position > 0) return to(c.page, c.position - 1);
  return c.page > 0 ? to(c.page - 1, NAMES_LAST_POSITION) : stay();
}

NamesStep down(NamesCursor c) {
  if (c.position < NAMES_LAST_POSITION) return to(c.page, c.position + 1);
  return c.page < NAMES_LAST_PAGE ? to(c.page + 1, 0) : stay();
}

NamesStep left(NamesCursor c) {
  if (c.position == 0) return up(c);
  // From 3 to 3 + 75 - 15 - 1 = 62, the last column one row up; from 20 to 5. Position 0 has no
  // row above and goes the way of Up.
  const int p = c.position < NAMES_ROWS ? c.position + NAMES_PER_PAGE - NAMES_ROWS - 1 : c.position - NAMES_ROWS;
  return to(c.page, p);
}

NamesStep right(NamesCursor c) {
  if (c.position == NAMES_LAST_POSITION) return down(c);
  const int last_column = NAMES_PER_PAGE - NAMES_ROWS;
  // The reverse of Left: 62 goes to 62 - 60 + 1 = 3, and 5 to 20.
  const int p = c.position >= last_column ? c.position - last_column + 1 : c.position + NAMES_ROWS;
  return to(c.page, p);
}

}  // namespace

NamesCursor names_cursor_of(int entry) {
  entry = std::clamp(entry, 0, LAST_ENTRY);
  // Entry 152 is page 2, position 2.
  return {entry / NAMES_PER_PAGE, entry % NAMES_PER_PAGE};
}

NamesStep names_step(NamesCursor from, uint16_t key) {
  NamesStep step;
  switch (key) {
    case KEY_UP: step = up(from); break;
    case KEY_DOWN:
    case KEY_ENTER: step = down(from); break;
    case KEY_LEFT:
    case KEY_SHIFT_TAB: step = left(from); break;
    case KEY_RIGHT:
    case KEY_TAB: step = right(from); break;
    case KEY_PGUP:
      if (from.position != 0) {
        step = to(from.page, 0);
      } else {
        step = from.page > 0 ? to(from.page - 1, 0) : stay();
      }
      break;
    case KEY_PGDN:
      if (from.position != NAMES_LAST_POSITION) {
        step = to(from.page, NAMES_LAST_POSITION);
      } else {
        step = from.page < NAMES_LAST_PAGE ? to(from.page + 1, NAMES_LAST_POSITION) : stay();
      }
      break;
    case KEY_HOME: step = from.entry() == 0 ? stay() : to(0, 0); break;
    case KEY_END: step = from.entry() == LAST_ENTRY ? stay() : to(NAMES_LAST_PAGE, NAMES_LAST_POSITION); break;
    default: return {from, false, false};
  }
  if (step.beep) step.to = from;
  return step;
}

}  // namespace kv
