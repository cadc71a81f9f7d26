#pragma once
// Running a scroll list: keys and the mouse move the cursor, page, jump to
// entries of the same depth, drag the thumb and tag entries, until an
// event is left for the caller.

#include <cstdint>
#include <functional>

#include "toolkit/input_event.h"
#include "toolkit/scroll_list.h"

namespace kv {

// Gets the event of a press outside the list; non-zero ends the list so
// the screen can act on the press (another pane, a button).
using LeaveList = std::function<int(InputEvent&)>;

// The mouse repeat delays while a list runs: a held button scrolls fast.
constexpr int LIST_FIRST_REPEAT_DELAY = 12;
constexpr int LIST_REPEAT_INTERVAL = 3;

// What a key asks of the list: the number of entries to move (negative
// up), whether it pages, and whether the list takes the key.
struct ListMove {
  int amount = 0;
  bool page = false;
  bool used = false;
};
// Enter in a list with LIST_ENTER_DOWN is changed into Down.
ListMove key_movement(ScrollList& list, InputEvent& event);

// Moves the cursor by `amount` entries (see ListMove): the bar moves
// inside the window first and the list scrolls by what remains; a first
// page move only takes the bar to the top or bottom row. A move past
// either end beeps and changes nothing. Redraws as needed.
void move_list_by(ScrollList& list, int amount, bool page, const InputEvent& event);

// Runs the list from `event` (a key for the list, or 0 to wait; an event
// handed over still ready, such as the click that ended the screen's form
// on the list's item, is taken as it is) until
// something is left in the event for the caller: a key the list does not
// use, KEY_LIST_MOVED, KEY_ENTRY_TAGGED or KEY_ENTRY_UNTAGGED,
// KEY_LIST_DOUBLE_CLICK, KEY_LIST_ENTRY_CLICK for a click on an entry of a list without
// display; or until `leave` accepts a press outside the list, which then
// shows the row marker on the current row. An empty list, or an event
// holding Esc, returns at once. The mouse repeat delays in force are put
// back at the end. Returns 0.
int run_scroll_list(ScrollList& list, InputEvent& event, const LeaveList& leave);

}  // namespace kv
