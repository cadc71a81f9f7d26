#include "usage/field_rows.h"

#include <algorithm>

#include "toolkit/form_draw.h"
#include "toolkit/form_layout.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

// The leader and the brackets for a gap of `gap` columns between the
// label and the "[": the placeholder's dots where there is room for a
// blank on each side of them, blanks otherwise.
std::string leader_for(int gap, int width) {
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
  const int start = label.empty() ? item->col - 1 : label_col;
  const int gap = item->col - 1 - start - static_cast<int>(label.size());
  put_string(start, item->row, c.selection_colour, c.background_colour,
             std::string(label) + leader_for(std::max(gap, 0), item->col2 - item->col + 1));
  draw_form_item(form, index, highlighted, 0);
}

void blank_row_span(int row, int from, int to) {
  if (to < from) return;
  const ColourScheme& c = config().colours;
  put_string(from, row, c.selection_colour, c.background_colour, std::string(static_cast<size_t>(to - from + 1), ' '));
}

int longest_entry(const std::vector<std::string>& entries) {
  size_t longest = 0;
  for (const std::string& e : entries) longest = std::max(longest, e.size());
  return static_cast<int>(longest);
}

}  // namespace kv
