/*
 * Checks the sums behind form layout: where button bars put their items, how a field row gets its
 * label, dots and brackets, which items are shown or enabled, and how a choice moves past a
 * refused entry. Bar buttons start at position 99, off the screen, so one still at 99 was not
 * placed. A row filled with '#' shows in the same way which cells a call has written. The field
 * row tests share a fixture whose item 0 is the legend and items 1 to 3 the body.
 */
#include "toolkit/form_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "form_fixture.h"
#include "toolkit/form_context.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::attr;
using kvtest::FormTest;
namespace colour = kvtest::colour;

kv::FormItemSetup bar_button(std::string_view label, std::string_view text, uint16_t flags = 0) {
  kv::FormItemSetup s;
  s.row = s.row2 = 99;
  s.col = s.col2 = 99;
  s.label = label;
  s.data = text;
  s.flags = static_cast<uint16_t>(kv::ITEM_PAD | flags);
  return s;
}

TEST_F(FormTest, SingleButtonIsCentred) {
  add(bar_button("", "Ok"));
  EXPECT_EQ(kv::layout_button_bar(1, form, 23, 1, 79), 0);
  EXPECT_EQ(item(0).col, 38) << "40 - total / 2 with a total of 4";
  EXPECT_EQ(item(0).col2, 41);
  EXPECT_EQ(item(0).hit_left, 38);
  EXPECT_EQ(item(0).hit_right, 41);
  EXPECT_EQ(item(0).row, 23);
  EXPECT_EQ(row_text(23, 38, 4), " Ok ");
}

TEST_F(FormTest, ButtonsShareTheSpanEvenlyAndHiddenOnesAreSkipped) {
  add(bar_button("F1", "Help"));            // 9 columns
  add(bar_button("", "Gone", kv::ITEM_HIDDEN));
  add(bar_button("", "Ok"));                // 4
  add(bar_button("Esc", "Exit"));           // 10
  kv::put_string(0, 22, 7, 0, std::string(80, '#'));
  // The count includes the hidden button. The 53 free columns are shared among the four gaps
  // around three buttons: 2 + 13 = 15, 24 + 13 = 37, 41 + 13 = 54.
  EXPECT_EQ(kv::layout_button_bar(4, form, 22, 2, 78), 0);
  // 76 columns, 23 taken: gaps of 13, remainder 1.
  EXPECT_EQ(item(0).col, 15);
  EXPECT_EQ(item(0).col2, 23);
  EXPECT_EQ(item(2).col, 37);
  EXPECT_EQ(item(2).col2, 40);
  EXPECT_EQ(item(3).col, 54);
  EXPECT_EQ(item(3).col2, 63);
  EXPECT_EQ(item(1).col, 99) << "a hidden button keeps its place";
  EXPECT_EQ(row_text(22, 15, 9), " F1 Help ");
  EXPECT_EQ(row_text(22, 54, 10), " Esc Exit ");
  EXPECT_EQ(row_text(22, 0, 2), "##");
  // The end column 78 is not part of the bar; the fill stops at 77.
  EXPECT_EQ(row_text(22, 78, 2), "##");
  EXPECT_EQ(attribute(2, 22), attr(colour::GREETING_TEXT, colour::GREETING_BACKGROUND));
}

struct RefusedBarCase {
  const char* name;
  int count, row, start_col, end_col;
};

TEST_F(FormTest, ButtonBarThatCannotBePlacedIsRefusedAndNothingIsDrawn) {
  add(bar_button("F1", "Help"));
  add(bar_button("F2", "Save"));
  // The two buttons need 9 columns each, and 18 do not fit between 10 and 25. Rows end at 24 and
  // columns at 79, so row 25 and end column 90 are refused as well.
  const RefusedBarCase cases[] = {
      {"too narrow", 2, 22, 10, 25},
      {"below the screen", 2, 25, 2, 78},
      {"past the right edge", 2, 22, 60, 90},
      {"negative count", -1, 22, 2, 78},
  };
  for (const auto& c : cases) {
    kv::put_string(0, 22, 7, 0, std::string(80, '#'));
    EXPECT_EQ(kv::layout_button_bar(c.count, form, c.row, c.start_col, c.end_col), 1) << c.name;
    EXPECT_EQ(row_text(22, 0, 80), std::string(80, '#')) << c.name;
    EXPECT_EQ(item(0).col, 99) << c.name;
  }
}

TEST_F(FormTest, ButtonBarPlacesAtMostEightButtons) {
  for (int i = 0; i < 10; ++i) add(bar_button("", "B"));
  EXPECT_EQ(kv::layout_button_bar(10, form, 22, 2, 78), 0);
  EXPECT_NE(item(7).col, 99);
  EXPECT_EQ(item(8).col, 99);
  EXPECT_EQ(item(9).col, 99);
}

TEST_F(FormTest, TopRowBarTakesTheFullWidthWhenTheBorderHasItsOwnColour) {
  add(bar_button("", "A"));
  add(bar_button("", "B"));
  kv::put_string(0, 0, 7, 0, std::string(80, '#'));
  kv::config().colours.screen_border_colour = colour::BACKGROUND;
  kv::layout_button_bar(2, form, 0, 1, 79);
  EXPECT_EQ(row_text(0, 0, 1), "#") << "same colour as the background: columns 1..78";
  // The row is not filled again: the first call left the '#' in column 0, so a blank there now
  // comes from the second.
  kv::config().colours.screen_border_colour = 12;
  kv::layout_button_bar(2, form, 0, 1, 79);
  EXPECT_EQ(row_text(0, 0, 1), " ");
  EXPECT_EQ(row_text(0, 79, 1), " ");
}

struct PlaceholderCase {
  int dots, width;
  std::string out;
};

TEST(BuildFieldPlaceholder, LeaderDotsThenBrackets) {
  // The dots count includes the blank in front: 4 gives a blank and three dots, then one more
  // blank before the bracket. 1 leaves a single blank, and 0 or less nothing.
  const PlaceholderCase cases[] = {
      {4, 3, " ... [   ]"}, {2, 1, " . [ ]"}, {1, 2, " [  ]"}, {0, 3, "[   ]"}, {-2, 0, "[]"},
  };
  for (const auto& c : cases) {
    std::string out = "junk";
    kv::build_field_placeholder(out, c.dots, c.width);
    EXPECT_EQ(out, c.out) << "dots " << c.dots << ", width " << c.width;
  }
}

class FieldRowsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    add(bar_button("F1", "Help"));                 // 0: legend
    auto name = text_field(20, 6, 8, "Ann");        // 1
    name.hit_left = 5;
    add(name);
    kv::FormItemSetup c;                              // 2
    c.row = c.row2 = 7;
    c.hit_left = 5;
    c.col = 20;
    c.col2 = c.hit_right = 22;
    c.type = kv::ITEM_TYPE_CHOICE;
    c.flags = kv::ITEM_SHARED_DATA;
    add(c);
    // The list can be bound once the item exists. choice_last is left unset here, as the redraw
    // takes it from the list.
    item(2).choices = kv::ItemChoices::bound(kinds);
    add(text_field(20, 8, 8, "Other"));             // 3
    kv::form_context().first_field = 1;
    kv::form_context().last_field = 3;
  }
  const std::string_view labels[2] = {"Name", "Kind"};
  const std::vector<std::string> kinds = {"Short", "Longest!"};
};

TEST_F(FieldRowsTest, RowsGetLabelDotsAndBracketsAroundTheField) {
  // "Longest!" has 8 characters and the choice ends at column 22, so it is widened to start at 22
  // - 8 + 1 = 15, which leaves 3 dots where the name row has 8.
  kv::redraw_form_rows(labels, 1, 3, 1, colour::GREETING_TEXT, colour::GREETING_BACKGROUND, 1);
  EXPECT_EQ(row_text(6, 5, 24), "Name ........ [Ann     ]");
  EXPECT_EQ(attribute(5, 6), attr(colour::GREETING_TEXT, colour::GREETING_BACKGROUND));
  // The choice is widened to the left to hold "Longest!", and its last
  // entry follows the list.
  EXPECT_EQ(item(2).col, 15);
  EXPECT_EQ(item(2).choice_last, 1);
  EXPECT_EQ(row_text(7, 5, 19), "Kind ... [Short   ]");
  EXPECT_EQ(item(3).flags & (kv::ITEM_HIDDEN | kv::ITEM_DISABLED), kv::ITEM_HIDDEN | kv::ITEM_DISABLED)
      << "the other body items are put away";
  EXPECT_EQ(item(0).flags & kv::ITEM_HIDDEN, 0) << "the legend is not a body item";
}

TEST_F(FieldRowsTest, WideningAChoiceStopsAtColumnZero) {
  // Ending at 5, an 8-column choice would start at 5 - 8 + 1 = -2.
  item(2).col = 3;
  item(2).col2 = 5;
  item(2).hit_left = 0;
  kv::redraw_form_rows(labels, 2, 3, 1, colour::GREETING_TEXT, colour::GREETING_BACKGROUND, 0);
  EXPECT_EQ(item(2).col, 0);
}

TEST_F(FormTest, FieldStatesComeFromTheMasks) {
  for (int i = 0; i < 5; ++i) add(bar_button("", "x"));
  item(3).flags |= kv::ITEM_SHARED_DATA;
  item(4).flags = kv::ITEM_PAD;
  kv::form_context().first_field = 4;
  // Bit i stands for item i: the first mask shows it, the second enables it. Item 0 is in both, 1
  // only enabled, 2 only shown, 3 in neither. The old flags are replaced, with ITEM_SHARED_DATA
  // kept. Item 4 has no bit in either mask and would be hidden if it were not the first field.
  kv::set_field_states(0b0101, 0b0011, 5);
  EXPECT_EQ(item(0).flags, kv::ITEM_TITLE | kv::ITEM_PAD);
  EXPECT_EQ(item(1).flags, kv::ITEM_HIDDEN);
  EXPECT_EQ(item(2).flags, kv::ITEM_TITLE | kv::ITEM_PAD | kv::ITEM_DISABLED);
  EXPECT_EQ(item(3).flags, kv::ITEM_HIDDEN | kv::ITEM_DISABLED | kv::ITEM_SHARED_DATA);
  EXPECT_EQ(item(4).flags, kv::ITEM_PAD) << "the first field is left alone";

  kv::set_field_enabled(1, 1);
  EXPECT_EQ(item(1).flags, 0);
  kv::set_field_enabled(0, 0);
  EXPECT_EQ(item(0).flags & (kv::ITEM_HIDDEN | kv::ITEM_DISABLED), kv::ITEM_HIDDEN | kv::ITEM_DISABLED);
}

struct StepCase {
  int value, previous, count, direction;
};

TEST(ChoiceStepDirection, ForwardOnlyForTheNextEntry) {
  // Forward means that value is (previous + 1) modulo count, so 0 after 3 of 4 counts as forward.
  // Other pairs, equal ones included, go backward; an empty list has no direction.
  const StepCase cases[] = {
      {2, 1, 4, 1}, {0, 3, 4, 1}, {0, 1, 4, -1}, {3, 0, 4, -1}, {1, 1, 4, -1}, {1, 0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kv::choice_step_direction(c.value, c.previous, c.count), c.direction)
        << c.value << " after " << c.previous << " of " << c.count;
}

struct SkipCase {
  const char* name;
  int value, previous, count;
  int value_after, previous_after;
};

TEST_F(FormTest, RefusedChoiceMovesOneMoreStepTheWayTheUserWent) {
  // Going from 1 to a refused 2 leads on to 3, and previous becomes 2, so that a further refusal
  // keeps the same direction. Equal values stay put, although choice_step_direction gives -1 for
  // them.
  const SkipCase cases[] = {
      {"forward", 2, 1, 4, 3, 2},
      {"forward over the end", 0, 3, 4, 1, 0},
      {"backward over the start", 3, 0, 4, 2, 3},
      {"unchanged", 1, 1, 4, 1, 1},
      {"empty list", 1, 0, 0, 1, 0},
  };
  kv::FormItemSetup setup;
  setup.row = setup.row2 = 5;
  setup.col = setup.hit_left = 10;
  setup.col2 = setup.hit_right = 15;
  setup.choices = {"A", "B", "C", "D"};
  setup.choice_last = 3;
  setup.type = kv::ITEM_TYPE_CHOICE;
  add(setup);
  kv::init_input_event(e, 0);
  for (const auto& c : cases) {
    item(0).value = c.value;
    int previous = c.previous;
    kv::skip_choice_value(0, e, previous, c.count);
    EXPECT_EQ(item(0).value, c.value_after) << c.name;
    EXPECT_EQ(previous, c.previous_after) << c.name;
  }
  EXPECT_EQ(attribute(10, 5), attr(colour::BAR_TEXT, colour::BAR)) << "redrawn highlighted";
}

}  // namespace
