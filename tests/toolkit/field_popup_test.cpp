/*
 * Has layout_field_popup place and draw entry boxes on the headless screen and compares the box,
 * the item columns and the drawn text with sums worked out by hand. Each test adds the legend
 * items first and the fields behind them, sets the body range, and then calls the layout with the
 * first field's index, the index behind the last one, the number of legend items and a minimum
 * width. close_popup ends each test and gives back what the box covered.
 */
#include "toolkit/field_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "form_fixture.h"
#include "screen_pattern.h"
#include "support/screen_assert.h"
#include "toolkit/form_context.h"
#include "toolkit/key_legend.h"

namespace {

using kvtest::attr;
using kvtest::FormTest;
namespace colour = kvtest::colour;

class FieldPopupTest : public FormTest {
 protected:
  void legend(std::string_view label, std::string_view text) {
    kv::FormItemSetup s;
    s.row = s.row2 = kv::UNPLACED;
    s.col = s.col2 = s.hit_left = s.hit_right = kv::UNPLACED;
    s.label = label;
    s.data = text;
    s.flags = kv::ITEM_TITLE | kv::ITEM_PAD;
    add(s);
  }
  // The row and column given are placeholders; the layout keeps the length and works out col, col2
  // and the hit range around it.
  void field(int length) {
    kv::FormItemSetup s = text_field(kv::UNPLACED, kv::UNPLACED, length, "");
    s.flags = kv::ITEM_WINDOW;
    add(s);
  }
  // The last index is inclusive, unlike the end index given to the layout.
  void set_body(int first, int last) {
    kv::form_context().first_field = first;
    kv::form_context().last_field = last;
  }
};

TEST_F(FieldPopupTest, SeveralFieldsAreRightAlignedUnderAHeadingWithTheLegendBelow) {
  kv::config().colours.greeting_border_colour = colour::BORDER;
  legend("F2", "Accept");
  legend("Esc", "Cancel");
  field(10);
  field(10);
  field(10);
  field(4);  // a body item the pop-up does not show
  set_body(2, 5);
  const std::string_view labels[] = {"Maintenance", "Setup", "Usage"};
  kv::PopupBox box;
  ASSERT_EQ(kv::layout_field_popup(labels, box, "Passwords", "", 2, 5, 2, 0), 0);

  // Widest row 11 + 10 + 6 = 27, inner width 31; 3 fields: top 12 - 9 / 2.
  EXPECT_EQ(box.top, 8);
  // Nine rows: frame, heading, line, three fields, line, legend, frame. The width is the inner 31
  // plus 4, so 35 columns from 22 to 56.
  EXPECT_EQ(box.bottom, 16);
  EXPECT_EQ(box.left, 22);
  EXPECT_EQ(box.right, 56);
  ASSERT_TRUE(box.save_buffer);
  EXPECT_EQ(box.save_buffer->bottom, 17) << "the shadow row is saved";

  EXPECT_TRUE(kvtest::text_at(*machine, 35, 9, "Passwords"));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 35, 9, 9, attr(colour::TITLE, colour::GREETING_BACKGROUND)));
  const std::string sep = "╟" + std::string() + [] {
    std::string s;
    // The line character takes several bytes, so it is appended as a string; a repeated single
    // char could not hold it.
    for (int i = 0; i < 31; ++i) s += "─";
    return s;
  }() + "╢";
  EXPECT_TRUE(kvtest::text_at(*machine, 23, 10, sep));
  EXPECT_TRUE(kvtest::text_at(*machine, 23, 14, sep));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 30, 14, attr(colour::BORDER, colour::GREETING_BACKGROUND)));

  for (int i = 2; i < 5; ++i) {
    const kv::FormItem& f = item(i);
    EXPECT_EQ(f.row, 9 + i) << i;
    EXPECT_EQ(f.col, 42) << i;
    EXPECT_EQ(f.col2, 51) << i;
    EXPECT_EQ(f.hit_left, 26) << i;
    EXPECT_EQ(f.hit_right, 52) << i;
  }
  // The leader dots grow as the label shrinks, 2 for 11 letters and 8 for 5, so the brackets line
  // up.
  EXPECT_TRUE(kvtest::text_at(*machine, 26, 11, "Maintenance .. ["));
  EXPECT_TRUE(kvtest::text_at(*machine, 26, 12, "Setup ........ ["));
  EXPECT_TRUE(kvtest::text_at(*machine, 52, 13, "]"));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 26, 12, attr(colour::GREETING_TEXT, colour::GREETING_BACKGROUND)));

  // The legend on the row above the bottom frame, spread over 24..55.
  EXPECT_EQ(item(0).row, 15);
  // The items take 11 and 12 of 31 columns; the 8 left make three gaps of 2 with 2 over. The first
  // starts at 24 + 2 + 1, the second at 27 + 11 + 2.
  EXPECT_EQ(item(0).col, 27);
  EXPECT_EQ(item(1).col, 40);
  EXPECT_TRUE(kvtest::text_at(*machine, 27, 15, " F2 Accept "));
  EXPECT_TRUE(kvtest::text_at(*machine, 40, 15, " Esc Cancel "));

  EXPECT_TRUE(item(5).flags & kv::ITEM_HIDDEN);
  EXPECT_TRUE(item(5).flags & kv::ITEM_DISABLED);
  kv::close_popup(box, 1);
}

TEST_F(FieldPopupTest, SingleFieldIsCentredUnderTheTitleAndName) {
  kvtest::fill_screen_pattern(*machine);
  // Taken before the box is drawn; equality at the end shows that closing restores every cell, the
  // shadow included.
  const std::vector<uint8_t> before = kvtest::video_bytes(*machine);
  legend("Esc", "Cancel");
  field(8);
  set_body(1, 1);
  const std::string_view labels[] = {""};
  kv::PopupBox box;
  ASSERT_EQ(kv::layout_field_popup(labels, box, "Password for", "ANN", 1, 2, 1, 0), 0);
  // Heading "Password for 'ANN'" (18) decides: inner width 22.
  EXPECT_EQ(box.top, 9);
  EXPECT_EQ(box.bottom, 15);
  EXPECT_EQ(box.left, 27);
  EXPECT_EQ(box.right, 52);
  EXPECT_TRUE(kvtest::text_at(*machine, 31, 10, "Password for 'ANN'"));
  const kv::FormItem& f = item(1);
  EXPECT_EQ(f.row, 12);
  EXPECT_EQ(f.col, 36) << "even inner width: one column left of the centre";
  EXPECT_EQ(f.col2, 43);
  EXPECT_EQ(f.hit_left, 35);
  EXPECT_EQ(f.hit_right, 44);
  EXPECT_TRUE(kvtest::text_at(*machine, 35, 12, "[        ]"));
  EXPECT_EQ(item(0).row, 14);
  kv::close_popup(box, 1);
  EXPECT_EQ(kvtest::video_bytes(*machine), before);
}

TEST_F(FieldPopupTest, MinimumWidthWidensTheBoxAndAnOddWidthCentresExactly) {
  legend("Esc", "Cancel");
  field(5);
  set_body(1, 1);
  const std::string_view labels[] = {""};
  kv::PopupBox box;
  // The minimum of 25 beats the heading and the 7 columns of the bracketed field; 4 more inside
  // and 4 around that make 33.
  kv::layout_field_popup(labels, box, "Name", "", 1, 2, 1, 25);
  // Inner width 29: the box is 33 wide, from 39 + 16 - 32.
  EXPECT_EQ(box.right - box.left + 1, 33);
  EXPECT_EQ(item(1).col, box.left + 3 + 14 - 2);
  kv::close_popup(box, 1);
}

}  // namespace
