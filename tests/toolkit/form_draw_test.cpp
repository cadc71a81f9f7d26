/*
 * Draws form items one at a time on the headless screen and reads back the characters and colours
 * they leave. The two drawing tables give each case a clean start: the colour scheme or the '#'
 * row is set, the form is emptied, and the item is added again as item 0 and drawn. Whether an
 * item lies in the body depends on first_field and last_field in the form context, so tests that
 * rely on it set them before the draw. The last two tests call the choice and date formatters
 * directly, without form or screen.
 */
#include "toolkit/form_draw.h"

#include <gtest/gtest.h>

#include <string>

#include "form_fixture.h"
#include "toolkit/form_context.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::attr;
using kvtest::FormTest;
namespace colour = kvtest::colour;

constexpr int WHITE = 15;

struct ColourCase {
  const char* name;
  uint16_t flags;
  bool in_body;
  bool highlighted;
  int highlight_bar;
  bool bar_on_background;  // the bar colour equals the base background
  bool white_background;
  uint8_t text;
  uint8_t label;
};

// A legend-like item " F1 Help " at column 10 of row 3.
TEST_F(FormTest, ItemColoursFollowHighlightWindowTitleAndBody) {
  // Highlighting changes the colours only while the bar is switched on. A bar in the background's
  // own colour would not show, so those cases swap text and background instead. White labels
  // outside the body turn black on a white background for the same reason.
  const ColourCase cases[] = {
      {"normal, outside the body", 0, false, false, 1, false, false,
       attr(colour::SELECTION, colour::BACKGROUND), attr(WHITE, colour::BACKGROUND)},
      {"normal, in the body", 0, true, false, 1, false, false,
       attr(colour::SELECTION, colour::BACKGROUND), attr(colour::SELECTION, colour::BACKGROUND)},
      {"title", kv::ITEM_TITLE, false, false, 1, false, false,
       attr(colour::TITLE, colour::BACKGROUND), attr(WHITE, colour::BACKGROUND)},
      {"white background: black label", 0, false, false, 1, false, true,
       attr(colour::SELECTION, WHITE), attr(0, WHITE)},
      {"window", kv::ITEM_WINDOW, false, false, 1, false, false,
       attr(colour::GREETING_TEXT, colour::GREETING_BACKGROUND),
       attr(colour::GREETING_TEXT, colour::GREETING_BACKGROUND)},
      {"window title", kv::ITEM_WINDOW | kv::ITEM_TITLE, false, false, 1, false, false,
       attr(colour::TITLE, colour::GREETING_BACKGROUND), attr(colour::TITLE, colour::GREETING_BACKGROUND)},
      {"highlighted", 0, false, true, 1, false, false, attr(colour::BAR_TEXT, colour::BAR),
       attr(colour::BAR_LETTER, colour::BAR)},
      {"highlighted without the bar", 0, false, true, 0, false, false,
       attr(colour::SELECTION, colour::BACKGROUND), attr(WHITE, colour::BACKGROUND)},
      {"highlighted, bar on the background: reverse", 0, false, true, 1, true, false,
       attr(colour::BACKGROUND, colour::SELECTION), attr(colour::BACKGROUND, colour::SELECTION)},
      {"highlighted window, bar on its background", kv::ITEM_WINDOW, false, true, 1, true, false,
       attr(colour::GREETING_BACKGROUND, colour::BAR_TEXT),
       attr(colour::GREETING_BACKGROUND, colour::BAR_TEXT)},
  };
  for (const auto& c : cases) {
    kv::ColourScheme& scheme = kv::config().colours;
    scheme.background_colour = c.white_background ? WHITE : colour::BACKGROUND;
    const bool window = (c.flags & kv::ITEM_WINDOW) != 0;
    // A window item lies on the greeting background and the others on the screen's, so the bar has
    // to be given the one that this item stands on.
    scheme.bar_colour = c.bar_on_background
                            ? (window ? colour::GREETING_BACKGROUND : scheme.background_colour)
                            : colour::BAR;
    kv::form_context().highlight_bar = c.highlight_bar;
    // The item has index 0: a body of 0 to 0 contains it, one of 1 to 1 does not.
    kv::form_context().first_field = c.in_body ? 0 : 1;
    kv::form_context().last_field = c.in_body ? 0 : 1;
    kv::free_form(form);
    auto setup = button(10, 3, "Help", 1);
    // button() sized the item for the caption alone, 10 to 15. With the label and its blank the
    // text takes 9 cells, 10 to 18.
    setup.col2 = 18;
    setup.label = "F1";
    setup.flags |= c.flags;
    add(setup);
    kv::draw_form_item(form, 0, c.highlighted, 0);
    EXPECT_EQ(row_text(3, 10, 9), " F1 Help ") << c.name;
    EXPECT_EQ(attribute(14, 3), c.text) << c.name;
    EXPECT_EQ(attribute(11, 3), c.label) << c.name;
    EXPECT_EQ(attribute(12, 3), c.label) << c.name;
  }
}

struct TextCase {
  const char* name;
  kv::FormItemSetup setup;
  int column;
  std::string shown;  // from `column`, one cell past the item's end
};

kv::FormItemSetup item_setup(uint8_t type, int hit_left, int col, int col2, std::string_view label,
                           std::string_view data, uint16_t flags) {
  kv::FormItemSetup s;
  s.row = s.row2 = 4;
  s.hit_left = hit_left;
  s.col = col;
  s.col2 = s.hit_right = col2;
  s.label = label;
  s.data = data;
  s.max_length = static_cast<int>(data.size()) + 4;
  s.flags = flags;
  s.type = type;
  return s;
}

TEST_F(FormTest, ItemTextIsPadLabelAndValueCutToTheItem) {
  // Both fields share their columns. With the flag the text runs from hit_left, 5, and the value
  // follows the label at 8, before col; without it the value stands at col, 10, and 5 to 9 stay
  // untouched.
  auto labelled = item_setup(kv::ITEM_TYPE_TEXT, 5, 10, 16, "Nm", "Ann", kv::ITEM_LABELLED);
  auto plain_field = item_setup(kv::ITEM_TYPE_TEXT, 5, 10, 16, "Nm", "Ann", 0);
  auto long_data = item_setup(kv::ITEM_TYPE_BUTTON, 10, 10, 14, "", "Much too long", kv::ITEM_PAD);
  auto masked = item_setup(kv::ITEM_TYPE_TEXT, 10, 10, 13, "", "secret", 0);
  masked.value = kv::FIELD_MASKED;
  auto choice = item_setup(kv::ITEM_TYPE_CHOICE, 10, 10, 17, "", "", kv::ITEM_PAD);
  choice.choices = {"Off", "On"};
  choice.choice_last = 1;
  choice.value = 1;
  // The pad takes a cell at each end of the 8, so "On" is set to the right in the 6 between them
  // and ends at column 16.
  auto right_choice = choice;
  right_choice.flags |= kv::ITEM_RIGHT_ALIGN;
  auto past_last = choice;
  past_last.value = 2;
  auto date = item_setup(kv::ITEM_TYPE_DATE, 10, 10, 17, "", "5157", 0);  // 1990-01-05
  // For a date max_length is not a length but the day-first switch, so the value from item_setup
  // has to be replaced.
  date.max_length = 0;
  auto date_day_first = date;
  date_day_first.max_length = 1;
  const TextCase cases[] = {
      {"labelled field starts at hit_left", labelled, 5, "Nm Ann      #"},
      {"field without ITEM_LABELLED shows no label", plain_field, 5, "#####Ann    #"},
      {"data cut to the item", long_data, 10, " Much#"},
      {"masked: one shade per character, never past the field", masked, 10, "\xB0\xB0\xB0\xB0#"},
      {"choice", choice, 10, " On     #"},
      {"right-aligned choice", right_choice, 10, "     On #"},
      {"value past the last entry is blank", past_last, 10, "        #"},
      {"date month first", date, 10, "01-05-90#"},
      {"date day first", date_day_first, 10, "05-01-90#"},
  };
  for (const auto& c : cases) {
    kv::put_string(0, 4, 7, 0, std::string(80, '#'));
    kv::free_form(form);
    add(c.setup);
    kv::draw_form_item(form, 0, 0, 0);
    EXPECT_EQ(row_text(4, c.column, static_cast<int>(c.shown.size())), c.shown) << c.name;
  }
}

TEST_F(FormTest, HiddenItemsAreNotDrawn) {
  kv::put_string(0, 4, 7, 0, std::string(80, '#'));
  add(item_setup(kv::ITEM_TYPE_BUTTON, 10, 10, 14, "", "Gone", kv::ITEM_HIDDEN));
  kv::draw_form_item(form, 0, 1, 0);
  EXPECT_EQ(row_text(4, 10, 5), "#####");
}

TEST_F(FormTest, MnemonicLetterIsDrawnInTheLabelColour) {
  // In the body, label and text share a colour, and the letter could not be told apart.
  kv::form_context().first_field = kv::form_context().last_field = 5;  // the item is outside the body
  auto setup = item_setup(kv::ITEM_TYPE_BUTTON, 10, 10, 20, "A)", "Apply", kv::ITEM_PAD);
  // Counts from 0 within the data: 1 is the first p, at column 15 behind the pad, the label, a
  // blank and the A.
  setup.mnemonic = 1;
  add(setup);
  kv::draw_form_item(form, 0, 0, 0);
  EXPECT_EQ(row_text(4, 10, 9), " A) Apply");
  EXPECT_EQ(attribute(15, 4), attr(WHITE, colour::BACKGROUND)) << "the p of Apply";
  EXPECT_EQ(attribute(16, 4), attr(colour::SELECTION, colour::BACKGROUND));
}

class HintTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    kv::config().function_key_flags = kv::FKEY_ALT_H_SHOWN;
    kv::put_string(0, 24, 7, 0, std::string(80, '#'));
    for (int i = 0; i < 2; ++i) {
      auto setup = text_field(10, 5 + i, 8, "x");
      // Column in the high byte, row in the low one: column 30 of row 24.
      setup.hint = (30 << 8) | 24;
      add(setup);
    }
    kv::form_context().first_field = 0;
    kv::form_context().last_field = 1;
  }
};

TEST_F(HintTest, HighlightedFieldShowsItsHintAndTheNormalDrawErasesIt) {
  kv::draw_form_item(form, 0, 1, 0);
  EXPECT_EQ(row_text(24, 30, 18), " ALT-H  User Help ");
  EXPECT_EQ(attribute(31, 24), attr(colour::BORDER, colour::BACKGROUND));
  kv::draw_form_item(form, 0, 0, 0);
  // The erase covers 23 cells, 30 to 52, though the hint has 18; the '#' at 53 marks its end.
  EXPECT_EQ(row_text(24, 30, 24), std::string(23, '\xCD') + "#") << "the frame line comes back";
}

TEST_F(HintTest, KeepHintLeavesTheHintStanding) {
  kv::draw_form_item(form, 0, 1, 0);
  kv::draw_form_item(form, 0, 0, 1);
  EXPECT_EQ(row_text(24, 30, 18), " ALT-H  User Help ");
}

TEST_F(HintTest, NoHintWithoutTheAltHKeyOrOutsideTheBody) {
  kv::config().function_key_flags = 0;
  kv::draw_form_item(form, 0, 1, 0);
  EXPECT_EQ(row_text(24, 30, 5), "#####");
  kv::config().function_key_flags = kv::FKEY_ALT_H_SHOWN;
  // Item 1 has the same hint and the key is shown again, so the shortened body alone keeps the
  // hint away.
  kv::form_context().last_field = 0;
  kv::draw_form_item(form, 1, 1, 0);
  EXPECT_EQ(row_text(24, 30, 5), "#####");
}

struct ChoiceTextCase {
  int index;
  int width;
  uint16_t flags;
  std::string out;
};

// Starting from "junk" shows that out is replaced even at width 0. A cut keeps the start of the
// entry with either alignment, and an index outside the list gives blanks in the full width.
TEST(FormatChoiceText, EntryJustifiedAndCutToTheWidth) {
  const kv::ItemChoices list = kv::ItemChoices::owned({"Monochrome", "Colour"});
  const ChoiceTextCase cases[] = {
      {1, 8, 0, "Colour  "},
      {1, 8, kv::ITEM_RIGHT_ALIGN, "  Colour"},
      {0, 4, 0, "Mono"},
      {0, 4, kv::ITEM_RIGHT_ALIGN, "Mono"},
      {2, 5, 0, "     "},
      {-1, 3, 0, "   "},
      {1, 0, 0, ""},
  };
  for (const auto& c : cases) {
    std::string out = "junk";
    kv::format_choice_text(list, out, c.index, c.width, c.flags);
    EXPECT_EQ(out, c.out) << "entry " << c.index << " in " << c.width;
  }
}

struct DateTextCase {
  std::string text;
  int day_first;
  std::string out;
};

TEST(FormatDateText, DosDateWordAsTwoDigitParts) {
  // 2025-03-15 is 45 * 512 + 3 * 32 + 15 = 23151. The parts are formatted without a check for a
  // real date, so word 0 gives month 00, day 00 and year 80.
  const DateTextCase cases[] = {
      {"5157", 0, "01-05-90"},   // 1990-01-05
      {"5157", 1, "05-01-90"},
      {"23151", 0, "03-15-25"},  // 2025-03-15
      {"16417", 1, "01-01-12"},  // 2012-01-01
      {"", 0, "00-00-80"},       // an empty field: word 0
  };
  for (const auto& c : cases) {
    std::string out;
    kv::format_date_text(c.text, out, c.day_first);
    EXPECT_EQ(out, c.out) << c.text << " day first " << c.day_first;
  }
}

}  // namespace
