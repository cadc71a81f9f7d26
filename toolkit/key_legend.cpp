/*
 * Places and paints a row of clickable key entries that are ordinary items of the current form.
 * The layout first sorts the shown items into a right group, a left group and the middle, then
 * measures; only once the middle is known to fit does it clear the area, set the links and hand
 * out positions. The standard entries are added with placeholder positions, so a layout covering
 * them has to run afterwards.
 */
#include "toolkit/key_legend.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/form_context.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"

namespace kv {

namespace {

constexpr int LAST_ROW = 24;
constexpr int MAX_END_COL = 80;
constexpr int WHITE = 15;
constexpr int BLACK = 0;

constexpr int CH_SINGLE_VERTICAL = 0xB3;
constexpr int CH_JOIN_FROM_ABOVE = 0xD1;  // double horizontal, single line down
constexpr int CH_JOIN_FROM_BELOW = 0xCF;  // double horizontal, single line up

int length(std::string_view s) { return static_cast<int>(s.size()); }

struct Group {
  std::vector<int> items;  // shown items, in index order
  int longest_label = 0;
  int longest_text = 0;

  // The two maxima are independent, so the width may pair one item's label with another's text:
  // F10/Go and F1/Help give 3 and 4.
  void add(int index, const FormItem& item) {
    items.push_back(index);
    longest_label = std::max(longest_label, length(item.label));
    longest_text = std::max(longest_text, length(item.data.get()));
  }
  bool empty() const { return items.empty(); }
  // Label, text and the three blanks around them: the room the group takes
  // from the middle, its vertical line included.
  int room() const { return empty() ? 0 : longest_label + longest_text + 3; }
};

// The first item of a group stands above the legend row, the last below,
// the others on it; a group of one stands on the row.
int group_row(const Group& g, size_t position, int row) {
  // With row 22, two items land on 21 and 23, three fill 21 to 23, and from four on the inner ones
  // share row 22.
  if (g.items.size() == 1) return row;
  if (position == 0) return row - 1;
  if (position + 1 == g.items.size()) return row + 1;
  return row;
}

int label_colour(const ColourScheme& c) { return c.background_colour == WHITE ? BLACK : WHITE; }

// An item whose bit is clear in a non-zero mask keeps its room but is not
// placed; the mask has bits for the first 32 items only.
bool masked_out(uint32_t mask, int offset) {
  if (mask == 0) return false;
  // The range test comes before the shift because shifting a 32-bit value by 32 or more is
  // undefined.
  return offset < 0 || offset >= 32 || (mask & (1u << offset)) == 0;
}

void put_char(int col, int row, int ch, int fg, int bg) {
  // A group's last item on row 24 asks for a join on row 25, which is dropped here.
  if (row < 0 || row > LAST_ROW || col < 0 || col > 79) return;
  put_string(col, row, fg, bg, std::string(1, static_cast<char>(ch)));
}

// Places (and unless no_draw draws) a group at `col`; the vertical line
// stands at `line_col` beside it.
void place_group(Form& form, const Group& g, int first, uint32_t mask, int row, int col,
                 int line_col, int no_draw) {
  const ColourScheme& c = config().colours;
  const bool border = (config().display_flags & DISPLAY_BORDER) != 0;
  for (size_t k = 0; k < g.items.size(); ++k) {
    const int index = g.items[k];
    // k still counts masked items, so the remaining ones keep their rows.
    if (masked_out(mask, index - first)) continue;
    FormItem& item = *form.items[static_cast<size_t>(index)];
    const int item_row = group_row(g, k, row);
    item.row = item.row2 = item_row;
    item.col = item.hit_left = col;
    // Placed items share the group's full width as click area, however short their own text: label
    // 3 and text 4 at column 68 end at 77.
    item.col2 = item.hit_right = col + g.longest_label + g.longest_text + 2;
    if (no_draw) continue;
    put_char(line_col, item_row, CH_SINGLE_VERTICAL, c.border_colour, c.background_colour);
    // Two items stand above and below the row, so the line between them needs its own draw.
    if (g.items.size() == 2)
      put_char(line_col, row, CH_SINGLE_VERTICAL, c.border_colour, c.background_colour);
    if (item_row < row)
      put_char(line_col, item_row - 1, CH_JOIN_FROM_ABOVE, c.border_colour, c.background_colour);
    if (item_row > row && border)
      put_char(line_col, item_row + 1, CH_JOIN_FROM_BELOW, c.border_colour, c.background_colour);
    const std::string label(item.label);
    put_string(col, item_row, c.title_colour, c.background_colour,
               " " + label + " " + std::string(item.data.get()) + " ");
    // Written over the start of the full entry, so it must come second or the label would lose its
    // colour.
    put_string(col, item_row, label_colour(c), c.background_colour, " " + label + " ");
  }
}

}  // namespace

int layout_key_legend(int first, int count, int row, int start_col, int end_col, uint32_t mask,
                      int no_draw, int left_group, int right_group) {
  if (count < 0 || row > LAST_ROW || end_col > MAX_END_COL) return 1;
  Form* form = form_context().form;
  if (form == nullptr) return count == 0 ? 0 : 1;
  const int last = std::min(first + count, form->size());

  Group right, left;
  std::vector<int> middle;
  int middle_lengths = 0;
  int labelled = 0;
  for (int i = std::max(first, 0); i < last; ++i) {
    const FormItem& item = *form->items[static_cast<size_t>(i)];
    if (item.flags & ITEM_HIDDEN) continue;
    // Both limits are form indices, not offsets from first, and the right one is tested first:
    // with right 3 and left 5, items 0 to 2 go right, 3 and 4 left.
    if (i < right_group) {
      right.add(i, item);
    } else if (i < left_group) {
      left.add(i, item);
    } else {
      middle.push_back(i);
      middle_lengths += length(item.label) + length(item.data.get());
      if (!item.label.empty()) ++labelled;
    }
  }

  const int left_col = start_col;
  const int clear_start = start_col;
  const int clear_end = end_col;
  start_col += left.room();
  end_col -= right.room();

  const int n = static_cast<int>(middle.size());
  // Two blanks per item plus a third after a label; this must equal the sum of the widths used in
  // the last loop, or the spacing drifts.
  const int total = middle_lengths + 2 * n + labelled;
  const int span = end_col - start_col;
  // Nothing has been written yet, so a refusal leaves form and screen as they were.
  if (span < total) return 1;
  // n items have n + 1 gaps around them. Two 9-column items between 2 and 78 leave 58 blanks: gap
  // 19, remainder 1, so they start at 22 and 50.
  const int gap = (span - total) / (n + 1);
  const int remainder = (span - total) % (n + 1);

  const ColourScheme& c = config().colours;
  if (!no_draw) {
    if (!left.empty() || !right.empty()) {
      fill_rect(clear_start + 1, row - 1, clear_end - 1, row + 1, c.selection_colour,
                c.background_colour, ' ');
    } else {
      clear_row_span(clear_start, clear_end, row, c.selection_colour, c.background_colour);
    }
  }

  // Arrow keys on a legend entry go nowhere (and beep).
  for (int i = std::max(first, 0); i < last; ++i) {
    FormItem& item = *form->items[static_cast<size_t>(i)];
    // Links hold an index plus one, so i + 1 is the item itself.
    item.link_up = item.link_down = item.link_left = item.link_right = i + 1;
  }

  place_group(*form, right, first, mask, row, end_col, end_col - 1, no_draw);
  place_group(*form, left, first, mask, row, left_col,
              left_col + left.longest_label + left.longest_text + 3, no_draw);

  int x = start_col + (remainder + 1) / 2 + gap;
  for (int index : middle) {
    FormItem& item = *form->items[static_cast<size_t>(index)];
    const std::string label(item.label);
    const std::string text(item.data.get());
    const int label_width = label.empty() ? 0 : length(label) + 1;
    const int width = label_width + length(text) + 2;
    if (!masked_out(mask, index - first)) {
      item.row = item.row2 = row;
      item.col = item.hit_left = x;
      item.col2 = item.hit_right = x + width - 1;
      if (!no_draw) {
        if (!label.empty())
          put_string(x, row, label_colour(c), c.background_colour, " " + label);
        put_string(x + label_width, row, c.title_colour, c.background_colour, " " + text + " ");
      }
    }
    // Masked items advance x as well, so the others do not shift.
    x += width + gap;
  }
  return 0;
}

int add_standard_legend(Form& head, int new_form) {
  struct Entry {
    const char* label;
    const char* text;
    uint16_t hot_key1;
    uint16_t hot_key2;
    uint16_t return_code;
  };
  // F1 is padded to three characters so that the texts line up in a group.
  static constexpr Entry entries[] = {
      {"F1 ", "Help", KEY_F1, KEY_ALT_H, KEY_F1},
      {"Esc", "Exit", KEY_ESC, 0, KEY_ESC},
      {"F10", "Main", KEY_F10, 0, KEY_F10},
  };
  int items = 0;
  bool first = true;
  for (const Entry& e : entries) {
    FormItemSetup s;
    s.row = s.row2 = UNPLACED;
    s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
    s.label = e.label;
    s.data = e.text;
    s.hot_key1 = e.hot_key1;
    s.hot_key2 = e.hot_key2;
    s.return_code = e.return_code;
    s.flags = ITEM_TITLE | ITEM_PAD;
    s.type = ITEM_TYPE_BUTTON;
    // Only the first call may pass new_form; repeating it would restart the form and drop the
    // entries just added.
    items = add_form_item(head, first ? new_form : 0, s);
    first = false;
  }
  return items;
}

}  // namespace kv
