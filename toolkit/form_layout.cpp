/*
 * Computes where the items of a form stand and which of them can be used, then draws them through
 * draw_form_item. The button bar works on the form it is given, while the row, state and choice
 * routines work on the form in the form context and do nothing when there is none. Positions and
 * flags are written to the items before drawing, because the drawing code reads them from there.
 * The two state setters change flags alone and leave the screen as it is.
 */
#include "toolkit/form_layout.h"

#include <algorithm>
#include <vector>

#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

constexpr int LAST_ROW = 24;
constexpr int SCREEN_COLUMNS = 80;
constexpr int MAX_STATE_FIELDS = 32;

// Counts the blanks on both sides: label "F1" with caption "Help" takes 3 + 4 + 2 = 9 columns.
int button_width(const FormItem& item) {
  const int label = item.label.empty() ? 0 : static_cast<int>(item.label.size()) + 1;  // " %s"
  return label + static_cast<int>(item.data.get().size()) + 2;                          // " %s "
}

}  // namespace

int layout_button_bar(int count, Form& head, int row, int start_col, int end_col) {
  if (count < 0) return 1;
  count = std::min({count, MAX_BAR_BUTTONS, head.size()});
  const ColourScheme& c = config().colours;
  // The end column is not part of the span: 1 to 79 gives 78 columns.
  int span = end_col - start_col;
  if (span == 78 && row == 0 && start_col == 1 && c.screen_border_colour != c.background_colour) {
    start_col = 0;
    span = SCREEN_COLUMNS;
  }
  std::vector<int> shown;
  int total = 0;
  for (int i = 0; i < count; ++i) {
    const FormItem& item = *head.items[static_cast<size_t>(i)];
    if (item.flags & ITEM_HIDDEN) continue;
    shown.push_back(i);
    total += button_width(item);
  }
  // Tested before anything is written, so a refused bar leaves screen and items untouched. A
  // negative span fails here too, since total is at least 0, which keeps the later size conversion
  // valid.
  if (total > span || row > LAST_ROW || row < 0 || start_col < 0 || start_col + span > SCREEN_COLUMNS)
    return 1;
  put_string(start_col, row, c.greeting_text_colour, c.greeting_background_colour,
             std::string(static_cast<size_t>(span), ' '));
  if (shown.empty()) return 0;
  const int buttons = static_cast<int>(shown.size());
  const int gap = (span - total) / (buttons + 1);
  const int remainder = (span - total) % (buttons + 1);
  // Three buttons of 9, 9 and 10 columns in a span of 78 from column 1 leave 50: gap 12, remainder
  // 2. The first starts at 1 + 1 + 12 = 14, the others at 35 and 56. A lone button is centred on
  // column 40 instead.
  int x = buttons == 1 ? 40 - total / 2 : start_col + remainder / 2 + gap;
  for (int i : shown) {
    FormItem& item = *head.items[static_cast<size_t>(i)];
    const int width = button_width(item);
    item.row = item.row2 = row;
    item.col = item.hit_left = x;
    item.col2 = item.hit_right = x + width - 1;
    draw_form_item(head, i, 0, 0);
    x += width + gap;
  }
  return 0;
}

// Four dots and width 3 give " ... [   ]".
void build_field_placeholder(std::string& out, int dots, int width) {
  // Appended piece by piece: GCC 12 at -O3 misreads the concatenated
  // temporaries as overlapping copies.
  out.clear();
  if (dots > 1) {
    out += ' ';
    out.append(static_cast<size_t>(dots - 1), '.');
    out += ' ';
  } else if (dots == 1) {
    out += ' ';
  }
  out += '[';
  out.append(static_cast<size_t>(std::max(width, 0)), ' ');
  out += ']';
}

void redraw_form_rows(std::span<const std::string_view> labels, int first, int end,
                      int label_base, int colour, int background, int disable_others) {
  FormContext& ctx = form_context();
  if (ctx.form == nullptr) return;
  Form& form = *ctx.form;
  if (disable_others) {
    for (int i = ctx.first_field; i < first; ++i) set_field_enabled(i, 0);
  }
  for (int i = first; i < end; ++i) {
    FormItem* item = get_form_item(form, i);
    if (item == nullptr) break;
    const int entry = i - label_base;
    const std::string_view label =
        entry >= 0 && entry < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(entry)]
                                                              : std::string_view{};
    // Must come before the drawing below, which skips hidden items.
    item->flags &= static_cast<uint16_t>(~(ITEM_HIDDEN | ITEM_DISABLED));
    if (item->type == ITEM_TYPE_CHOICE) {
      const int longest = item->choices.longest();
      const int entries = item->choices.count();
      const int shortfall = longest - (item->col2 - item->col + 1);
      // A longest entry of 12 in columns 30 to 37 is 4 short, so the field starts at 26. The
      // leader is computed afterwards and shrinks to match.
      if (shortfall > 0) item->col = std::max(0, item->col - shortfall);
      if (entries > 1 && entries - 1 != item->choice_last)
        item->choice_last = static_cast<uint8_t>(entries - 1);
    }
    // The 2 stands for the leader's extra blank and the "[". With hit_left 5, a 4-letter label and
    // col 20 there are 9 dots, the bracket falls on column 19 and the value on 20.
    const int dots = std::max(0, item->col - item->hit_left - static_cast<int>(label.size()) - 2);
    std::string placeholder;
    build_field_placeholder(placeholder, dots, item->col2 - item->col + 1);
    put_string(item->hit_left, item->row, colour, background, std::string(label) + placeholder);
    // Drawn after the placeholder, whose blanks would otherwise wipe out the value.
    draw_form_item(form, i, 0, 0);
  }
  if (disable_others) {
    for (int i = end; i <= ctx.last_field; ++i) set_field_enabled(i, 0);
  }
}

void set_field_states(uint32_t shown_mask, uint32_t selectable_mask, int count) {
  FormContext& ctx = form_context();
  if (ctx.form == nullptr) return;
  // The limit of 32 keeps the shift below within the width of the mask.
  for (int i = 0; i < count && i < ctx.first_field && i < MAX_STATE_FIELDS; ++i) {
    FormItem* item = get_form_item(*ctx.form, i);
    if (item == nullptr) break;
    const uint32_t bit = 1u << i;
    // The flags are built anew, so apart from ITEM_SHARED_DATA earlier ones are lost. A shown mask
    // of 5 with a selectable mask of 1 makes item 0 a usable title, hides and disables item 1, and
    // shows item 2 disabled.
    uint16_t flags = (shown_mask & bit) ? (ITEM_TITLE | ITEM_PAD) : ITEM_HIDDEN;
    flags |= item->flags & ITEM_SHARED_DATA;
    if (!(selectable_mask & bit)) flags |= ITEM_DISABLED;
    item->flags = flags;
  }
}

void set_field_enabled(int index, int enabled) {
  FormContext& ctx = form_context();
  if (ctx.form == nullptr) return;
  FormItem* item = get_form_item(*ctx.form, index);
  if (item == nullptr) return;
  if (enabled) {
    item->flags &= static_cast<uint16_t>(~(ITEM_HIDDEN | ITEM_DISABLED));
  } else {
    item->flags |= ITEM_HIDDEN | ITEM_DISABLED;
  }
}

int choice_step_direction(int value, int previous, int count) {
  if (count <= 0) return 0;
  // The list wraps: of 3 entries, going from 2 to 0 is forward and from 2 to 1 backward. With 2
  // entries either change counts as forward.
  return value == (previous + 1) % count ? 1 : -1;
}

void skip_choice_value(int index, InputEvent& event, int& previous_value, int count) {
  FormContext& ctx = form_context();
  if (count <= 0 || ctx.form == nullptr) return;
  FormItem* item = get_form_item(*ctx.form, index);
  if (item == nullptr || item->value == previous_value) return;
  const int d = choice_step_direction(item->value, previous_value, count);
  // Adding count keeps the sum from going negative when stepping back from 0. Both values move
  // together, so a repeated call finds the same direction: of 4 entries, previous 3 and value 0
  // become 0 and 1.
  item->value = (item->value + count + d) % count;
  previous_value = (previous_value + count + d) % count;
  const bool mouse = (event.flags & INPUT_MOUSE) != 0;
  if (mouse) hide_mouse_cursor();
  draw_form_item(*ctx.form, index, 1, 0);
  if (mouse) show_mouse_cursor();
}

}  // namespace kv
