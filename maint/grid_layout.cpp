/*
 * Lays the form items of the sub-menu editor's grid over a window that shows a limited number of
 * the menu's lines. place_option_grid() goes through all lines, shown or not, and gives their
 * items a row, flags and cursor links, then draws only the lines a scroll has not already left on
 * the screen. The links lead up and down within a column, and sideways from the end of a line to
 * the start of the next. The small lookup functions turn an item index into line and column and
 * back.
 */
#include "maint/grid_layout.h"

#include <cstdlib>
#include <string>

#include "maint/line_questions.h"
#include "maint/menu_editor_form.h"
#include "platform/crt.h"
#include "toolkit/form_draw.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

constexpr int LAST_LINE = static_cast<int>(MENU_OPTION_COUNT) - 1;
constexpr int LAST_COLUMN = static_cast<int>(GRID_ITEMS_PER_LINE) - 1;
// The rows of the window span the lines' labels and fields.
constexpr int WINDOW_WIDTH = 74;

// Links name an item by its index plus one, as 0 stands for no link: with first_item 10, column 2
// gives 13.
int item_number(const OptionGrid& grid, int line, int column) {
  return grid.rows[static_cast<size_t>(line)].first_item + column + 1;
}

// The file column of line `line`: the command field of a program line, or
// the entry of a sub-menu or custom application.
void set_file_item(MenuEditState& s, FormItem& item, int index, int line, const MenuLine* ml) {
  const bool sub_menu = ml != nullptr && (ml->option_word & OPTION_SUB_MENU);
  const bool custom = ml != nullptr && (ml->option_word & OPTION_CUSTOM_APP);
  if (sub_menu || custom) {
    std::string text(sub_menu ? SUB_MENU_FILE_TEXT : CUSTOM_FILE_TEXT);
    // Filled up to the full field width, so that nothing of a longer file name drawn there before
    // remains.
    text.resize(FILE_WIDTH, ' ');
    item.type = ITEM_TYPE_LETTERED;
    item.label.clear();
    // The entry answers with the key that opens its target. If both option bits are set, the
    // sub-menu comes first here as in the text.
    item.return_code = sub_menu ? KEY_F9 : KEY_F5;
    item.data = ItemText::owned(text, FILE_WIDTH);
    return;
  }
  // A line can turn from a target back into a program line, so type, label, code and data are all
  // set again.
  item.type = ITEM_TYPE_TEXT;
  item.label.assign(1, '3');
  item.return_code = menu_line_code(line);
  const BoundField& bound = s.fields[static_cast<size_t>(index)];
  if (bound.data != nullptr) item.data = ItemText::bound(std::span<char>(bound.data, bound.width));
}

}  // namespace

void draw_grid_heading(int row, int column) {
  const ColourScheme& c = config().colours;
  // The headings are right-aligned and end at column + 22, + 29, + 42 and + 60, the running sums
  // of the widths.
  put_string(column + 1, row, c.title_colour, c.background_colour,
             crt::format("%22s%7s%13s%18s", "Program Description", "Drive", "Directory", "Filename"));
  put_string(column + 3, row + 1, c.selection_colour, c.background_colour, std::string(DESCRIPTION_WIDTH, '-'));
  put_string(column + 26, row + 1, c.selection_colour, c.background_colour, " - ");
  put_string(column + 29, row + 1, c.selection_colour, c.background_colour, std::string(18, '-'));
  put_string(column + 48, row + 1, c.selection_colour, c.background_colour, std::string(FILE_WIDTH, '-'));
}

void link_grid_item(FormItem& item, const OptionGrid& grid, int row, int base, int line, int column, int start,
                    int end, uint16_t flags, int top) {
  item.row = item.row2 = row;
  item.col = base + start;
  item.col2 = item.hit_right = base + end;
  item.hit_left = base + start - 1;
  item.flags = flags;
  // Lines outside the window get no links of their own. The last line in view still links down to
  // the line below it, if there is one.
  if (line < top || line >= top + GRID_VISIBLE_LINES) {
    item.link_up = item.link_down = item.link_left = item.link_right = 0;
    return;
  }
  const int self = item_number(grid, line, column);
  // On the first and last line the item links to itself, so the cursor stays where it is.
  item.link_up = line > 0 ? item_number(grid, line - 1, column) : self;
  item.link_down = line < LAST_LINE ? item_number(grid, line + 1, column) : self;
  if (column > 0) {
    item.link_left = item_number(grid, line, column - 1);
  } else {
    item.link_left = line > 0 ? item_number(grid, line - 1, LAST_COLUMN) : self;
  }
  if (column < LAST_COLUMN) {
    item.link_right = item_number(grid, line, column + 1);
  } else {
    item.link_right = line < LAST_LINE ? item_number(grid, line + 1, 0) : self;
  }
}

int grid_column_of_item(const MenuEditState& state, int item) {
  const int last = state.first_line_item + static_cast<int>(MENU_OPTION_COUNT * GRID_ITEMS_PER_LINE);
  // Relies on the grid's items lying together in the form, GRID_ITEMS_PER_LINE to a line; an item
  // before or after them gives -1.
  if (item < state.first_line_item || item >= last) return -1;
  return (item - state.first_line_item) % static_cast<int>(GRID_ITEMS_PER_LINE);
}

int grid_line_of_item(MenuEditState& state, int item) {
  const int column = grid_column_of_item(state, item);
  // line_of_item() is asked with the line's first item, so the column is taken off first.
  return column < 0 ? -1 : line_of_item(state, item - column);
}

int grid_item(const MenuEditState& state, int line, int column) {
  const int first = line_first_item(state, line);
  return first < 0 ? -1 : first + column;
}

void place_option_grid(MenuEditState& s, int first_row, int base, int visible, int top, int scroll, int fg, int bg) {
  if (scroll != 0) {
    // A positive scroll uncovers lines at the bottom of the window, a negative one at the top.
    scroll_rect(std::abs(scroll), fg, bg, first_row, base, first_row + visible - 1, base + WINDOW_WIDTH - 1,
                scroll < 0 ? 1 : 0);
  }
  const ColourScheme& c = config().colours;
  for (int line = 0; line <= LAST_LINE; ++line) {
    const bool shown = line >= top && line < top + visible;
    const int row = shown ? first_row + line - top : UNPLACED;
    const MenuLine* ml = menu_line_at(s, line);
    for (int column = 0; column <= LAST_COLUMN; ++column) {
      const int index = grid_item(s, line, column);
      FormItem* item = get_form_item(s.form, index);
      if (item == nullptr) continue;
      const GridColumn& where = GRID_COLUMNS[static_cast<size_t>(column)];
      uint16_t flags = shown ? where.shown_flags : where.hidden_flags;
      if (column == GRID_FILE) {
        set_file_item(s, *item, index, line, ml);
        if (shown && item->type == ITEM_TYPE_LETTERED) flags = GRID_TARGET_FLAGS;
      }
      link_grid_item(*item, s.grid, row, base, line, column, where.start, where.end, flags, top);
    }
    // After a scroll only the rows that came into view are blank.
    const bool exposed = scroll == 0 || (scroll > 0 && line >= top + visible - scroll) ||
                         (scroll < 0 && line < top - scroll);
    if (!shown || !exposed) continue;
    put_string(base, row, c.selection_colour, c.background_colour, std::string{letter_of(line), ')'});
    for (int column = 0; column <= LAST_COLUMN; ++column) draw_form_item(s.form, grid_item(s, line, column), 0, 0);
  }
}

}  // namespace kv
