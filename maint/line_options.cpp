/*
 * Runs the pop-up that edits one menu line's password and option bits. line_options binds the
 * line's fields, saves the form context, has build_line_options_form turn the fields into form
 * items, lays the box out and then loops over run_form. What the user changes stays in the form
 * items; store_line_options alone writes it to the line, on the accepting keys and on Edit Help
 * but not on Esc. The form context is shared with the caller's form, so it must be saved before
 * the build, which overwrites its field range, and restored at the end.
 */
#include "maint/line_options.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "maint/editor_frame.h"
#include "maint/line_questions.h"
#include "maint/menu_editor_form.h"
#include "toolkit/field_popup.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/form_navigation.h"
#include "toolkit/input_state.h"
#include "toolkit/key_filter.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

// Ties a box's text to the code run_form returns when the box changes and to its bit in the line's
// option word.
struct CheckBox {
  std::string_view label;
  uint16_t code;
  uint16_t bit;
};

// The boxes in their order on the pop-up; the short form has the first.
constexpr std::array<CheckBox, 8> CHECK_BOXES = {{
    {"User-Defined Help", LINE_OPTION_USER_HELP, OPTION_USER_HELP},
    {"Disable Control-Break", LINE_OPTION_DISABLE_BREAK, OPTION_DISABLE_BREAK},
    {"Pause After Application", LINE_OPTION_PAUSE, OPTION_PAUSE_AFTER},
    {"Log Off After Application", LINE_OPTION_LOG_OFF, OPTION_LOG_OFF_AFTER},
    {"Exit To DOS After Application", LINE_OPTION_EXIT_TO_DOS, OPTION_EXIT_TO_DOS_AFTER},
    {"Return To Sub-Menu", LINE_OPTION_RETURN, OPTION_RETURN_TO_SUB_MENU},
    {"Change Project On Execution", LINE_OPTION_CHANGE_PROJECT, OPTION_CHANGE_PROJECT},
    {"Reset Mouse After Execution", LINE_OPTION_RESET_MOUSE, OPTION_RESET_MOUSE},
}};
constexpr std::string_view PASSWORD_LABEL = "Password";
constexpr std::string_view TITLE = "Options for";
// Wide enough for the legend: "F2", "Accept", "F3", "Edit Help", "Esc",
// "Cancel" and the room between them.
constexpr int MIN_WIDTH = 2 + 6 + 2 + 9 + 3 + 6 + 7;

constexpr std::array<uint16_t, 10> EXIT_KEYS = {KEY_HOME, KEY_END, KEY_ENTER, KEY_ESC, KEY_F2,
                                                KEY_F3,   KEY_F10, KEY_UP,    KEY_DOWN, 0};

// The coordinates stay UNPLACED until the pop-up is laid out. The second argument of add_form_item
// is true just for the first item of an empty form.
void add_key(Form& form, std::string_view label, std::string_view text, uint16_t hot_key, uint16_t code,
             bool hidden) {
  FormItemSetup s;
  s.row = s.row2 = UNPLACED;
  s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.hot_key1 = hot_key;
  s.return_code = code;
  s.label = label;
  s.data = text;
  s.flags = static_cast<uint16_t>(ITEM_TITLE | ITEM_PAD | (hidden ? ITEM_HIDDEN : 0));
  s.type = ITEM_TYPE_BUTTON;
  add_form_item(form, form.size() == 0, s);
}

// The value is an index into the choices, 0 for No and 1 for Yes, which is why choice_last is 1.
void add_check_box(Form& form, const CheckBox& box, bool on) {
  FormItemSetup s;
  s.row = s.row2 = UNPLACED;
  s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.return_code = box.code;
  s.choices = {"No", "Yes"};
  s.choice_last = 1;
  s.value = on ? 1 : 0;
  s.max_length = 3;
  s.flags = ITEM_WINDOW;
  s.type = ITEM_TYPE_CHOICE;
  add_form_item(form, 0, s);
}

// Dereferences at once, so the index must belong to an item of the form; turn_off sorts out -1
// before it calls this.
FormItem& item_at(Form& form, int index) { return *get_form_item(form, index); }

// Sets a box to No and shows it.
void turn_off(Form& form, int index) {
  // A box that the short form does not have keeps the index -1.
  if (index < 0) return;
  FormItem& item = item_at(form, index);
  if (item.value == 0) return;
  item.value = 0;
  draw_form_item(form, index, 0, 0);
}

// The pop-up's legend again, where layout_field_popup put it.
void lay_out_popup_legend(const PopupBox& box, int first_field, int field_count) {
  // The box width less 4. With left 10 and right 49 the box is 40 wide, inner is 36 and the legend
  // gets 12 and 48 as its bounds; with top 3 and 9 fields its row is 16.
  const int inner = box.right - box.left + 1 - 4;
  layout_key_legend(0, first_field, box.top + field_count + 4, box.left + 2, box.left + 2 + inner, 0, 0, 0, 0);
}

}  // namespace

LineOptionItems build_line_options_form(Form& form, const MenuLineFields& line, bool full) {
  LineOptionItems items;
  add_key(form, "F2", "Accept", KEY_F2, KEY_ACCEPT, false);
  // The size before an add is the number the new item gets. The six keys take 0 to 5, so Edit Help
  // is 1 and the password is 6.
  items.edit_help_key = form.size();
  add_key(form, "F3", "Edit Help", KEY_F3, KEY_EDIT_HELP, false);
  add_key(form, "Esc", "Cancel", KEY_ESC, KEY_ESC, false);
  add_key(form, "", "", KEY_F10, KEY_F10, true);
  add_key(form, "", "", KEY_HOME, KEY_HOME, true);
  add_key(form, "", "", KEY_END, KEY_END, true);

  const uint16_t word = *line.option_word;
  items.password = form.size();
  FormItemSetup s;
  s.row = s.row2 = UNPLACED;
  s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.return_code = LINE_OPTION_PASSWORD;
  s.max_length = LINE_PASSWORD_WIDTH;
  // The option's password is a secret like the others: it is typed and
  // changed here, never shown.
  s.value = FIELD_MASKED | FILTER_ANY;
  s.flags = ITEM_WINDOW;
  s.type = ITEM_TYPE_TEXT;
  add_form_item(form, 0, s);
  // The field works on its own copy, so the line keeps the old password until store_line_options
  // writes it back.
  item_at(form, items.password).data = ItemText::owned(text_of(*line.password), LINE_PASSWORD_WIDTH);

  const size_t boxes = full ? CHECK_BOXES.size() : 1;
  for (size_t i = 0; i < boxes; ++i) {
    const CheckBox& box = CHECK_BOXES[i];
    const int index = form.size();
    add_check_box(form, box, (word & box.bit) != 0);
    if (box.code == LINE_OPTION_USER_HELP) items.user_help = index;
    if (box.code == LINE_OPTION_EXIT_TO_DOS) items.exit_to_dos = index;
    if (box.code == LINE_OPTION_LOG_OFF) items.log_off = index;
    if (box.code == LINE_OPTION_RETURN) items.return_to_sub_menu = index;
  }
  items.last_field = form.size() - 1;
  // Up and Down go from field to field; at the ends they do nothing.
  for (int i = items.password; i <= items.last_field; ++i) {
    // A link holds an item number plus one, because 0 means no link. In the full form the password
    // is item 6 with up 0 and down 8, which is item 7; the last box is item 14 with up 14, which
    // is item 13, and down 0.
    FormItem& item = item_at(form, i);
    item.link_up = i == items.password ? 0 : i;
    item.link_down = i == items.last_field ? 0 : i + 2;
  }
  FormContext& ctx = form_context();
  ctx.first_field = items.password;
  ctx.last_field = items.last_field;
  return items;
}

int store_line_options(Form& form, const LineOptionItems& items, const MenuLineFields& line, ReleaseList& release) {
  const uint16_t before = *line.option_word;
  // Starting from the stored word keeps the setting of each bit that has no box on this form.
  uint16_t word = before;
  for (int i = items.user_help; i <= items.last_field; ++i) {
    const FormItem& item = item_at(form, i);
    for (const CheckBox& box : CHECK_BOXES) {
      if (box.code != item.return_code) continue;
      if (box.bit == OPTION_USER_HELP) {
        // The help bit and its record are made when the help screen is
        // first edited; No takes both away.
        if (item.value == 0) {
          // The record number has to be queued before it is set to 0, or the help text could no
          // longer be released. A Yes leaves the word as it is, so switching help on does not
          // count as a change here.
          if (*line.help_record != 0) append_release(release, *line.help_record, RELEASE_HELP_TEXT);
          *line.help_record = 0;
          word = static_cast<uint16_t>(word & ~OPTION_USER_HELP);
        }
      } else if (item.value != 0) {
        word |= box.bit;
      } else {
        word = static_cast<uint16_t>(word & ~box.bit);
      }
    }
  }
  *line.option_word = word;
  bool copied = false;
  FormItem& password = item_at(form, items.password);
  // On this text item choice_last is the mark that the field was edited. Typing the same password
  // again still counts as a change, since the texts are not compared.
  if (password.choice_last == 1) {
    set_text(*line.password, password.data.get());
    copied = true;
  }
  // The word is compared with its first value, so a box switched on and off again is no change.
  return copied || word != before ? 1 : 0;
}

uint16_t line_options(MenuEditState& state, int first_item, bool grid, bool& line_changed) {
  line_changed = false;
  MenuLineFields line;
  // The range test must come first, because the second half indexes state.fields. Either failure
  // answers like Esc, before anything is drawn.
  if (first_item < 0 || static_cast<size_t>(first_item) >= state.fields.size() ||
      !bind_menu_line_fields(line, state.first, state.second, state.fields[static_cast<size_t>(first_item)].data)) {
    return KEY_ESC;
  }
  draw_editor_frame(state.legend_redraw);
  const bool full = grid && !(*line.option_word & OPTION_SUB_MENU);

  // The title gets a trimmed copy; the stored description keeps its blanks.
  std::string name = text_of(*line.description);
  filter_string(name, name, STRING_TRIM_START | STRING_TRIM_END);

  const SavedForm saved = save_form_context();
  Form form;
  const LineOptionItems items = build_line_options_form(form, line, full);
  FormItem& edit_help = item_at(form, items.edit_help_key);
  // F3 starts hidden and disabled when the line has no help bit; the LINE_OPTION_USER_HELP case
  // below brings it back.
  if (!(*line.option_word & OPTION_USER_HELP)) edit_help.flags |= ITEM_HIDDEN | ITEM_DISABLED;

  std::vector<std::string_view> labels{PASSWORD_LABEL};
  for (int i = items.user_help; i <= items.last_field; ++i) {
    // This works because the boxes were added in table order from user_help on: item 7 is entry 0
    // and item 14 is entry 7.
    labels.push_back(CHECK_BOXES[static_cast<size_t>(i - items.user_help)].label);
  }
  // 2 in the short form (items 6 and 7), 9 in the full one (items 6 to 14).
  const int field_count = items.last_field - items.password + 1;
  PopupBox box;
  layout_field_popup(labels, box, TITLE, name, items.password, items.last_field + 1, items.password, MIN_WIDTH);

  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  event.current_item = event.previous_item = items.password;
  // With Esc as the starting result, the Esc case only has to end the loop.
  uint16_t result = KEY_ESC;
  for (bool done = false; !done;) {
    int final_item = 0;
    draw_form_item(form, event.current_item, 1, 0);
    const uint16_t code = run_form(form, final_item, FORM_RAW_FIELD_KEYS, EXIT_KEYS, event);
    switch (code) {
      case KEY_ENTER:
      case KEY_F10:
      case KEY_ACCEPT:
      case KEY_EDIT_HELP:
        // Edit Help stores too, so edits made before F3 are kept when the pop-up closes for it.
        if (store_line_options(form, items, line, state.release)) line_changed = true;
        result = code;
        done = true;
        break;
      case KEY_ESC: done = true; break;
      case KEY_HOME:
      case KEY_END: {
        const int wanted = code == KEY_HOME ? items.password : items.last_field;
        // The key may have moved current_item to its own legend item; previous_item is then the
        // field it was pressed in. Home on the password finds 6 equal to 6 and beeps.
        const int from = event.current_item >= items.password ? event.current_item : event.previous_item;
        if (from == wanted) error_beep(1, 1);
        move_highlight(event, wanted, 0);
        event.current_item = wanted;
        break;
      }
      case LINE_OPTION_USER_HELP: {
        const bool on = item_at(form, items.user_help).value != 0;
        // F3 follows the box at once, although the line's help bit stays untouched until the form
        // is stored. The legend is laid out again because the set of visible keys has changed.
        edit_help.flags = on ? static_cast<uint16_t>(edit_help.flags & ~(ITEM_HIDDEN | ITEM_DISABLED))
                             : static_cast<uint16_t>(edit_help.flags | ITEM_HIDDEN | ITEM_DISABLED);
        lay_out_popup_legend(box, items.password, field_count);
        break;
      }
      // At most one way of ending an application.
      case LINE_OPTION_EXIT_TO_DOS:
        if (item_at(form, items.exit_to_dos).value != 0) {
          turn_off(form, items.return_to_sub_menu);
          turn_off(form, items.log_off);
        }
        break;
      case LINE_OPTION_LOG_OFF:
        // A change to No brings the same code, so the value is tested first: switching a box off
        // leaves the other two alone, and all three may be No.
        if (item_at(form, items.log_off).value != 0) {
          turn_off(form, items.return_to_sub_menu);
          turn_off(form, items.exit_to_dos);
        }
        break;
      case LINE_OPTION_RETURN:
        if (item_at(form, items.return_to_sub_menu).value != 0) {
          turn_off(form, items.exit_to_dos);
          turn_off(form, items.log_off);
        }
        break;
      // The password and the boxes without ties to others need nothing here; their values wait in
      // the form until it is stored.
      default:
        break;
    }
    // A key that took the highlight to a legend item leaves the field current.
    if (!done && event.current_item < items.password) {
      // If neither item is a field, the highlight falls back to the password.
      event.current_item = event.previous_item >= items.password ? event.previous_item : items.password;
    }
  }
  close_popup(box, 1);
  free_form(form);
  restore_form_context(saved);
  return result;
}

}  // namespace kv
