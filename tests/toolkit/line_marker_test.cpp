/*
 * Checks the "»" marker that a form draws left of a line when a legend item is reached from that
 * line, and the masked text output. The fixture builds a form of two legend items and two text
 * fields. The marker tests set the current item, the previous item and the code in the event, then
 * compare the screen cell with the `marker` variable. That variable carries the marked line's item
 * number from one call to the next, and 0 means no line is marked.
 */
#include "toolkit/line_marker.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "form_fixture.h"
#include "support/screen_assert.h"
#include "toolkit/form_context.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/masked_text.h"

namespace {

using kvtest::attr;
using kvtest::FormTest;
namespace colour = kvtest::colour;

// The editors' table: the first item of each line.
struct LineRow {
  // Holds an item number in the order the fixture adds items; 0xFFFF makes a row without an item,
  // which marks nothing.
  uint16_t first_item;
  uint8_t used;
  uint8_t spare;
};

class MarkerTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    add(button(60, 22, "Go", 0x3C00));                 // 0: legend
    add(button(60, 23, "Hidden", 0x3D00));             // 1: legend, hidden
    item(1).flags |= kv::ITEM_HIDDEN;
    add(text_field(13, 7, 23, "Line A"));              // 2
    add(text_field(13, 8, 23, "Line B"));              // 3
    // Fields are items 2 to 3, so 0 and 1 count as legend. An item added before the fields would
    // shift these two numbers and the `lines` table.
    kv::form_context().first_field = 2;
    kv::form_context().last_field = 3;
  }
  std::array<LineRow, 2> lines{{{2, 0, 0}, {3, 0, 0}}};
  // Column 12 is the cell just left of the fields, which start in column 13.
  bool marked(int row) { return kvtest::text_at(*machine, 12, row, "»"); }
};

TEST_F(MarkerTest, MarkerShowsOnlyForALegendItemReachedFromALine) {
  struct Case {
    const char* name;
    int current, previous;
    uint16_t code;
    bool shown;
  };
  const Case cases[] = {
      {"legend item clicked from line B", 0, 3, 0, true},
      {"previous item in the legend", 0, 1, 0, false},
      {"the event carries a code", 0, 3, 0x3C00, false},
      {"the current item is hidden", 1, 3, 0, false},
  };
  for (const auto& c : cases) {
    // Blanks the marker cell, because the first case draws there and the later cases expect to
    // find nothing.
    kv::put_string(12, 8, 7, 0, " ");
    e.current_item = c.current;
    e.previous_item = c.previous;
    e.code = c.code;
    int marker = 0;
    kv::show_line_marker(form, e, marker, 1, lines);
    EXPECT_EQ(marked(8), c.shown) << c.name;
    // Line index 1 has first item 3, so a shown marker leaves 3 in the variable and appears on row
    // 8.
    EXPECT_EQ(marker, c.shown ? 3 : 0) << c.name;
    if (c.shown) {
      EXPECT_TRUE(kvtest::attribute_at(*machine, 12, 8, attr(colour::TITLE, colour::BACKGROUND)));
    }
  }
}

TEST_F(MarkerTest, ANewMarkerErasesTheOldAndEraseBlanksIt) {
  e.current_item = 0;
  e.previous_item = 2;
  int marker = 0;
  kv::show_line_marker(form, e, marker, 0, lines);
  ASSERT_TRUE(marked(7));
  e.code = 0x3C00;  // not shown again, but the old one still goes
  kv::show_line_marker(form, e, marker, 1, lines);
  EXPECT_FALSE(marked(7));
  EXPECT_FALSE(marked(8));
  EXPECT_EQ(marker, 0);

  e.code = 0;
  kv::show_line_marker(form, e, marker, 1, lines);
  ASSERT_TRUE(marked(8));
  kv::erase_line_marker(form, marker);
  EXPECT_EQ(marker, 0);
  EXPECT_EQ(row_text(8, 12, 1), " ");
  EXPECT_TRUE(kvtest::attribute_at(*machine, 12, 8, attr(colour::TITLE, colour::BACKGROUND)));
}

TEST_F(MarkerTest, MarkerBelowTheBodyIsNotErasedAndBadLinesMarkNothing) {
  // Item 0 is the button at column 60 of row 22, so this "x" stands in the cell where a marker for
  // it would be blanked.
  kv::put_string(59, 22, 7, 0, "x");
  int marker = 0;  // item 0 is a legend item: nothing to erase
  kv::erase_line_marker(form, marker);
  EXPECT_EQ(row_text(22, 59, 1), "x");

  e.current_item = 0;
  e.previous_item = 2;
  // The table has two rows, so -1 and 2 are the nearest indexes outside it on either side.
  for (int line : {-1, 2}) {
    kv::show_line_marker(form, e, marker, line, lines);
    EXPECT_EQ(marker, 0) << line;
  }
  std::array<LineRow, 1> unset{{{0xFFFF, 0xFF, 0xFF}}};
  kv::show_line_marker(form, e, marker, 0, unset);
  EXPECT_EQ(marker, 0) << "a row without an item";
}

TEST_F(MarkerTest, MaskedTextIsOneShadePerCharacterAndMovesTheCursor) {
  kv::set_cursor_position(5, 10);
  const int pointer = machine->mouse.visibility();
  // The length of 7 is given explicitly because a view made from the bare literal would end at the
  // NUL. Output has to stop there by itself: three shades in columns 5 to 7, with the cursor left
  // on 8.
  kv::put_masked_at_cursor(std::string_view("abc\0def", 7), 1, 14, 2);
  EXPECT_TRUE(kvtest::text_at(*machine, 5, 10, "░░░"));
  EXPECT_NE(pc::screen_char(*machine, 8, 10), kv::MASK_CHAR) << "one shade per character before the NUL";
  EXPECT_TRUE(kvtest::span_attribute(*machine, 5, 10, 3, attr(14, 2)));
  int x = 0, y = 0;
  kv::get_cursor_position(x, y);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(machine->mouse.visibility(), pointer) << "the pointer is shown again as it was";

  kv::put_masked_at_cursor("", 0, 14, 2);
  kv::get_cursor_position(x, y);
  EXPECT_EQ(x, 8) << "an empty text writes nothing and leaves the cursor";
  EXPECT_NE(pc::screen_char(*machine, 8, 10), kv::MASK_CHAR);
}

}  // namespace
