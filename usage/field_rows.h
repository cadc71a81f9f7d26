#pragma once
// The labelled field rows of the usage screens: a label, a dotted leader
// up to the field and the brackets around it, then the field itself; and
// the blanking of a row whose field is hidden.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/form_item.h"
#include "toolkit/input_event.h"

namespace kv {

// Draws item `index` of `form` as a row: `label` from `label_col`, the
// leader and "[" just left of the field, "]" just right of it, in the
// selection colour on the background; then the item, highlighted or not.
// An empty label draws the brackets alone.
void draw_field_row(Form& form, int index, int label_col, std::string_view label, int highlighted = 0);

// Blanks columns from .. to (inclusive) of `row` in the selection colour.
void blank_row_span(int row, int from, int to);

// How wide the longest of a choice field's entries is.
int longest_entry(const std::vector<std::string>& entries);

// The fields of the usage screens, added to `form` (a new form when it is
// empty); each returns the item's index. A choice field ends at `end_col`,
// as wide as its longest entry, the entries right-justified, its value
// kept inside the list. A text field runs from `col` to `end_col` and
// holds at most `max_length` characters.
int add_choice_field(Form& form, int row, int end_col, const std::vector<std::string>& entries, int value,
                     uint16_t code);
int add_text_field(Form& form, int row, int col, int end_col, int max_length, std::string_view text, int options,
                   uint16_t code, uint16_t flags = 0);
// A key-legend entry that the legend layout places (with ITEM_HIDDEN a
// key the screen answers without an entry of its own).
int add_key_item(Form& form, std::string_view label, std::string_view text, uint16_t key, uint16_t code,
                 uint16_t flags);

// Makes field `index` the event's current item: the item current before
// drawn normally (unless hidden), the field highlighted.
void make_field_current(Form& form, InputEvent& event, int index);
// The field that was current before a legend entry or a hidden key item
// took the key; the items from `first_field` on are the fields.
int field_before_key(const InputEvent& event, int first_field);

// The text without its leading and trailing blanks.
std::string trimmed_text(std::string_view text);

}  // namespace kv
