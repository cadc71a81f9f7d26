/*
 * Moves the current item of a form by keyboard links and by mouse, and looks up items by pointer
 * position or hot key. The form and its field range come from the shared FormContext, while the
 * event carries the current item, the click counts and the resulting code. Links and clicks both
 * go through `move_highlight`, which redraws the items and updates `current_item`; its callers
 * then bring `highlighted` and the field position in the context into line. The two find functions
 * change nothing and leave acting on the item to their caller.
 */
#include "toolkit/form_navigation.h"

#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_options.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/mouse_services.h"

namespace kv {

int link_of(const FormItem& item, LinkDirection direction) {
  switch (direction) {
    case LinkDirection::Up: return item.link_up;
    case LinkDirection::Down: return item.link_down;
    case LinkDirection::Left: return item.link_left;
    case LinkDirection::Right: return item.link_right;
  }
  return 0;
}

namespace {

bool under_pointer(const FormItem& item, const InputEvent& e) {
  return e.pointer_row >= item.row && e.pointer_row <= item.row2 &&
         e.pointer_col >= item.hit_left && e.pointer_col <= item.hit_right;
}

// Buttons, text fields and lettered entries take a double click; the
// click on them only moves the highlight, so a stray click acts on
// nothing.
bool needs_double_click(uint8_t type) {
  return type == ITEM_TYPE_BUTTON || type == ITEM_TYPE_TEXT || type == ITEM_TYPE_LETTERED;
}

bool takes_single_click(uint8_t type) {
  return type == ITEM_TYPE_DATE || type == ITEM_TYPE_BOX_BUTTON || type == ITEM_TYPE_AREA ||
         type == ITEM_TYPE_ACTION;
}

}  // namespace

void move_highlight(InputEvent& event, int index, int options) {
  FormContext& ctx = form_context();
  if (ctx.form == nullptr || index == event.current_item) return;
  Form& form = *ctx.form;
  FormItem* target = get_form_item(form, index);
  if (target == nullptr) return;
  const FormItem* old = get_form_item(form, event.current_item);
  const bool mouse = (event.flags & INPUT_MOUSE) != 0;
  const int keep_hint = (options & FORM_KEEP_HINT) ? 1 : 0;
  hide_cursor();
  if (mouse) hide_mouse_cursor();
  // Without FORM_FOLLOW_BUTTON a target that has no bar leaves the old item drawn as it was,
  // although `current_item` still moves on. With the option the old bar is taken off even then.
  if (!(target->flags & ITEM_NO_BAR) || (options & FORM_FOLLOW_BUTTON)) {
    if (old != nullptr && !(old->flags & ITEM_NO_BAR))
      draw_form_item(form, event.current_item, 0, keep_hint);
    if (!(target->flags & ITEM_NO_BAR)) {
      draw_form_item(form, index, 1, keep_hint);
      ctx.highlighted = index;
    }
  }
  // A disabled target may be drawn highlighted but does not become current, so `highlighted` and
  // `current_item` can differ after this call.
  if (!(target->flags & ITEM_DISABLED)) event.current_item = index;
  if (mouse) show_mouse_cursor();
}

bool move_to_neighbour(InputEvent& event, LinkDirection direction, int options, bool* circle) {
  if (circle != nullptr) *circle = false;
  FormContext& ctx = form_context();
  if (ctx.form == nullptr) return false;
  Form& form = *ctx.form;
  const FormItem* current = get_form_item(form, event.current_item);
  if (current == nullptr) return false;
  const int count = form.size();
  int link = link_of(*current, direction);
  // Links are item index + 1. A link past the last item is the edge, and
  // a circle of skipped items ends the walk once every item was passed.
  for (int steps = 0;; ++steps) {
    if (link <= 0 || link > count) return false;
    // With 3 items, a walk over skipped items 2, 3, 2 uses steps 0 to 2, and the next pass stops
    // here. The edge is tested first, so reaching it is not reported as a circle.
    if (steps >= count) {
      if (circle != nullptr) *circle = true;
      return false;
    }
    const FormItem& reached = *form.items[static_cast<size_t>(link - 1)];
    if (!(reached.flags & (ITEM_HIDDEN | ITEM_DISABLED))) break;
    link = link_of(reached, direction);
  }
  // Link 4 means items[3]. If the walk leads back to the current item, `move_highlight` returns
  // without drawing, yet the result is still true.
  move_highlight(event, link - 1, options);
  const FormItem& reached = *form.items[static_cast<size_t>(link - 1)];
  ctx.field_row = reached.row;
  ctx.field_col = reached.col;
  ctx.highlighted = event.current_item;
  return true;
}

uint16_t hit_test_mouse(InputEvent& event, int options) {
  FormContext& ctx = form_context();
  const int count = ctx.item_count();
  int found = -1;
  for (int i = 0; i < count; ++i) {
    const FormItem& item = *ctx.form->items[static_cast<size_t>(i)];
    // Hidden items take part: click areas are hidden.
    if (!(item.flags & ITEM_DISABLED) && under_pointer(item, event)) {
      found = i;
      break;
    }
  }
  if (found >= 0) {
    FormItem& item = *ctx.form->items[static_cast<size_t>(found)];
    const bool new_press = (event.flags & INPUT_NEW_PRESS) != 0;
    const bool drag = (event.flags & INPUT_DRAG) != 0;
    const bool follow = (options & FORM_FOLLOW_BUTTON) && (event.flags & INPUT_LEFT_HELD);
    const bool counts = new_press || drag || follow;
    // Dragging within the current item does nothing unless the highlight follows the button;
    // otherwise each such event would set `ready` or `previous_item` again.
    const bool idle_drag = drag && !new_press && !(options & FORM_FOLLOW_BUTTON) &&
                           found == event.current_item;
    if (counts && !idle_drag) {
      // Read before `move_highlight` changes it. The first click on another item only brings the
      // highlight there; the second, counted as 2, finds it in place and activates the item.
      const bool was_highlighted = found == ctx.highlighted;
      // Must come before the move, which overwrites `current_item`. Without FORM_ALWAYS_PREVIOUS,
      // items ahead of the first body field are not remembered.
      if (event.current_item >= ctx.first_field || (options & FORM_ALWAYS_PREVIOUS))
        event.previous_item = event.current_item;
      if (item.type == ITEM_TYPE_TEXT || item.type == ITEM_TYPE_AREA) event.ready = 1;
      // A box button that is hidden or has no bar can be activated without becoming current; only
      // the field position takes over its row and column.
      const bool stays = item.type == ITEM_TYPE_BOX_BUTTON && (item.flags & (ITEM_HIDDEN | ITEM_NO_BAR));
      if (!stays) move_highlight(event, found, options);
      ctx.field_row = item.row;
      ctx.field_col = item.col;
      // A choice field reads its clicks in its own editor.
      const bool activated =
          item.type != ITEM_TYPE_CHOICE && new_press &&
          ((needs_double_click(item.type) && event.left_clicks == 2 && was_highlighted) ||
           takes_single_click(item.type));
      if (activated) {
        if (!(options & FORM_KEEP_CLICKS)) {
          reset_left_clicks(event);
          reset_right_clicks(event);
        }
        event.ready = 1;
        ctx.highlighted = event.current_item;
        event.code = item.return_code;
        return item.return_code;
      }
    }
  } else {
    reset_left_clicks(event);
    reset_right_clicks(event);
  }
  ctx.highlighted = event.current_item;
  return KEY_MOUSE_OUTSIDE;
}

int find_field_at_mouse(const InputEvent& event) {
  const FormContext& ctx = form_context();
  const int count = ctx.item_count();
  for (int i = 0; i <= ctx.last_field && i < count; ++i) {
    const FormItem& item = *ctx.form->items[static_cast<size_t>(i)];
    if (!(item.flags & ITEM_DISABLED) && under_pointer(item, event)) return i + 1;
  }
  return 0;
}

int find_hot_key_item(const InputEvent& event, uint16_t code, int options) {
  const FormContext& ctx = form_context();
  const int count = ctx.item_count();
  if (code == 0 || count == 0) return -1;
  // When cycling, the current item is tried last: with 5 items and item 3 current the order is 4,
  // 0, 1, 2, 3. The extra `+ count` below keeps the index in range should `start` be negative.
  const int start = (options & FORM_HOT_KEY_CYCLE) ? event.current_item + 1 : 0;
  for (int n = 0; n < count; ++n) {
    const int i = ((start + n) % count + count) % count;
    const FormItem& item = *ctx.form->items[static_cast<size_t>(i)];
    if (item.flags & ITEM_DISABLED) continue;
    if (item.hot_key1 == code || item.hot_key2 == code) return i;
  }
  return -1;
}

}  // namespace kv
