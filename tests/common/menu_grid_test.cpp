// The editing view's binding: which grid row and form fields each line of
// a page gets, the free-row cursor, and the view of one line's fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/menu_grid.h"
#include "menu_fixture.h"

namespace {

using kvtest::MenuEditor;
using kvtest::MenuFileImage;
using kvtest::option_line;

class MenuGrid : public kvtest::MenuTest {};

// The letters each row shows after a page with these lines is loaded:
// used letters find their own rows first, every other line (empty, past
// Z, or a letter met before) fills a free row in letter order, and no
// line holding an option is lost.
TEST_F(MenuGrid, LinesFindTheirRowsWithUsedLettersClaimedFirst) {
  struct Line {
    uint8_t letter;
    const char* description;
  };
  struct Case {
    const char* what;
    std::vector<Line> lines;
    std::string rows;  // the descriptions of rows A, B, C, D by their first letter, '.' empty
  };
  const Case cases[] = {
      {"packed lines", {{0, "Alpha"}, {1, "Bravo"}, {3, "Delta"}}, "AB.D"},
      {"an empty line before a used letter", {{0xFF, ""}, {0, "Alpha"}, {2, "Charlie"}}, "A.C."},
      {"a letter past Z", {{200, "Odd"}, {1, "Bravo"}}, "OB.."},
      {"a letter met twice", {{2, "Charlie"}, {2, "Copy"}, {0, "Alpha"}}, "ACC."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFileImage image = MenuFileImage::with_main_menu();
    for (size_t i = 0; i < c.lines.size(); ++i) {
      image.page(0).lines[i] = kv::MenuLine{};
      image.page(0).lines[i].letter_index = c.lines[i].letter;
      kv::set_text(image.page(0).lines[i].description, c.lines[i].description);
    }
    put(image);
    MenuEditor editor(handle);
    EXPECT_EQ(editor.load(0, 0), 1);
    std::string rows;
    for (char letter : {'A', 'B', 'C', 'D'}) {
      const std::string text = editor.description(letter);
      rows.push_back(text.empty() ? '.' : text[0]);
    }
    EXPECT_EQ(rows, c.rows);
    // Every line of both pages is bound to exactly one row.
    std::vector<const char*> bound;
    for (char letter = 'A'; letter <= 'Z'; ++letter) bound.push_back(editor.description_field(letter).data);
    std::sort(bound.begin(), bound.end());
    EXPECT_EQ(std::unique(bound.begin(), bound.end()), bound.end());
    EXPECT_EQ(std::count(bound.begin(), bound.end(), nullptr), 0);
    kv::close_handle(handle);
  }
}

TEST_F(MenuGrid, FullViewBindsDriveDirectoryAndCommandToo) {
  MenuFileImage image = MenuFileImage::with_main_menu();
  kv::MenuLine line = option_line('B', "WORD", "WP");
  line.drive = 'D';
  kv::set_text(line.directory, "\\WP51");
  image.page(0).lines[0] = line;
  put(image);
  MenuEditor editor(handle);
  editor.load(0, 0);
  const size_t item = editor.grid.rows[1].first_item;
  ASSERT_EQ(editor.form[item + 1].width, 1);
  EXPECT_EQ(*editor.form[item + 1].data, 'D');
  EXPECT_EQ(editor.form[item + 2].width, 28);
  EXPECT_STREQ(editor.form[item + 2].data, "\\WP51");
  EXPECT_EQ(editor.form[item + 3].width, 25);
  EXPECT_STREQ(editor.form[item + 3].data, "WP");
  EXPECT_EQ(editor.form[item].width, 23);

  MenuEditor descriptions(handle, true);
  descriptions.load(0, 0);
  EXPECT_EQ(descriptions.description('B'), "WORD");
  EXPECT_EQ(descriptions.form.size(), 26u);
}

TEST_F(MenuGrid, ItemNumbersOutsideTheFormAreLeftUnbound) {
  put(MenuFileImage::with_main_menu());
  MenuEditor editor(handle);
  editor.grid.rows[25].first_item = 102;  // its last three fields lie past the form's 104 items
  editor.grid.rows[24].first_item = kv::NO_FORM_ITEM;
  editor.load(0, 0);
  EXPECT_NE(editor.form[102].data, nullptr);
  EXPECT_NE(editor.form[103].data, nullptr);
  // The save finds nothing of the row without an item and does not fail.
  editor.type('A', "FIRST");
  EXPECT_EQ(editor.save(0, 0), 0);
}

TEST_F(MenuGrid, FreeRowCursorHandsOutRowsInOrderAndStartsOverAfterTheLast) {
  kv::OptionGrid grid;
  for (size_t i = 0; i < 26; ++i) {
    grid.rows[i].first_item = static_cast<uint16_t>(100 + i);
    grid.rows[i].used = i % 2;  // odd rows are taken
  }
  uint16_t item = 0;
  uint8_t row = 0;
  EXPECT_EQ(kv::take_free_grid_row(item, grid, true), 0) << "the reset hands out nothing";
  std::vector<uint16_t> items;
  while (kv::take_free_grid_row(item, grid, false, &row)) {
    items.push_back(item);
    EXPECT_EQ(item, 100 + row);
  }
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(items.front(), 100);
  EXPECT_EQ(items.back(), 124);
  EXPECT_EQ(kv::common_state().grid_row_cursor, 26);
  // At 26 the cursor starts from row 0 again and finds a row freed since.
  grid.rows[3].used = 0;
  EXPECT_EQ(kv::take_free_grid_row(item, grid, false), 1);
  EXPECT_EQ(item, 103);
}

TEST_F(MenuGrid, PageWithNoRowLeftIsNotBound) {
  kv::OptionGrid grid;
  std::vector<kv::BoundField> form(104);
  for (size_t i = 0; i < 26; ++i) {
    grid.rows[i].first_item = static_cast<uint16_t>(i * 4);
    grid.rows[i].used = 1;
  }
  uint16_t item = 0;
  kv::take_free_grid_row(item, grid, true);
  kv::MenuPage page = kv::empty_menu_page(1500);
  page.lines[0] = option_line('C', "TAKEN");
  kv::bind_menu_page(form, grid, page, true, false);
  for (const kv::BoundField& field : form) EXPECT_EQ(field.data, nullptr);
}

TEST_F(MenuGrid, LineFieldsViewEveryFieldOfTheLine) {
  kv::MenuPage first = kv::empty_menu_page(0);
  kv::MenuPage second = kv::empty_menu_page(1500);
  kv::MenuLine& line = second.lines[4];
  kv::MenuLineFields fields;
  ASSERT_EQ(kv::bind_menu_line_fields(fields, first, second, line.description.data()), 1);
  EXPECT_EQ(fields.description, &line.description);
  EXPECT_EQ(fields.drive, &line.drive);
  EXPECT_EQ(fields.directory, &line.directory);
  EXPECT_EQ(fields.command, &line.command);
  EXPECT_EQ(fields.password, &line.password);
  EXPECT_EQ(fields.option_word, &line.option_word);
  EXPECT_EQ(fields.help_record, &line.help_record);
  EXPECT_EQ(fields.target, &line.target);
  EXPECT_EQ(fields.file_length, &line.file_statistics.file_length);
  EXPECT_EQ(fields.first_block_check, &line.file_statistics.first_block_check);
  EXPECT_EQ(fields.all_blocks_check, &line.file_statistics.all_blocks_check);

  // A pointer that is not a line's description binds nothing.
  char elsewhere[23] = {};
  for (const char* pointer : {static_cast<const char*>(elsewhere), static_cast<const char*>(line.description.data() + 1),
                              static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(kv::bind_menu_line_fields(fields, first, second, pointer), 0);
    EXPECT_FALSE(fields.bound());
  }
}

}  // namespace
