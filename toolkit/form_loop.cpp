/*
 * Runs a form until something ends it and hands back the code that did. Each pass either gets a
 * code from the current item, by waiting or by running its editor, or treats the code in hand as a
 * key: a move, an activation or a hot key. Both halves answer with a Step that finishes the loop
 * or carries a code on, where 0 means that the next pass asks the item again. The input event is
 * shared throughout: it holds the current and previous item, and its ready flag is cleared when an
 * event is taken and may be set to report a changed field.
 */
#include "toolkit/form_loop.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/field_editors.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_navigation.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

// Items that wait for input themselves rather than run an editor.
bool waits_like_button(uint8_t type) {
  return type == ITEM_TYPE_BUTTON || type == ITEM_TYPE_BOX_BUTTON || type == ITEM_TYPE_AREA ||
         type == ITEM_TYPE_LETTERED;
}

// Items whose links to themselves make the arrow keys beep.
bool beeps_on_self_link(uint8_t type) {
  return waits_like_button(type) || type == ITEM_TYPE_TEXT;
}

void beep() { sound_error_beep(1, 1); }

void wait_for_event(InputEvent& e) {
  while (!poll_input(e)) {
  }
}

// Tab and Shift-Tab count as Right and Left here too, because buttons and the raw-key modes pass
// them on untranslated. The direction is left alone when the code is no move.
bool direction_of(uint16_t code, LinkDirection& direction) {
  switch (code) {
    case KEY_UP: direction = LinkDirection::Up; return true;
    case KEY_DOWN: direction = LinkDirection::Down; return true;
    case KEY_LEFT:
    case KEY_SHIFT_TAB: direction = LinkDirection::Left; return true;
    case KEY_RIGHT:
    case KEY_TAB: direction = LinkDirection::Right; return true;
    default: return false;
  }
}

class FormLoop {
 public:
  FormLoop(Form& form, int options, ExitKeyList exit_keys, InputEvent& event)
      : form_(form), options_(options), exit_keys_(exit_keys), e_(event) {}

  uint16_t run();

 private:
  // What a pass in which nothing was in hand comes to: a code for the key
  // handling, or the loop's result.
  struct Step {
    // When done is set, code is the form's result and may well be 0.
    bool done;
    uint16_t code;
  };
  static Step result(uint16_t code) { return {true, code}; }
  static Step go_on(uint16_t code) { return {false, code}; }

  FormItem& current() { return *form_.items[static_cast<size_t>(e_.current_item)]; }
  // Needs at least one item, since the upper bound would otherwise fall below the lower; run()
  // deals with an empty form before coming here.
  void clamp_current() {
    e_.current_item = std::clamp(e_.current_item, 0, form_.size() - 1);
  }
  bool option(int bit) const { return (options_ & bit) != 0; }

  Step wait_on_button(bool first_pass);
  Step edit_text_or_date();
  Step edit_choice();
  Step after_editor(int edit_result, uint16_t item_flags, bool changed);
  Step handle_key(uint16_t code);

  Form& form_;
  int options_;
  ExitKeyList exit_keys_;
  InputEvent& e_;
};

FormLoop::Step FormLoop::wait_on_button(bool first_pass) {
  FormItem& item = current();
  if (item.type == ITEM_TYPE_LETTERED) e_.previous_item = e_.current_item;
  // With FORM_NO_FIRST_WAIT the event the caller passed in serves as the first one, except on a
  // plain button, which still waits.
  const bool take_event_in_hand =
      option(FORM_NO_FIRST_WAIT) && first_pass && item.type != ITEM_TYPE_BUTTON;
  if (!take_event_in_hand) wait_for_event(e_);
  e_.ready = 0;
  const uint16_t code = e_.code;
  // Code 0 with a left-button event is a click, not a key. The current item is looked up again
  // after the hit test, which works on the same event and can change it.
  if (code == 0 && (e_.flags & INPUT_LEFT_EVENT)) {
    hit_test_mouse(e_, options_);
    if (e_.code != 0 || e_.ready) {
      e_.ready = 0;
      // A click area ends the loop with 0 whatever its return code.
      return result(current().type == ITEM_TYPE_AREA ? 0 : e_.code);
    }
  }
  return go_on(code);
}

FormLoop::Step FormLoop::edit_text_or_date() {
  FormItem& item = current();
  const bool date = item.type == ITEM_TYPE_DATE;
  set_cursor_position(item.col, item.row);
  e_.previous_item = e_.current_item;
  // The editor works on a bounded copy; a single blank is left as it is
  // so that the editor starts with it.
  const int limit = date ? DATE_TEXT_LENGTH : std::min(item.max_length, MAX_FIELD_LENGTH);
  std::string work = item.data.get().substr(0, static_cast<size_t>(std::max(limit, 0)));
  if (work != " ") {
    filter_string(work, work, STRING_TRIM_END);
    // Storing the trimmed text before editing means that trailing blanks removed here do not later
    // pass for a change by the user.
    item.data.set(work);
  }
  int r = 0;
  if (date) {
    r = edit_date_field(1, work, e_, exit_keys_, item.max_length != 0, -1, -1);
  } else {
    const int width = (item.flags & ITEM_NO_SCROLL) ? 0 : item.col2 - item.col + 1;
    // Holds for this one edit and is cleared right after it, so the next field does not inherit
    // it.
    form_context().field_has_code = item.return_code != 0;
    r = edit_text_field(item.max_length, exit_keys_, 1, work, option(FORM_AUTO_ENTER) ? 1 : 0,
                        item.value, (item.flags & ITEM_END_MARK_OUTSIDE) ? 1 : 0, width, e_, -1, -1);
    form_context().field_has_code = false;
    // A field filled to its end acts as if Enter had been pressed, and after_editor then turns
    // that into a move unless raw keys are wanted.
    if (option(FORM_AUTO_ENTER) && r == EDIT_FIELD_FULL) r = KEY_ENTER;
  }
  if (r < 0) {
    // The editor refused the field (no room to edit): it is passed over
    // as a button would be, rather than entered again and again.
    wait_for_event(e_);
    r = e_.code;
  }
  e_.ready = 0;
  filter_string(work, work, STRING_TRIM_END);
  bool changed = false;
  if (work != item.data.get()) {
    item.data.set(work);
    // For text and date items choice_last serves as the mark that the user changed them.
    item.choice_last = 1;
    changed = true;
    if (item.flags & ITEM_NOTIFY) e_.ready = 1;
  }
  return after_editor(r, item.flags, changed);
}

FormLoop::Step FormLoop::edit_choice() {
  FormItem& item = current();
  const int index = e_.current_item;
  e_.previous_item = index;
  FormContext& ctx = form_context();
  ctx.field_hit_left = item.hit_left;
  ctx.field_hit_right = item.hit_right;
  const bool mouse = (e_.flags & INPUT_MOUSE) != 0;
  const bool right_moves_on = (item.flags & ITEM_RIGHT_MOVES_ON) != 0;
  // The caller's list ends at its first 0, so KEY_RIGHT has to go in before a new terminator;
  // appended after the old one it would not be seen. The vector stands outside the loop to last
  // through all the editor calls.
  std::vector<uint16_t> keys;
  if (right_moves_on) {
    for (uint16_t k : exit_keys_) {
      if (k == 0) break;
      keys.push_back(k);
    }
    keys.push_back(KEY_RIGHT);
    keys.push_back(0);
  }
  const ExitKeyList exit_keys = right_moves_on ? ExitKeyList(keys) : exit_keys_;
  bool changed = false;
  int r = 0;
  for (;;) {
    // The right button steps the choice forward while its editor runs.
    if (mouse) e_.flags &= static_cast<uint16_t>(~INPUT_RIGHT_OFF);
    int value = item.value;
    r = edit_choice_field(value, item.choice_last, e_, exit_keys);
    // Set again before any return below, so the flag is cleared for the editor call alone.
    if (mouse) e_.flags |= INPUT_RIGHT_OFF;
    if (value != item.value) {
      item.value = value;
      changed = true;
      if (mouse) hide_mouse_cursor();
      draw_form_item(form_, index, 1, 0);
      if (mouse) show_mouse_cursor();
      // A choice with a return code ends the form at each change, without going through
      // after_editor.
      if (item.return_code != 0) return result(item.return_code);
    }
    // Left keeps the user in the field, and so does Right unless ITEM_RIGHT_MOVES_ON is set; other
    // results leave the editor.
    if (r != KEY_LEFT && (r != KEY_RIGHT || right_moves_on)) break;
  }
  return after_editor(r, item.flags, changed);
}

// Turns what ended an editor into a result or a code for handle_key. Result 0 with a left-button
// event means a click, which is resolved by the hit test first.
FormLoop::Step FormLoop::after_editor(int edit_result, uint16_t item_flags, bool changed) {
  const bool notify = (item_flags & ITEM_NOTIFY) != 0;
  const bool raw = option(FORM_RAW_FIELD_KEYS) || option(FORM_EVERY_EVENT);
  uint16_t code = static_cast<uint16_t>(edit_result);
  if (edit_result == 0 && (e_.flags & INPUT_LEFT_EVENT)) {
    const uint16_t hit = hit_test_mouse(e_, options_);
    if (hit == KEY_MOUSE_OUTSIDE) {
      // A click that activated nothing is only handed up where the screen
      // asked for raw keys or every event; elsewhere it is dropped, so an
      // item whose code is FD00h is never taken for it.
      if (raw) {
        e_.ready = notify && changed;
        return result(KEY_MOUSE_OUTSIDE);
      }
      if (notify) {
        e_.ready = changed;
        return result(0);
      }
      code = 0;
    } else {
      if (option(FORM_EVERY_EVENT) || notify) {
        e_.ready = notify && changed;
        return result(hit);
      }
      code = hit;
    }
  }
  // Without raw keys, Enter in a field moves on rather than ending the form: it becomes Down with
  // FORM_ENTER_DOWN, else Right. In the raw modes it stays Enter and ends the loop.
  if (!raw) {
    if (code == KEY_ENTER) {
      code = option(FORM_ENTER_DOWN) ? KEY_DOWN : KEY_RIGHT;
    } else if (code == KEY_TAB) {
      code = KEY_RIGHT;
    } else if (code == KEY_SHIFT_TAB) {
      code = KEY_LEFT;
    } else if (code == KEY_MOUSE_OUTSIDE) {
      code = 0;
    }
  }
  hide_cursor();
  return go_on(code);
}

// The order of the tests matters. FORM_EVERY_EVENT hands up any non-zero code before it can move
// or activate something, and hot keys are looked up last, after the keys with a fixed meaning.
FormLoop::Step FormLoop::handle_key(uint16_t code) {
  if (code != 0 && option(FORM_EVERY_EVENT)) return result(code);
  FormItem& item = current();
  // Links hold item index + 1, so item 4 is linked to itself when a link is 5.
  const int self_link = e_.current_item + 1;
  const bool notify = (item.flags & ITEM_NOTIFY) != 0;
  LinkDirection direction{};
  if (code == 0 || code == KEY_INS) return go_on(0);
  if (code == KEY_BACKSPACE) {
    beep();
    return go_on(0);
  }
  if (code == KEY_ENTER) {
    // Tested before FORM_NO_NAVIGATION, so a field answers KEY_ENTER even when Enter on a button
    // is refused.
    if (!waits_like_button(item.type)) return result(KEY_ENTER);
    if (option(FORM_NO_NAVIGATION)) {
      beep();
      return go_on(0);
    }
    // Leaves the event as if the pointer were on the button, with the click counts reset and Enter
    // as the raw key.
    e_.pointer_row = item.row;
    e_.pointer_col = item.col;
    reset_left_clicks(e_);
    reset_right_clicks(e_);
    e_.raw_key = KEY_ENTER;
    return result(item.return_code);
  }
  if (direction_of(code, direction)) {
    if (option(FORM_NO_NAVIGATION)) {
      beep();
      return go_on(0);
    }
    if (beeps_on_self_link(item.type) && link_of(item, direction) == self_link) beep();
    bool circle = false;
    if (!move_to_neighbour(e_, direction, options_, &circle)) {
      // Links that go round through skipped items lead nowhere: the key
      // is refused and handed up as at the form's edge.
      if (circle) beep();
      // A move that fails is given to the caller, who can then leave the form in that direction.
      return result(code);
    }
    // The flag was read before the move, so it belongs to the item being left.
    if (notify) return result(code);
    return go_on(0);
  }
  if (code == KEY_ACCEPT || code == KEY_IDLE_TIMEOUT) return result(code);
  if (beeps_on_self_link(item.type)) {
    const bool page_beep = !option(FORM_NO_PAGE_BEEP);
    // The beep marks the end of a column of items but does not use up the key, which still goes to
    // the hot-key search.
    if ((code == KEY_HOME || (code == KEY_PGUP && page_beep)) && item.link_up == self_link) beep();
    if ((code == KEY_END || (code == KEY_PGDN && page_beep)) && item.link_down == self_link) beep();
  }
  const int found = find_hot_key_item(e_, code, options_);
  if (found < 0) {
    beep();
    return go_on(0);
  }
  // Recorded before the highlight moves, and not for items ahead of the first field: a hot key
  // pressed on a legend button keeps the field noted earlier.
  if (e_.current_item >= form_context().first_field) e_.previous_item = e_.current_item;
  move_highlight(e_, found, options_);
  return result(form_.items[static_cast<size_t>(found)]->return_code);
}

uint16_t FormLoop::run() {
  if (form_.size() == 0) {
    // Nothing to move through: the first key is the answer.
    do {
      wait_for_event(e_);
    } while (e_.code == 0);
    e_.ready = 0;
    return e_.code;
  }
  // With FORM_START_WITH_EVENT the caller's code is handled as a key before the item is asked for
  // one.
  uint16_t code = option(FORM_START_WITH_EVENT) ? e_.code : 0;
  for (bool first_pass = true;; first_pass = false) {
    clamp_current();
    FormItem& item = current();
    FormContext& ctx = form_context();
    ctx.field_row = item.row;
    ctx.field_col = item.col;
    if (code == 0) {
      Step step{};
      switch (item.type) {
        case ITEM_TYPE_TEXT:
        case ITEM_TYPE_DATE: step = edit_text_or_date(); break;
        case ITEM_TYPE_CHOICE: step = edit_choice(); break;
        // Ends the form without waiting. An arrow key that moves here leaves code 0, so the next
        // pass comes straight to this case.
        case ITEM_TYPE_ACTION: step = result(item.return_code); break;
        default: step = wait_on_button(first_pass); break;
      }
      if (step.done) return step.code;
      code = step.code;
      if (code == 0) continue;
    }
    const Step step = handle_key(code);
    if (step.done) return step.code;
    // handle_key goes on with 0 in each of its branches, so the next pass takes new input.
    code = step.code;
  }
}

}  // namespace

uint16_t run_form(Form& head, int& final_item, int options, ExitKeyList exit_keys,
                  InputEvent& event) {
  FormContext& ctx = form_context();
  // Set before the loop because moves and field checks consult the form context. The starting item
  // comes from event.current_item, and the item the loop ends on is returned both there and in
  // final_item.
  ctx.form = &head;
  hide_cursor();
  ctx.highlighted = event.current_item;
  // Read once, so that showing and hiding the mouse cursor stay paired even if the event's flags
  // change during the loop.
  const bool mouse = (event.flags & INPUT_MOUSE) != 0;
  if (mouse) show_mouse_cursor();
  event.code = FormLoop(head, options, exit_keys, event).run();
  final_item = event.current_item;
  if (mouse) hide_mouse_cursor();
  return event.code;
}

}  // namespace kv
