#pragma once
// The labelled field rows of the usage screens: a label, a dotted leader
// up to the field and the brackets around it, then the field itself; and
// the blanking of a row whose field is hidden.

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/form_item.h"

namespace kv {

// Draws item `index` of `form` as a row: `label` from `label_col`, the
// leader and "[" just left of the field, "]" just right of it, in the
// selection colour on the background; then the item, highlighted or not.
// An empty label draws the brackets alone.
void draw_field_row(Form& form, int index, int label_col, std::string_view label, int highlighted = 0);

// Blanks columns from .. to (inclusive) of `row` in the selection colour.
void blank_row_span(int row, int from, int to);

// A choice field's entries and how wide the longest is.
int longest_entry(const std::vector<std::string>& entries);

}  // namespace kv
