/*
 * Builds the numbered items of a menu editor's form and gives the line items of the two-column
 * editors their places and links. Items are added unplaced, legend first and lines after it, and
 * the item numbers kept in the state are read from the form's size along the way, so the order of
 * adding decides them. The form has to be empty before building, and the menu is loaded and bound
 * between building and placing, because placing draws the texts.
 */
#include "maint/menu_editor_form.h"

#include <string>

#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/key_filter.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

// The flags of the chooser's buttons once placed: notify, shared data,
// the whole text shown, a blank before it.
constexpr uint16_t CHOOSER_BUTTON_FLAGS = ITEM_NOTIFY | ITEM_SHARED_DATA | ITEM_NO_SCROLL | ITEM_PAD;

// The key is both hot key and return code, so the item answers with the same code however it is
// chosen. A hidden item still gets its key.
void add_legend_key(Form& form, std::string_view label, std::string_view text, uint16_t key, bool hidden) {
  FormItemSetup s;
  s.row = s.row2 = UNPLACED;
  s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.hot_key1 = key;
  s.return_code = key;
  s.label = label;
  s.data = text;
  s.flags = static_cast<uint16_t>(ITEM_TITLE | ITEM_PAD | (hidden ? ITEM_HIDDEN : 0));
  s.type = ITEM_TYPE_BUTTON;
  add_form_item(form, 0, s);
}

// The four fields of a grid line are given the same code, so an answer from one of them names the
// line and not the field.
void add_line_field(Form& form, std::string_view label, int width, int filter, uint16_t code) {
  FormItemSetup s;
  s.row = s.row2 = UNPLACED;
  s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.label = label;
  s.max_length = width;
  s.value = filter;
  s.return_code = code;
  s.flags = ITEM_SHARED_DATA | ITEM_NOTIFY;
  s.type = ITEM_TYPE_TEXT;
  add_form_item(form, 0, s);
}

void add_line_button(Form& form, std::string_view label, int line) {
  FormItemSetup s;
  s.row = s.row2 = UNPLACED;
  s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.label = label;
  // Both cases are hot keys: line C answers to 'C' and 'c'.
  s.hot_key1 = static_cast<uint16_t>('A' + line);
  s.hot_key2 = static_cast<uint16_t>('a' + line);
  s.return_code = menu_line_code(line);
  s.max_length = DESCRIPTION_WIDTH;
  s.flags = ITEM_SHARED_DATA;
  s.type = ITEM_TYPE_BUTTON;
  add_form_item(form, 0, s);
}

}  // namespace

void build_menu_editor_form(MenuEditState& state, int mode) {
  Form& form = state.form;
  state.mode = mode;
  add_standard_legend(form, 1);
  const bool chooser = mode == EDITOR_CHOOSER;
  const bool grid = mode == EDITOR_SUB_MENU_GRID;
  add_legend_key(form, "F2", "Insert", KEY_F2, chooser);
  add_legend_key(form, "F3", "Delete", KEY_F3, chooser);
  add_legend_key(form, "F4", "Move", KEY_F4, chooser);
  if (grid) {
    add_legend_key(form, "F5", "Custom", KEY_F5, false);
    add_legend_key(form, "F7", "Tree", KEY_F7, false);
  }
  add_legend_key(form, "F8", "Options", KEY_F8, false);
  add_legend_key(form, "", "", KEY_EDIT_HELP, true);
  add_legend_key(form, "F9", "Sub-Menu", KEY_F9, chooser);
  // Has to follow the adding of F9 directly, as it takes the number of the last item added.
  state.sub_menu_key_item = form.size() - 1;
  // The items added from here on are keys without a place in the legend, so the count is taken
  // before them.
  state.legend_count = form.size();
  add_legend_key(form, "", "", KEY_HOME, true);
  add_legend_key(form, "", "", KEY_END, true);
  add_legend_key(form, "", "", KEY_EDITOR_END, true);
  if (grid) {
    add_legend_key(form, "", "", KEY_PGUP, true);
    add_legend_key(form, "", "", KEY_PGDN, true);
  }

  state.first_line_item = form.size();
  for (int line = 0; line < static_cast<int>(MENU_OPTION_COUNT); ++line) {
    OptionGridRow& row = state.grid.rows[static_cast<size_t>(line)];
    // The size before adding is the number the next item gets. With four items a line, line B
    // starts four after line A.
    row.first_item = static_cast<uint16_t>(form.size());
    row.used = 0;
    const std::string label{static_cast<char>('A' + line), ')'};
    const uint16_t code = menu_line_code(line);
    if (mode == EDITOR_MAIN_MENU) {
      add_line_field(form, label, DESCRIPTION_WIDTH, FILTER_ANY, code);
    } else if (chooser) {
      add_line_button(form, label, line);
    } else {
      add_line_field(form, label, DESCRIPTION_WIDTH, FILTER_ANY, code);
      add_line_field(form, "1", DRIVE_WIDTH, FILTER_UPPER, code);
      add_line_field(form, "2", DIRECTORY_WIDTH, FILTER_DIRECTORY, code);
      add_line_field(form, "3", FILE_WIDTH, FILTER_ANY, code);
    }
  }
  state.last_item = form.size() - 1;
  // The index into the fields is the form item's number, so the legend items take up entries too.
  state.fields.assign(static_cast<size_t>(form.size()), BoundField{});
  FormContext& ctx = form_context();
  ctx.first_field = state.first_line_item;
  ctx.last_field = state.last_item;
}

void place_menu_lines(MenuEditState& state, int first_row, int left_column, int right_column, int count,
                      int first_index) {
  // An odd count puts the extra line on the left: 25 gives 13 and 12, 26 gives 13 and 13.
  const int half = (count + 1) / 2;
  const bool chooser = state.mode == EDITOR_CHOOSER;
  const int span = chooser ? 30 : 25;
  const ColourScheme& c = config().colours;
  // The remainder of a negative number is negative in C++, hence the second step: for i = -1 and
  // 26 lines, -1 + 26 = 25, which is Z; i = 26 gives 0, which is A.
  auto item_of = [&](int i) { return line_first_item(state, first_index + ((i % count) + count) % count); };
  for (int i = 0; i < count; ++i) {
    const int index = item_of(i);
    FormItem* item = get_form_item(state.form, index);
    if (item == nullptr) continue;
    const int column = i < half ? left_column : right_column;
    // Both columns start at the first row: with 26 lines from row 7, A and N stand in row 7, M and
    // Z in row 19.
    const int row = first_row + i % half;
    item->row = item->row2 = row;
    item->hit_left = column;
    item->col = column + 3;
    item->col2 = item->hit_right = column + span;
    // Links hold the item number plus one, so a line without an item (-1) becomes 0.
    item->link_up = item_of(i - 1) + 1;
    item->link_down = item_of(i + 1) + 1;
    // With 26 lines A (0) is paired with N (13) and N with A, so one value serves both left and
    // right.
    const int beside = item_of(i < half ? i + half : i - half) + 1;
    item->link_left = item->link_right = beside;
    if (chooser) {
      // Replaces the flags the button was built with, so shared data has to be among them again.
      item->flags = CHOOSER_BUTTON_FLAGS;
    } else {
      put_string(column, row, c.selection_colour, c.background_colour, item->label);
    }
    draw_form_item(state.form, index, 0, 0);
  }
}

}  // namespace kv
