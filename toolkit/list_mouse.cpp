/*
 * Turns pointer positions and left button events into a hit number, a click state and a scroll
 * amount. wait_list_event takes one event, has the hit test place it, lets next_click_state
 * decide, and writes the click count back into the event for the next poll. Odd states mean a held
 * button, 1 for a first press and 3 for a second; even ones mean it is up. scroll_bar_click is
 * called separately and keeps its direction in scroll_state.
 */
#include "toolkit/list_mouse.h"

#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/mouse_input.h"

namespace kv {

ListHit hit_test_list(const InputEvent& event, const ScrollList& list) {
  ListHit result;
  const int row = event.pointer_row;
  const int col = event.pointer_col;
  if (col > list.inner_left && col < list.bar_column && row >= list.inner_top && row <= list.inner_bottom) {
    result.hit = row - list.inner_top;
    // The rectangle takes in the rows above and below the entries, so a held pointer can still
    // reach them.
    result.rect = {list.inner_top, list.inner_bottom, list.inner_left + 1, list.bar_column - 1};
  } else if (col == list.bar_column && row > list.inner_top && row < list.inner_bottom) {
    result.hit = list.visible + 2;
    result.rect = {list.inner_top + 1, list.inner_bottom - 1, list.bar_column, list.bar_column};
  }
  result.on_entry = result.hit >= 1 && result.hit <= list.visible;
  return result;
}

// A double click on one row runs through 0, 1, 2 and 3 to candidate 4, which is reported and
// stored as 2.
ClickOutcome next_click_state(const ClickStep& step) {
  ClickOutcome out;
  out.state = step.state;
  if (step.candidate == step.state && step.hit == step.old_hit) return out;
  int candidate = step.candidate;
  if (step.hit != step.old_hit) {
    // Dragging across rows with the button held scrolls on at the quick
    // rate; a click on another row is no second click of the last one.
    if (candidate == step.state && step.old_hit >= 0) out.fast_repeat = true;
    // Keeps only whether the button is held: 3 becomes 1, 2 becomes 0.
    candidate &= 1;
  }
  out.state = candidate;
  if (out.state == 4) {
    out.state = 2;
    out.double_click = true;
  }
  if (!step.on_entry) out.state &= 1;
  // A late second press counts as a first one.
  if (out.state == 3 && step.too_slow) out.state = 1;
  return out;
}

namespace {

// A press and release that both fell between two polls still count as a
// press: the poll saw the press.
bool left_held(const InputEvent& event) {
  return (event.flags & INPUT_LEFT_HELD) != 0 ||
         (event.flags & (INPUT_NEW_PRESS | INPUT_LEFT_EVENT)) == (INPUT_NEW_PRESS | INPUT_LEFT_EVENT);
}

uint8_t clicks_of(int state) { return static_cast<uint8_t>((state + 1) / 2); }

}  // namespace

uint16_t wait_list_event(InputEvent& event, const ListHitTest& hit_test, ScrollList& list, int& hit,
                         int& click_state) {
  // Kept from before the poll, which may change the flags, so that showing and hiding the cursor
  // stay paired.
  const bool pointer = (event.flags & INPUT_MOUSE) != 0;
  if (pointer) show_mouse_cursor();
  const int old_hit = hit;
  // A button already down while the state says it is up counts as a first press.
  if (left_held(event) && click_state % 2 == 0) click_state = 1;
  event.left_clicks = clicks_of(click_state);

  while (event.ready == 0) poll_input(event);
  event.ready = 0;
  const bool held = left_held(event);

  if (event.code != 0) {
    click_state = held ? 1 : 0;
  } else if ((event.flags & INPUT_MOUSE) != 0) {
    // One click gives 1 while held and 2 once released; two clicks give 3 and 4.
    const int candidate = 2 * event.left_clicks - (held ? 1 : 0);
    const ListHit where = hit_test ? hit_test(event, list) : hit_test_list(event, list);
    hit = where.hit;
    if (hit != old_hit) list.previous_hit = old_hit;
    if (hit >= 0) confine_mouse(&where.rect, candidate % 2 != 0 ? 1 : 0, event);
    ClickStep step;
    step.state = click_state;
    step.candidate = candidate;
    step.hit = hit;
    step.old_hit = old_hit;
    step.on_entry = where.on_entry;
    step.too_slow = event.left_interval >= event.double_click_limit;
    const ClickOutcome out = next_click_state(step);
    if (out.fast_repeat) event.repeat_delay = input_state().repeat_interval;
    click_state = out.state;
    if (out.double_click) event.code = KEY_LIST_DOUBLE_CLICK;
  }
  event.left_clicks = clicks_of(click_state);
  if (pointer) hide_mouse_cursor();
  return event.code;
}

// A pending amount allows only its own direction. When paging down brings the thumb under the
// pointer, the pending amount also blocks a drag, and once the thumb is past the pointer the page
// up is refused, so a held button comes to rest.
int scroll_bar_click(const InputEvent& event, ScrollList& list) {
  if (list.scroll_state == SCROLL_DRAGGING) return 0;
  const int row = event.pointer_row;
  const int thumb = list.thumb_row >= 0 ? list.inner_top + 2 + list.thumb_row : -1;
  const int pending = list.scroll_state;
  int amount = 0;
  if (row == thumb) {
    if (list.count > 1 && pending == 0) {
      list.scroll_state = SCROLL_DRAGGING;
      list.drag_row = list.thumb_row;
    }
    return 0;
  }
  if (row == list.inner_top + 1) {
    if (pending <= 0) amount = -1;
  } else if (row == list.inner_bottom - 1) {
    if (pending >= 0) amount = 1;
  } else if (thumb >= 0 && row < thumb) {
    if (pending <= 0) amount = -list.visible;
  } else if (thumb >= 0 && row > thumb) {
    if (pending >= 0) amount = list.visible;
  }
  if (amount != 0) list.scroll_state = amount;
  return amount;
}

}  // namespace kv
