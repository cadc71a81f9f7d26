/*
 * Checks how a run of form items becomes a key legend on screen: where each item is placed, what
 * is drawn and in which colours, and when the layout refuses. A test first fills the form through
 * entry or add_standard_legend, then calls layout_key_legend, which writes positions and links
 * back into the items and draws to video memory. Both results are read back, the items through
 * item and the screen through the kvtest helpers. The order of adding matters, because items join
 * the right group, the left group or the middle by their index.
 */
#include "toolkit/key_legend.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "form_fixture.h"
#include "screen_pattern.h"
#include "support/screen_assert.h"
#include "toolkit/form_context.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::attr;
using kvtest::FormTest;
namespace colour = kvtest::colour;

// Labels are expected in this colour and their texts in the title colour, so one item has two
// attributes.
constexpr int WHITE = 15;

class LegendTest : public FormTest {
 protected:
  // Appends an item without a position, carrying the same two flags that the standard legend items
  // have. Because every place starts as UNPLACED, a test can tell an item the layout skipped from
  // one it placed. The cast is needed because combining the flags with | yields an int.
  void entry(std::string_view label, std::string_view text, uint16_t flags = 0) {
    kv::FormItemSetup s;
    s.row = s.row2 = kv::UNPLACED;
    s.col = s.col2 = s.hit_left = s.hit_right = kv::UNPLACED;
    s.label = label;
    s.data = text;
    s.flags = static_cast<uint16_t>(kv::ITEM_TITLE | kv::ITEM_PAD | flags);
    add(s);
  }
  // A legend item takes one row, and its hit range must equal the columns it is drawn on. Both end
  // columns are inclusive, so 68 to 77 means ten columns.
  void expect_place(int index, int row, int col, int col2) {
    const kv::FormItem& it = item(index);
    EXPECT_EQ(it.row, row) << "item " << index;
    EXPECT_EQ(it.row2, row) << "item " << index;
    EXPECT_EQ(it.col, col) << "item " << index;
    EXPECT_EQ(it.hit_left, col) << "item " << index;
    EXPECT_EQ(it.col2, col2) << "item " << index;
    EXPECT_EQ(it.hit_right, col2) << "item " << index;
  }
};

TEST_F(LegendTest, StandardLegendHasHelpExitAndMainUnplaced) {
  // This item must vanish: with 1 as the second argument the form is emptied first, so the count
  // is 3 and not 4.
  entry("X", "old");
  EXPECT_EQ(kv::add_standard_legend(form, 1), 3) << "a new form starts with them";
  struct Row {
    const char* label;
    const char* text;
    uint16_t key1, key2, code;
  };
  // The label of F1 carries a trailing blank to make it three characters like the others, which
  // lines up the texts in a stacked group. A second key of 0 means the item has only one.
  const Row rows[] = {{"F1 ", "Help", kv::KEY_F1, kv::KEY_ALT_H, kv::KEY_F1},
                      {"Esc", "Exit", kv::KEY_ESC, 0, kv::KEY_ESC},
                      {"F10", "Main", kv::KEY_F10, 0, kv::KEY_F10}};
  for (int i = 0; i < 3; ++i) {
    const kv::FormItem& it = item(i);
    EXPECT_EQ(it.label, rows[i].label);
    EXPECT_EQ(it.data.get(), rows[i].text);
    EXPECT_EQ(it.hot_key1, rows[i].key1) << i;
    EXPECT_EQ(it.hot_key2, rows[i].key2) << i;
    EXPECT_EQ(it.return_code, rows[i].code) << i;
    EXPECT_EQ(it.type, kv::ITEM_TYPE_BUTTON);
    EXPECT_EQ(it.flags, kv::ITEM_TITLE | kv::ITEM_PAD);
    EXPECT_EQ(it.row, 99);
    EXPECT_EQ(it.col, 99);
    EXPECT_EQ(it.mnemonic, -1);
    EXPECT_EQ(it.hint, -1);
  }
  EXPECT_EQ(kv::add_standard_legend(form, 0), 6) << "appended to what the form holds";
}

TEST_F(LegendTest, RightGroupOfThreeStandsOnRows21To23BesideAJoinedLine) {
  kv::config().display_flags = kv::DISPLAY_BORDER;
  kv::add_standard_legend(form, 1);
  entry("F2", "Insert");
  entry("F3", "Delete");
  entry("F8", "Options");
  // The last argument puts items 0 to 2 in the right group, leaving 3 to 5 for the middle.
  ASSERT_EQ(kv::layout_key_legend(0, 6, 22, 2, 78, 0, 0, 0, 3), 0);

  // The group takes label 3 + text 4 + 3 columns off the right end: 68..77.
  expect_place(0, 21, 68, 77);
  expect_place(1, 22, 68, 77);
  expect_place(2, 23, 68, 77);
  EXPECT_TRUE(kvtest::text_at(*machine, 67, 20, "╤"));
  EXPECT_TRUE(kvtest::text_at(*machine, 67, 21, "│ F1  Help "));
  EXPECT_TRUE(kvtest::text_at(*machine, 67, 22, "│ Esc Exit "));
  EXPECT_TRUE(kvtest::text_at(*machine, 67, 23, "│ F10 Main "));
  EXPECT_TRUE(kvtest::text_at(*machine, 67, 24, "╧"));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 67, 22, attr(colour::BORDER, colour::BACKGROUND)));
  // The ten columns split in two: a blank, the three label characters and the blank after them
  // take the label's attribute, then the four text characters and the closing blank take the title
  // colour.
  EXPECT_TRUE(kvtest::span_attribute(*machine, 68, 21, 5, attr(WHITE, colour::BACKGROUND)));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 73, 21, 5, attr(colour::TITLE, colour::BACKGROUND)));

  // The middle: 25 characters of labels and texts, 2 blanks each and one
  // after each label make 34 of the 66 columns 2..68; gaps of 32 / 4 = 8.
  expect_place(3, 22, 10, 20);
  expect_place(4, 22, 29, 39);
  expect_place(5, 22, 48, 59);
  EXPECT_TRUE(kvtest::text_at(*machine, 10, 22, " F2 Insert "));
  EXPECT_TRUE(kvtest::text_at(*machine, 48, 22, " F8 Options "));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 10, 22, 3, attr(WHITE, colour::BACKGROUND)));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 13, 22, 8, attr(colour::TITLE, colour::BACKGROUND)));

  for (int i = 0; i < 6; ++i) {
    const kv::FormItem& it = item(i);
    // Links count from 1, so item 0 gets 1 and item 5 gets 6: each item points to itself in all
    // four directions. An item that was not laid out holds 0.
    EXPECT_EQ(it.link_up, i + 1);
    EXPECT_EQ(it.link_down, i + 1);
    EXPECT_EQ(it.link_left, i + 1);
    EXPECT_EQ(it.link_right, i + 1);
  }
}

TEST_F(LegendTest, LeftGroupStandsAtTheStartAndTheMiddleShiftsRight) {
  kv::config().display_flags = 0;
  kv::add_standard_legend(form, 1);
  entry("F2", "Insert");
  entry("F3", "Delete");
  entry("F4", "Move");
  entry("F8", "Options");
  entry("F9", "Sub-Menu");
  // With 6 and 3 at the end, items 0 to 2 form the right group, 3 to 5 the left one, and 6 and 7
  // the middle. The left group is as wide as its widest item: label 2 + text 6 + 3 blanks = 11
  // columns, 2 to 12, with the line on 13. F4 Move is padded to that width.
  ASSERT_EQ(kv::layout_key_legend(0, 8, 22, 2, 78, 0, 0, 6, 3), 0);
  expect_place(3, 21, 2, 12);
  expect_place(4, 22, 2, 12);
  expect_place(5, 23, 2, 12);
  EXPECT_TRUE(kvtest::text_at(*machine, 2, 21, " F2 Insert │"));
  EXPECT_TRUE(kvtest::text_at(*machine, 2, 23, " F4 Move   │"));
  EXPECT_TRUE(kvtest::text_at(*machine, 13, 20, "╤"));
  EXPECT_FALSE(kvtest::text_at(*machine, 13, 24, "╧")) << "no join below without the menu border";
  EXPECT_FALSE(kvtest::text_at(*machine, 67, 24, "╧"));
  // Middle from column 13 to 68: 25 of 55 columns, gaps of 10.
  expect_place(6, 22, 23, 34);
  expect_place(7, 22, 45, 57);
  EXPECT_TRUE(kvtest::text_at(*machine, 45, 22, " F9 Sub-Menu "));
}

TEST_F(LegendTest, GroupOfTwoDrawsItsLineOnTheMiddleRowToo) {
  kv::config().display_flags = kv::DISPLAY_BORDER;
  entry("F1", "Help");
  entry("Esc", "Exit");
  entry("", "rest");
  // Two group items go on the outer rows 21 and 23, so row 22 has no group item beside the line.
  // The line must still run through it without a break.
  ASSERT_EQ(kv::layout_key_legend(0, 3, 22, 2, 78, 0, 0, 0, 2), 0);
  EXPECT_EQ(item(0).row, 21);
  EXPECT_EQ(item(1).row, 23);
  const int line = item(0).col - 1;
  for (int row = 21; row <= 23; ++row) EXPECT_TRUE(kvtest::text_at(*machine, line, row, "│")) << row;
  EXPECT_TRUE(kvtest::text_at(*machine, line, 20, "╤"));
  EXPECT_TRUE(kvtest::text_at(*machine, line, 24, "╧"));
}

TEST_F(LegendTest, LeftoverColumnsGoHalfBeforeTheFirstItemRoundedUp) {
  entry("", "a");
  entry("", "b");
  entry("", "c");
  // 9 of 24 columns: gaps of 15 / 4 = 3, 3 left over, 2 of them in front.
  ASSERT_EQ(kv::layout_key_legend(0, 3, 10, 0, 24, 0, 0, 0, 0), 0);
  expect_place(0, 10, 5, 7);
  expect_place(1, 10, 11, 13);
  expect_place(2, 10, 17, 19);
  EXPECT_TRUE(kvtest::row_reads(*machine, 10, "      a     b     c"));
}

TEST_F(LegendTest, HiddenItemsAreSkippedAndMaskedOnesKeepTheirRoom) {
  entry("", "a");
  entry("", "gone", kv::ITEM_HIDDEN);
  entry("", "b");
  entry("", "c");
  // A mask of 0 draws every visible item. The hidden one takes no room, so the three others get
  // the same columns as if it were not in the form.
  ASSERT_EQ(kv::layout_key_legend(0, 4, 10, 0, 24, 0, 0, 0, 0), 0);
  EXPECT_EQ(item(1).row, kv::UNPLACED) << "a hidden item is not placed";
  const int a = item(0).col, b = item(2).col, c = item(3).col;
  EXPECT_EQ(a, 5);

  // The dots make clearing visible: b's three columns can only read as blanks if the area was
  // wiped and b was not drawn over it. The positions are reset so that the second layout has to
  // write them again.
  kv::fill_rect(0, 10, 79, 10, 7, 0, '.');
  item(0).col = item(2).col = item(3).col = kv::UNPLACED;
  item(2).row = kv::UNPLACED;
  // Bits for items 0 and 3 only: b keeps its room but stays where it was.
  ASSERT_EQ(kv::layout_key_legend(0, 4, 10, 0, 24, 0b1001, 0, 0, 0), 0);
  EXPECT_EQ(item(0).col, a);
  EXPECT_EQ(item(3).col, c);
  EXPECT_EQ(item(2).col, kv::UNPLACED);
  EXPECT_EQ(item(2).row, kv::UNPLACED);
  EXPECT_EQ(row_text(10, b, 3), "   ") << "b is not drawn";
}

TEST_F(LegendTest, LegendThatDoesNotFitOrBadArgumentsChangeNothing) {
  kv::add_standard_legend(form, 1);
  // With blanks these two need 36 + 35 = 71 columns, but only the 66 from 2 to 68 are free beside
  // the right group.
  entry("F2", "A Very Long Legend Text To Show");
  entry("F3", "Another Very Long Legend Text.");
  kvtest::fill_screen_pattern(*machine);
  // The whole video memory is compared, so a refused layout may not even have cleared its area
  // before finding out that the texts do not fit.
  const std::vector<uint8_t> before = kvtest::video_bytes(*machine);
  struct Case {
    const char* name;
    int count, row, start, end;
  };
  const Case cases[] = {
      {"texts do not fit between the groups", 5, 22, 2, 78},
      {"negative count", -1, 22, 2, 78},
      {"row below the screen", 3, 25, 2, 78},
      {"end column past 80", 3, 22, 2, 81},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kv::layout_key_legend(0, c.count, c.row, c.start, c.end, 0, 0, 0, 3), 1) << c.name;
    EXPECT_EQ(kvtest::video_bytes(*machine), before) << c.name;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(item(i).row, kv::UNPLACED) << c.name;
      EXPECT_EQ(item(i).link_up, 0) << c.name;
    }
  }
  // This call succeeds and places the items, so it has to come after the loop, which expects them
  // all to be still unplaced.
  EXPECT_EQ(kv::layout_key_legend(0, 3, 22, 2, 80, 0, 0, 0, 3), 0) << "column 80 is the limit";
}

TEST_F(LegendTest, NoDrawPlacesWithoutTouchingTheScreen) {
  kv::add_standard_legend(form, 1);
  entry("F2", "Insert");
  kvtest::fill_screen_pattern(*machine);
  const std::vector<uint8_t> before = kvtest::video_bytes(*machine);
  // The seventh argument turns drawing off, while positions are still stored: the group's first
  // item on row 21, the middle item on row 22.
  ASSERT_EQ(kv::layout_key_legend(0, 4, 22, 2, 78, 0, 1, 0, 3), 0);
  EXPECT_EQ(kvtest::video_bytes(*machine), before);
  EXPECT_EQ(item(0).row, 21);
  EXPECT_EQ(item(3).row, 22);
}

TEST_F(LegendTest, AreaIsClearedInTheSelectionColoursBeforeDrawing) {
  kvtest::fill_screen_pattern(*machine);
  entry("F2", "Go");
  // The only item is 7 columns wide and stands near the middle of the area, so columns 3 and 76
  // show the cleared background and not the item.
  ASSERT_EQ(kv::layout_key_legend(0, 1, 22, 2, 78, 0, 0, 0, 0), 0);
  EXPECT_TRUE(kvtest::attribute_at(*machine, 3, 22, attr(colour::SELECTION, colour::BACKGROUND)));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 76, 22, attr(colour::SELECTION, colour::BACKGROUND)));
  EXPECT_FALSE(kvtest::attribute_at(*machine, 77, 22, attr(colour::SELECTION, colour::BACKGROUND)))
      << "the span stops at end_col - 2";

  kvtest::fill_screen_pattern(*machine);
  // Starting a new form drops F2, so all three items belong to the right group and the middle is
  // empty. The checked span of 64 columns from 3 ends at 66, just before the group's line on 67.
  kv::add_standard_legend(form, 1);
  ASSERT_EQ(kv::layout_key_legend(0, 3, 22, 2, 78, 0, 0, 0, 3), 0);
  for (int row : {21, 23}) {
    EXPECT_TRUE(kvtest::span_attribute(*machine, 3, row, 64, attr(colour::SELECTION, colour::BACKGROUND)))
        << row;
  }
}

TEST_F(LegendTest, LabelsOnAWhiteBackgroundAreBlack) {
  kv::config().colours.background_colour = WHITE;
  entry("F2", "Go");
  // Appending with 0 keeps F2 as item 0, which the check below relies on.
  kv::add_standard_legend(form, 0);
  ASSERT_EQ(kv::layout_key_legend(0, 4, 22, 2, 78, 0, 0, 0, 0), 0);
  const kv::FormItem& go = item(0);
  // The first column of an item is its leading blank, so col + 1 is the F of the label. The usual
  // white would be unreadable on this background.
  EXPECT_TRUE(kvtest::attribute_at(*machine, go.col + 1, 22, attr(0, WHITE)));
}

}  // namespace
