/*
 * Draws the browse screen of the program list: heading, frame, rows, the highlight in the sort
 * column, the record status and the pop-up for the sort key. Rows are found by their index in the
 * sorted list. browse_page_holds brings the entries around an index into the shared search state,
 * and only then may cached_entry fetch one. The colours are read from the configuration at each
 * call, so a change shows at the next drawing.
 */
#include "librarian/browse_draw.h"

#include <array>
#include <string>
#include <string_view>

#include "librarian/category_table.h"
#include "librarian/librarian_screen.h"
#include "librarian/popup_window.h"
#include "librarian/search_db.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"

namespace kv {

namespace {

// The two border rows, 2 and 23, leave exactly 20 rows between them, the number draw_browse_screen
// fills.
constexpr int STATUS_ROW = 0;
constexpr int HEADER_ROW = 1;
constexpr int TOP_BORDER_ROW = 2;
constexpr int BOTTOM_BORDER_ROW = 23;
constexpr int KEY_BAR_ROW = 24;

// The three columns: where each starts, how wide the list shows it, and
// how wide its highlight is.
struct ListColumn {
  int column;
  int width;
  int highlight_width;
};
// Each column starts one past the bar that ends the one before: 1 + 24 = 25 is a bar, 26 + 31 = 57
// the next and 58 + 20 = 78 the last, which makes a row 79 characters wide.
constexpr ListColumn PROGRAM_COLUMN{1, 24, 24};
constexpr ListColumn COMPANY_COLUMN{26, 31, 30};
constexpr ListColumn CATEGORY_COLUMN{58, 20, 20};

// Line-drawing characters of code page 437, as are the corners and joins passed to border.
constexpr char VERTICAL = '\xB3';
constexpr char HORIZONTAL = '\xC4';

constexpr std::array<std::string_view, 5> KEY_BAR_KEYS = {"F1", "F2", "F3", "F4", "F10"};
constexpr std::array<std::string_view, 5> KEY_BAR_LABELS = {"Add", "Delete", "Edit", "Sort", "Exit"};
constexpr int KEY_BAR_KEY_COLOUR = 0x0F;

// The order must follow the sort key constants from KEY_PROGRAM on, because choose_sort_key adds
// the option's index to that constant.
constexpr std::array<std::string_view, 3> SORT_OPTIONS = {"  By Program   ", "  By Company   ", "  By Category  "};
constexpr int SORT_OPTION_COLUMN = 32;
constexpr int SORT_OPTION_ROW = 11;

// Cuts text that is too long and fills short text with blanks, so the result has exactly the given
// width: "ABC" at width 5 gets two blanks behind it.
std::string padded(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<size_t>(width)));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

// The run lengths repeat the widths of the three columns and have to change with them, or the
// joins no longer meet the bars of the rows.
std::string border(char left, char join, char right) {
  return left + std::string(24, HORIZONTAL) + join + std::string(31, HORIZONTAL) + join + std::string(20, HORIZONTAL) +
         right;
}

// Call only after browse_page_holds has returned true for this index, as the position is not
// checked here. With a page starting at 40, index 45 is entry 5. The reference is into the cached
// page, which a later load fills with other entries.
const SearchPageEntry& cached_entry(int32_t index) {
  const SearchState& s = search_state();
  return s.page[static_cast<size_t>(index - s.page_start)];
}

// The text of the sort key's column of an entry.
std::string key_column_text(const SearchPageEntry& e, const ListColumn*& column) {
  // The caller's column pointer is set in each branch, and any key other than company or category
  // counts as program.
  switch (search_state().sort_key) {
    case KEY_COMPANY:
      column = &COMPANY_COLUMN;
      return e.company.data();
    case KEY_CATEGORY:
      column = &CATEGORY_COLUMN;
      return std::string(category_name(e.category.data()));
    default:
      column = &PROGRAM_COLUMN;
      return e.program.data();
  }
}

void draw_list_row(int32_t row, int32_t index) {
  const ColourScheme& c = config().colours;
  std::string program, company, category;
  // An index past the last record leaves the three texts empty. The row is still drawn, as blanks
  // between bars, and so covers what stood there before.
  if (browse_page_holds(index)) {
    const SearchPageEntry& e = cached_entry(index);
    program = e.program.data();
    company = e.company.data();
    category = category_name(e.category.data());
  }
  const std::string line = VERTICAL + padded(program, PROGRAM_COLUMN.width) + VERTICAL +
                           padded(company, COMPANY_COLUMN.width) + VERTICAL + padded(category, CATEGORY_COLUMN.width) +
                           VERTICAL;
  put_string(0, BROWSE_FIRST_ROW + row, c.selection_colour, c.background_colour, line);
}

}  // namespace

bool browse_page_holds(int32_t index) {
  SearchState& s = search_state();
  if (index < 0 || index >= s.record_count) return false;
  if (index < s.page_start || index >= s.page_end) {
    // The division rounds down to the start of a page: with 50 entries to a page, index 73 gives
    // 50. Loading whole pages spares a load for each neighbouring row.
    s.page_start = index / PAGE_ENTRIES * PAGE_ENTRIES;
    load_record_page(s.page_start);
  }
  // Tested again because the load may have brought fewer entries than asked for.
  return index >= s.page_start && index < s.page_end && index < s.record_count;
}

void draw_browse_screen(int32_t top) {
  const ColourScheme& c = config().colours;
  // Called for its effect, not its answer: it loads the page of the top row before drawing starts.
  browse_page_holds(top);
  draw_browse_header();
  put_string(0, TOP_BORDER_ROW, c.selection_colour, c.background_colour, border('\xDA', '\xC2', '\xBF'));
  for (int32_t row = 0; row < 20; ++row) draw_list_row(row, top + row);
  put_string(0, BOTTOM_BORDER_ROW, c.selection_colour, c.background_colour, border('\xC0', '\xC1', '\xD9'));
  draw_key_help_bar(KEY_BAR_KEYS, KEY_BAR_LABELS, KEY_BAR_ROW, KEY_BAR_KEY_COLOUR, c.title_colour,
                    c.selection_colour);
}

void draw_browse_row(int32_t row, int highlighted, int32_t index) {
  // Leaves the screen as it is when there is no entry to show, so the row keeps what draw_list_row
  // put there.
  if (search_state().record_count == 0 || !browse_page_holds(index)) return;
  const ColourScheme& c = config().colours;
  const ListColumn* column = nullptr;
  const std::string text = key_column_text(cached_entry(index), column);
  const int fg = highlighted != 0 ? c.bar_text_colour : c.selection_colour;
  const int bg = highlighted != 0 ? c.bar_colour : c.background_colour;
  // Repaints only the column of the sort key. Calling it again with highlighted 0 puts the list's
  // own colours back.
  put_string(column->column, BROWSE_FIRST_ROW + row, fg, bg, padded(text, column->highlight_width));
}

void draw_record_status(int32_t index) {
  const ColourScheme& c = config().colours;
  const int32_t count = search_state().record_count;
  // Blanks the whole row first, since the new text may be shorter than the old one.
  put_string(0, STATUS_ROW, c.selection_colour, c.background_colour, std::string(80, ' '));
  if (count > 0) {
    put_formatted(-1, STATUS_ROW, c.selection_colour, c.background_colour, "%s %3d %s %3d", "Record", index + 1, "of",
                  count);
  } else {
    center_text(STATUS_ROW, 0, 79, "No Records in DataBase. Press F1 to add records.", c.title_colour,
                c.background_colour);
  }
}

void draw_browse_header() {
  const ColourScheme& c = config().colours;
  // The field widths put the titles at columns 1, 26 and 58, where the list columns start, and
  // fill the 79 characters of a row.
  put_formatted(0, HEADER_ROW, c.title_colour, c.selection_colour, " %-25s%-32s%-21s", "Program", "Company",
                "Category");
  // Two blanks or one behind the title of the sorted column: "Company" runs from 26 to 32 and the
  // mark starts at 35, "Category" ends at 65 and it starts at 67.
  const int key_column = search_state().sort_key == KEY_COMPANY ? 35 : search_state().sort_key == KEY_CATEGORY ? 67 : 9;
  put_string(key_column, HEADER_ROW, c.background_colour, c.selection_colour, "sort key");
}

void draw_sort_option(int option, int highlighted, int column) {
  const ColourScheme& c = config().colours;
  const int fg = highlighted != 0 ? c.bar_text_colour : c.selection_colour;
  const int bg = highlighted != 0 ? c.bar_colour : c.background_colour;
  put_string(column, SORT_OPTION_ROW + option, fg, bg, SORT_OPTIONS[static_cast<size_t>(option)]);
}

// Returns the key that closed the window, so the caller can tell a choice from a cancel. It only
// stores the new sort key; sorting and redrawing the list are left to the caller.
int choose_sort_key() {
  const ColourScheme& c = config().colours;
  std::unique_ptr<PopupWindow> window =
      open_popup_window(9, 29, 14, 50, FRAME_DOUBLE, c.greeting_text_colour, c.greeting_background_colour,
                        c.greeting_border_colour, c.greeting_background_colour);
  put_string(31, 10, c.contrast_colour, c.greeting_background_colour, " Sort Selections: ");
  const int options = static_cast<int>(SORT_OPTIONS.size());
  int option = 0;
  for (int i = 0; i < options; ++i) draw_sort_option(i, i == option ? 1 : 0, SORT_OPTION_COLUMN);
  int key = 0;
  while (key != KEY_ENTER && key != KEY_ESC) {
    key = wait_key();
    const int before = option;
    // The choice wraps round: Up from option 0 goes to 2, and Down from 2 goes to 0.
    if (key == KEY_UP) option = option == 0 ? options - 1 : option - 1;
    if (key == KEY_DOWN) option = option == options - 1 ? 0 : option + 1;
    // Only the rows that lost and gained the highlight are drawn again.
    if (option != before) {
      draw_sort_option(before, 0, SORT_OPTION_COLUMN);
      draw_sort_option(option, 1, SORT_OPTION_COLUMN);
    }
  }
  // Esc leaves the sort key as it was, even if the highlight has moved.
  if (key == KEY_ENTER) search_state().sort_key = option + KEY_PROGRAM;
  close_popup_window(window);
  return key;
}

}  // namespace kv
