/*
 * Builds the legend entries, choice fields and links of the configuration forms, and draws or
 * moves the highlight while a form runs. The highlight routines work on the current form of
 * form_context(), whose first_field and last_field bound the fields.
 */
#include "setup/setup_form_parts.h"

#include <algorithm>

#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/form_navigation.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/speaker.h"

namespace kv {

FormItemSetup legend_entry(std::string_view label, std::string_view text, uint16_t key, uint16_t flags) {
  FormItemSetup s;
  s.row = s.row2 = UNPLACED;
  s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.label = label;
  s.data = text;
  s.hot_key1 = key;
  s.return_code = key;
  s.flags = static_cast<uint16_t>(ITEM_TITLE | ITEM_PAD | flags);
  s.type = ITEM_TYPE_BUTTON;
  return s;
}

// The first call passes 1 to start the form anew, so it must stay first. The legend takes items 0
// to 2, and fields added later follow from 3.
int add_accept_legend(Form& form) {
  add_form_item(form, 1, legend_entry("F2", "Accept", KEY_F2));
  add_form_item(form, 0, legend_entry("Esc", "Cancel", KEY_ESC));
  return add_form_item(form, 0, legend_entry("", "", KEY_F10, ITEM_HIDDEN));
}

FormItemSetup choice_field(int row, int col, int col2, int hit_left, const std::vector<std::string>& choices,
                           int value, uint16_t code) {
  FormItemSetup s;
  s.row = s.row2 = row;
  s.col = col;
  s.col2 = col2;
  s.hit_left = hit_left;
  s.hit_right = col2 + 1;
  s.return_code = code;
  s.choices = choices;
  s.value = value;
  // Index of the last choice: 2 for three choices, -1 for an empty list.
  s.choice_last = static_cast<int>(choices.size()) - 1;
  s.flags = ITEM_HIDDEN | ITEM_DISABLED;
  s.type = ITEM_TYPE_CHOICE;
  return s;
}

void chain_fields(Form& form, int first, int last) {
  for (int i = first; i <= last; ++i) {
    // A link holds the target's index plus 1, so that 0 can mean no link. For fields 3 to 5, field
    // 4 gets up 4 and down 6, and field 3 gets up 0.
    FormItem* item = get_form_item(form, i);
    if (item == nullptr) break;
    item->link_up = item->link_left = i > first ? i : 0;       // index + 1 of i - 1
    item->link_down = item->link_right = i < last ? i + 2 : 0;  // index + 1 of i + 1
  }
}

uint16_t run_popup_form(Form& form, ExitKeyList exit_keys, InputEvent& event, int options,
                        std::initializer_list<uint16_t> ends) {
  // The same event is passed each time, so the form resumes where it stood. Ends must hold a code
  // the form can return, or the loop never stops.
  for (;;) {
    int final_item = 0;
    const uint16_t code = run_form(form, final_item, options, exit_keys, event);
    if (std::find(ends.begin(), ends.end(), code) != ends.end()) return code;
  }
}

void draw_field(const InputEvent& event, int index, int highlighted) {
  Form* form = form_context().form;
  if (form == nullptr) return;
  const bool mouse = (event.flags & INPUT_MOUSE) != 0;
  if (mouse) hide_mouse_cursor();
  draw_form_item(*form, index, highlighted, 0);
  if (mouse) show_mouse_cursor();
}

int back_to_field(InputEvent& event) {
  const FormContext& ctx = form_context();
  if (ctx.form == nullptr || event.current_item >= ctx.first_field) return event.current_item;
  // The clamp covers a previous item that is no field: with fields 5 to 12, a previous item of 2
  // gives 5.
  const int field = std::clamp(event.previous_item, ctx.first_field, ctx.last_field);
  move_highlight(event, field, 0);
  return event.current_item;
}

void move_to_end_field(InputEvent& event, bool last) {
  const FormContext& ctx = form_context();
  const int target = last ? ctx.last_field : ctx.first_field;
  if (event.current_item == target) {
    error_beep(1, 1);
    return;
  }
  move_highlight(event, target, 0);
}

}  // namespace kv
