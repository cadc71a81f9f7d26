/*
 * Binds the lines of one or two menu pages to rows of an option grid, so that form fields edit the
 * page buffers in place. claim_letters first gives lettered lines their own rows, then
 * bind_claimed sends the rest to take_free_grid_row and points the form items at the text. Both
 * steps share the grid's used marks, and the free-row cursor lives in the common state between
 * calls.
 */
#include "common/menu_grid.h"

#include "common/common_state.h"

namespace kv {

namespace {

// The grid row each line of a page was given, or -1 for a line that takes
// the next free row.
using LineRows = std::array<int, MENU_PAGE_LINES>;

// A row is open only while its used mark is 0, so a grid still filled with FFh gives no line a
// row.
LineRows claim_letters(OptionGrid& grid, const MenuPage& page, bool page_read) {
  LineRows rows;
  rows.fill(-1);
  if (!page_read) return rows;
  for (size_t i = 0; i < MENU_PAGE_LINES; ++i) {
    const uint8_t letter = page.lines[i].letter_index;
    if (letter > LAST_LETTER_INDEX) continue;  // empty, or not a letter of the grid
    OptionGridRow& row = grid.rows[letter];
    if (row.used != 0) continue;  // a letter met before keeps its line in a free row
    row.used = 1;
    rows[i] = letter;
  }
  return rows;
}

void bind_item(FormFields form, uint32_t item, char* data, uint16_t width) {
  if (item >= form.size()) return;
  form[item] = BoundField{data, width};
}

template <size_t N>
void bind_text(FormFields form, uint32_t item, std::array<char, N>& text) {
  bind_item(form, item, text.data(), static_cast<uint16_t>(N));
}

void bind_line(FormFields form, uint16_t first_item, MenuLine& line, bool description_only) {
  if (first_item == NO_FORM_ITEM) return;
  // Held in 32 bits so that the additions below cannot wrap: FFFEh plus 3 gives 10001h, where 16
  // bits would give item 1.
  const uint32_t item = first_item;
  bind_text(form, item, line.description);
  if (description_only) return;
  bind_item(form, item + 1, &line.drive, 1);
  bind_text(form, item + 2, line.directory);
  bind_text(form, item + 3, line.command);
}

// The row cursor is not reset here: with rows 0 and 2 claimed and the cursor at 0, two free lines
// get rows 1 and 3.
void bind_claimed(FormFields form, OptionGrid& grid, MenuPage& page, const LineRows& rows, bool description_only) {
  for (size_t i = 0; i < MENU_PAGE_LINES; ++i) {
    uint16_t item = NO_FORM_ITEM;
    if (rows[i] >= 0) {
      item = grid.rows[static_cast<size_t>(rows[i])].first_item;
    } else if (!take_free_grid_row(item, grid, false)) {
      continue;  // every row holds a line already
    }
    bind_line(form, item, page.lines[i], description_only);
  }
}

}  // namespace

void bind_menu_line_fields(MenuLineFields& fields, MenuLine& line) {
  fields.description = &line.description;
  fields.drive = &line.drive;
  fields.directory = &line.directory;
  fields.command = &line.command;
  fields.password = &line.password;
  fields.option_word = &line.option_word;
  fields.help_record = &line.help_record;
  fields.target = &line.target;
  fields.file_length = &line.file_statistics.file_length;
  fields.first_block_check = &line.file_statistics.first_block_check;
  fields.all_blocks_check = &line.file_statistics.all_blocks_check;
}

// Compares addresses, not text, so two options with the same description stay apart.
MenuLine* line_of_description(MenuPage& first, MenuPage& second, const char* description) {
  if (description == nullptr) return nullptr;
  for (MenuPage* page : {&first, &second}) {
    for (MenuLine& line : page->lines) {
      if (line.description.data() == description) return &line;
    }
  }
  return nullptr;
}

int bind_menu_line_fields(MenuLineFields& fields, MenuPage& first, MenuPage& second, const char* description) {
  MenuLine* line = line_of_description(first, second, description);
  if (line == nullptr) {
    fields = MenuLineFields{};
    return 0;
  }
  bind_menu_line_fields(fields, *line);
  return 1;
}

int take_free_grid_row(uint16_t& item, OptionGrid& grid, bool reset, uint8_t* row) {
  uint8_t& cursor = common_state().grid_row_cursor;
  // A cursor left at 26 starts over, and rows in use are skipped again by their marks.
  if (reset || cursor >= MENU_OPTION_COUNT) cursor = 0;
  if (reset) return 0;
  for (; cursor < MENU_OPTION_COUNT; ++cursor) {
    OptionGridRow& candidate = grid.rows[cursor];
    if (candidate.used != 0) continue;
    candidate.used = 1;
    item = candidate.first_item;
    if (row) *row = cursor;
    ++cursor;
    return 1;
  }
  return 0;
}

void bind_menu_page(FormFields form, OptionGrid& grid, MenuPage& page, bool page_read, bool description_only) {
  const LineRows rows = claim_letters(grid, page, page_read);
  bind_claimed(form, grid, page, rows, description_only);
}

void bind_menu_pages(FormFields form, OptionGrid& grid, MenuPage& first, bool first_read, MenuPage& second,
                     bool second_read, bool description_only) {
  // If the first page were bound before this second claim, one of its empty lines could take row
  // 13, and a line with letter N on the second page would lose its own row.
  const LineRows first_rows = claim_letters(grid, first, first_read);
  const LineRows second_rows = claim_letters(grid, second, second_read);
  bind_claimed(form, grid, first, first_rows, description_only);
  bind_claimed(form, grid, second, second_rows, description_only);
}

}  // namespace kv
