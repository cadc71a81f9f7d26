#pragma once
// The mouse over a scroll list: where the pointer is (an entry row, the
// rows above and below the entries, the scroll bar), the click state of
// the left button with its double clicks, and clicks on the scroll bar.

#include <functional>

#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/scroll_list.h"

namespace kv {

// Where the pointer stands, as `hit_test_list` classifies it: 0 the row
// above the entries, 1..visible an entry row, visible + 1 the row below
// them, visible + 2 the scroll bar, -1 anywhere else.
struct ListHit {
  int hit = -1;
  bool on_entry = false;  // an entry row
  ConfineRect rect;       // where a held button keeps the pointer (hit 0 or more)
};

ListHit hit_test_list(const InputEvent& event, const ScrollList& list);

// The hit test `wait_list_event` uses; screens with a list of another shape
// may give their own.
using ListHitTest = std::function<ListHit(const InputEvent&, const ScrollList&)>;

// One step of the click state. `candidate` is what the new mouse event
// says (twice the click count, less one while the button is held).
struct ClickStep {
  int state = 0;
  int candidate = 0;
  int hit = -1;
  int old_hit = -1;
  bool on_entry = false;
  bool too_slow = false;  // the press's interval reached the double-click limit
};
struct ClickOutcome {
  int state = 0;
  bool double_click = false;  // report KEY_LIST_DOUBLE_CLICK
  bool fast_repeat = false;   // the held button goes on at the repeat interval
};
// The decision table of the click state, free of side effects: a press on
// another row starts a new count, a release after a double click reports
// it, and off the entry rows no click is pending.
ClickOutcome next_click_state(const ClickStep& step);

// Waits for the next input event and classifies a mouse event against
// the list: `hit` (and the list's previous_hit when it changes), the click
// state, the confinement of a held pointer, KEY_LIST_DOUBLE_CLICK. An
// event that is already ready is taken as it is. Returns the event code.
uint16_t wait_list_event(InputEvent& event, const ListHitTest& hit_test, ScrollList& list, int& hit,
                         int& click_state);

// The scroll amount of a press or repeat on the scroll bar: -1 / +1 on the
// arrows, -visible / +visible on the track above or below the thumb, kept
// in scroll_state so a held button goes on in one direction. On the thumb
// a drag begins (0). While dragging, nothing.
int scroll_bar_click(const InputEvent& event, ScrollList& list);

}  // namespace kv
