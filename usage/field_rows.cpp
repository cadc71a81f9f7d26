/*
 * Lays out and draws the entry fields that screens place on a form, and keeps track of which field
 * is current. The add functions turn a few positions into a form item and return its index, which
 * the drawing and focus functions then take. Key items are added without a position and get one
 * from the legend layout. Highlighting goes through the shared form context as well as the event,
 * so both must name the same item.
 */
#include "usage/field_rows.h"

#include <algorithm>

#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_layout.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

// The leader and the brackets for a gap of `gap` columns between the
// label and the "[": the placeholder's dots where there is room for a
// blank on each side of them, blanks otherwise.
std::string leader_for(int gap, int width) {
  // A gap of 5 asks the placeholder for a leader of 4; a gap of 2 asks for 1 and gets a blank put
  // in front; 1 and 0 are passed as they are.
  std::string text;
  build_field_placeholder(text, gap >= 3 ? gap - 1 : std::min(gap, 1), width);
  if (gap == 2) text.insert(text.begin(), ' ');
  return text;
}

}  // namespace

void draw_field_row(Form& form, int index, int label_col, std::string_view label, int highlighted) {
  FormItem* item = get_form_item(form, index);
  if (item == nullptr) return;
  const ColourScheme& c = config().colours;
  // With an empty label the start is the bracket's own column, which makes the gap 0.
  const int start = label.empty() ? item->col - 1 : label_col;
  // For a field at column 30 and a 4-character label at column 5, the bracket stands at 29 and the
  // gap is 29 - 5 - 4 = 20. A label that leaves no room gives a negative gap, which is raised to 0
  // below.
  const int gap = item->col - 1 - start - static_cast<int>(label.size());
  put_string(start, item->row, c.selection_colour, c.background_colour,
             std::string(label) + leader_for(std::max(gap, 0), item->col2 - item->col + 1));
  // The item is drawn last, because the row text spans the field's columns and would otherwise
  // cover its contents.
  draw_form_item(form, index, highlighted, 0);
}

void blank_row_span(int row, int from, int to) {
  // An empty span must stop here: a negative length would become a huge size_t.
  if (to < from) return;
  const ColourScheme& c = config().colours;
  put_string(from, row, c.selection_colour, c.background_colour, std::string(static_cast<size_t>(to - from + 1), ' '));
}

int add_choice_field(Form& form, int row, int end_col, const std::vector<std::string>& entries, int value,
                     uint16_t code) {
  FormItemSetup s;
  s.row = s.row2 = row;
  s.col2 = s.hit_right = end_col;
  // The field grows leftwards from end_col: a longest entry of 6 and an end column of 40 give a
  // start of 35.
  s.col = s.hit_left = end_col - longest_entry(entries) + 1;
  s.choices = entries;
  s.choice_last = static_cast<int>(entries.size()) - 1;
  // The inner max keeps the upper bound at 0 for an empty list, where choice_last is -1; clamp
  // requires a high bound not below the low one.
  s.value = std::clamp(value, 0, std::max(s.choice_last, 0));
  s.return_code = code;
  s.flags = ITEM_RIGHT_ALIGN;
  s.type = ITEM_TYPE_CHOICE;
  return add_form_item(form, form.size() == 0, s) - 1;
}

int add_text_field(Form& form, int row, int col, int end_col, int max_length, std::string_view text, int options,
                   uint16_t code, uint16_t flags) {
  FormItemSetup s;
  s.row = s.row2 = row;
  s.col = s.hit_left = col;
  s.col2 = s.hit_right = end_col;
  s.max_length = max_length;
  s.data = text;
  // For a text field the item's value carries the option bits, not a chosen entry.
  s.value = options;
  s.return_code = code;
  s.flags = flags;
  s.type = ITEM_TYPE_TEXT;
  return add_form_item(form, form.size() == 0, s) - 1;
}

int add_key_item(Form& form, std::string_view label, std::string_view text, uint16_t key, uint16_t code,
                 uint16_t flags) {
  FormItemSetup s;
  s.row = s.row2 = s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.label = label;
  s.data = text;
  s.hot_key1 = key;
  s.return_code = code;
  s.flags = flags;
  return add_form_item(form, form.size() == 0, s) - 1;
}

void make_field_current(Form& form, InputEvent& event, int index) {
  // The old field is redrawn without its highlight, but a hidden one is left alone, since drawing
  // it would bring it back on the screen. When the field is current already, it is just
  // highlighted again.
  if (event.current_item != index) {
    const FormItem* old = get_form_item(form, event.current_item);
    if (old != nullptr && (old->flags & ITEM_HIDDEN) == 0) draw_form_item(form, event.current_item, 0, 0);
    event.current_item = index;
  }
  form_context().highlighted = index;
  draw_form_item(form, index, 1, 0);
}

int field_before_key(const InputEvent& event, int first_field) {
  // With first_field 8, current 10 gives 10; current 3 with previous 9 gives 9; current 3 with
  // previous 2 falls back to 8.
  if (event.current_item >= first_field) return event.current_item;
  return event.previous_item >= first_field ? event.previous_item : first_field;
}

std::string trimmed_text(std::string_view text) {
  std::string out;
  filter_string(out, text, STRING_TRIM_START | STRING_TRIM_END);
  return out;
}

int longest_entry(const std::vector<std::string>& entries) {
  size_t longest = 0;
  for (const std::string& e : entries) longest = std::max(longest, e.size());
  return static_cast<int>(longest);
}

}  // namespace kv
