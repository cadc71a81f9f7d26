/*
 * Runs the input loop of a list: a pass takes one event, turns it into a tag change, a thumb drag
 * or a move, and the loop ends once a code is left for the caller. Keys get their amount from
 * key_movement, the mouse from the hit row or scroll_bar_click, and both go through move_list_by,
 * which keeps highlight, cursor row, current entry and thumb in step. The list's scroll_state and
 * hit, with the shared click state, carry a held button from one pass to the next.
 */
#include "toolkit/list_run.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/list_draw.h"
#include "toolkit/list_mouse.h"
#include "toolkit/lowlevel/speaker.h"

namespace kv {

namespace {

// The repeat delays of the screen around the list, back when it ends.
class QuickRepeat {
 public:
  // The old values are read before the body overwrites them, and the destructor puts them back
  // whichever way the loop is left.
  QuickRepeat() : first_(input_state().first_repeat_delay), interval_(input_state().repeat_interval) {
    input_state().first_repeat_delay = LIST_FIRST_REPEAT_DELAY;
    input_state().repeat_interval = LIST_REPEAT_INTERVAL;
  }
  ~QuickRepeat() {
    input_state().first_repeat_delay = first_;
    input_state().repeat_interval = interval_;
  }
  QuickRepeat(const QuickRepeat&) = delete;
  QuickRepeat& operator=(const QuickRepeat&) = delete;

 private:
  int first_;
  int interval_;
};

bool left_held(const InputEvent& event) { return (list_click_state() & 1) != 0 || (event.flags & INPUT_LEFT_HELD) != 0; }

// The tag count and total size change together with the flag. may_tag is asked only before
// tagging, and a refusal leaves the event's code as it was.
void toggle_tag(ScrollList& list, InputEvent& event) {
  TreeNode* node = list.current;
  if (node == nullptr) return;
  if ((node->flags & NODE_TAGGED) != 0) {
    node->flags = static_cast<uint8_t>(node->flags & ~NODE_TAGGED);
    --list.tagged_count;
    list.tagged_size -= node->size;
    event.code = KEY_ENTRY_UNTAGGED;
  } else if (!list.may_tag || list.may_tag(*node) != 0) {
    node->flags |= NODE_TAGGED;
    ++list.tagged_count;
    list.tagged_size += node->size;
    event.code = KEY_ENTRY_TAGGED;
  } else {
    return;
  }
  draw_tag_mark(list, list.cursor_row, *node);
}

// The end of a thumb drag: the list shows the entry the thumb was left at
// on its last row.
void end_thumb_drag(ScrollList& list, const InputEvent& event) {
  // Cleared first, so that the closing move_thumb places the thumb by the current index and draws
  // it again.
  list.scroll_state = 0;
  if (list.thumb_row != list.drag_row) {
    // The bar comes off while the row still shows its old node, whose depth sets the bar's left
    // edge.
    highlight_list_row(list, list.cursor_row, 0);
    list.target_index = index_for_thumb_row(list, list.thumb_row);
    move_list_cursor(list);
    list.cursor_row = list.visible;
    draw_list_entries(list);
    highlight_list_row(list, list.cursor_row, 1);
  }
  list.drag_row = -1;
  move_thumb(list, event);
}

}  // namespace

// Amounts may overshoot, as when Home and End ask for the whole count; move_list_by limits them. A
// key marked used is consumed even when its amount is 0.
ListMove key_movement(ScrollList& list, InputEvent& event) {
  ListMove move;
  switch (event.code) {
    case KEY_UP: move = {-1, false, true}; break;
    case KEY_DOWN: move = {1, false, true}; break;
    case KEY_HOME: move = {-list.count, false, true}; break;
    case KEY_END: move = {list.count, false, true}; break;
    case KEY_PGUP: move = {-list.visible, true, true}; break;
    case KEY_PGDN: move = {list.visible, true, true}; break;
    case KEY_ENTER:
      if ((list.flags & LIST_ENTER_DOWN) != 0) {
        event.code = KEY_DOWN;
        move = {1, false, true};
      }
      break;
    case KEY_TAB:
      if ((list.flags & LIST_SIBLING_TABS) != 0) move = {sibling_distance(list, 1), false, true};
      break;
    case KEY_SHIFT_TAB:
      if ((list.flags & LIST_SIBLING_TABS) != 0) move = {-sibling_distance(list, 0), false, true};
      break;
    case KEY_LIST_SWALLOWED: move = {0, false, true}; break;
    default: break;
  }
  return move;
}

void move_list_by(ScrollList& list, int amount, bool page, const InputEvent& event) {
  if (amount == 0) return;
  if ((amount < 0 && list.current_index <= 0) || (amount > 0 && list.current_index >= list.count - 1)) {
    sound_error_beep(1, 1);
    return;
  }
  // The row of the last entry, or the window's bottom row if that comes first. With 25 entries, 10
  // visible and index 4 on row 5, End asks for 25: moving to row 10 uses 5 and reaches index 9,
  // and the remaining 20 are cut off at index 24.
  const int last_row = std::max(1, std::min(list.visible, list.cursor_row + list.count - list.current_index - 1));
  const int wanted = list.cursor_row + amount;
  const int row = std::clamp(wanted, 1, last_row);
  // From the same place PgDn stops on row 10, index 9, with nothing left over. Pressed again
  // there, all 10 remain and the list scrolls to index 19.
  const int remainder = (page && row != list.cursor_row) ? 0 : wanted - row;
  highlight_list_row(list, list.cursor_row, 0);
  list.target_index = list.current_index + (row - list.cursor_row);
  move_list_cursor(list);
  list.cursor_row = row;
  if (remainder != 0) {
    list.cursor_row = remainder < 0 ? 1 : last_row;
    list.target_index = std::clamp(list.current_index + remainder, 0, list.count - 1);
    move_list_cursor(list);
    draw_list_entries(list);
  }
  highlight_list_row(list, list.cursor_row, 1);
  move_thumb(list, event);
}

int run_scroll_list(ScrollList& list, InputEvent& event, const LeaveList& leave) {
  if (list.count == 0 || event.code == KEY_ESC) return 0;
  QuickRepeat quick;
  settle_current_node(list);
  mark_list_row(list, 0);
  move_thumb(list, event);
  const TreeNode* start_node = list.current;
  // The index is compared as well as the node, since a list without nodes moves by index alone.
  const int start_index = list.current_index;
  const bool displayed = (list.flags & LIST_NO_DISPLAY) == 0;
  int& click_state = list_click_state();

  for (;;) {
    highlight_list_row(list, list.cursor_row, 1);
    bool mouse_event = false;
    if (event.code == 0) {
      wait_list_event(event, {}, list, list.hit, click_state);
      mouse_event = event.code == 0 || event.code == KEY_LIST_DOUBLE_CLICK;
    }
    const bool new_press = mouse_event && (event.flags & INPUT_NEW_PRESS) != 0;

    if ((list.flags & LIST_TAGGING) != 0) {
      if (click_state == 2) {
        // A second click is timed from this release.
        event.left_click_time = current_time_stamp();
      } else if (event.code == KEY_SPACE || event.code == KEY_LEFT || event.code == KEY_RIGHT ||
                 (mouse_event && click_state == 3 && list.hit == list.cursor_row)) {
        // The press that tags is no first half of a double click.
        click_state &= 1;
        toggle_tag(list, event);
      }
    }

    if (list.scroll_state == SCROLL_DRAGGING) {
      if (left_held(event)) {
        move_thumb(list, event);
      } else {
        end_thumb_drag(list, event);
      }
    }

    ListMove move = key_movement(list, event);
    if (move.used) {
      // A used key is spent here, so the loop goes on unless the move is reported as
      // KEY_LIST_MOVED.
      event.code = 0;
    } else if (mouse_event && event.code == 0) {
      const bool on_bar = list.hit == list.visible + 2;
      if (!on_bar && list.scroll_state != SCROLL_DRAGGING) list.scroll_state = 0;
      if (click_state == 1) {
        if (list.hit >= 1 && list.hit <= list.visible) {
          // A click below the last entry asks for too much and ends on that entry.
          move.amount = list.hit - list.cursor_row;
        } else if (on_bar) {
          move.amount = scroll_bar_click(event, list);
          if (list.scroll_state == SCROLL_DRAGGING) move_thumb(list, event);
        } else if (list.previous_hit != HIT_LEFT_LIST) {
          if (list.hit == 0) move.amount = -1;
          if (list.hit == list.visible + 1) move.amount = 1;
        }
      } else if (list.scroll_state != SCROLL_DRAGGING) {
        // With no first press held, the direction fixed by scroll_bar_click is free again.
        list.scroll_state = 0;
      }
    }
    move_list_by(list, move.amount, move.page, event);

    if ((list.current != start_node || list.current_index != start_index) &&
        (list.flags & LIST_NO_MOVED_EVENT) == 0) {
      event.code = KEY_LIST_MOVED;
    }
    if (!displayed && mouse_event && event.code == 0 && click_state == 1 && list.hit >= 1 &&
        list.hit <= list.visible) {
      event.code = KEY_LIST_ENTRY_CLICK;
    }

    if (event.code != 0) break;
    if (new_press && list.hit < 0 && leave && leave(event) != 0) {
      if (displayed) {
        highlight_list_row(list, list.cursor_row, 0);
        mark_list_row(list, 1);
      }
      break;
    }
    // Without display a pass hands control back even with code 0, except during a drag, which
    // needs further events.
    if (!displayed && list.scroll_state != SCROLL_DRAGGING) break;
  }
  return 0;
}

}  // namespace kv
