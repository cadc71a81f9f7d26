/*
 * Checks where a menu page puts its options, box, titles and greeting, first as plain numbers and
 * then on an emulated screen. The geometry tests compare computed positions with a table. The
 * screen tests fill the menu lines and call layout(), which counts the options before placing
 * them, then read back the form items, the box and the screen text. Configuration flags, menu
 * depth and status line state are shared globals, and one form serves all layouts of a test, so
 * settings must be in place before the layout that depends on them. The closing tests cover option
 * counting, the level's selection, the single-option code and the binding of fields to lines.
 */
#include "shell/menu_page_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "menu_screen_fixture.h"
#include "support/screen_assert.h"
#include "toolkit/form_draw.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::MenuScreenTest;
using kvtest::FIRST_OPTION;
using kvtest::END_OPTION;
namespace mc = kvtest::menu_colour;

// The count is the input and the other members are the expected results. Up to five options use
// every second row: five start at row 8, end at 16, and the box spans 6 to 18. From six on the
// rows are consecutive. A blank row separates options and frame until there are more than 20
// options; 26 options fill rows 6 to 18 directly inside a box from 5 to 19.
struct GeometryRow {
  int count;
  int columns;
  int rows;
  int top;
  int bottom;
  int first_row;
  // Letter mode changes the edges of two-column boxes alone: 6 and 72 become 7 and 71, while
  // one-column boxes stay at 15 and 63.
  int left_labelled;  // with "A)" labels
  int right_labelled;
  int left_letter;  // letter mode
  int right_letter;
};

// The box of a sub-menu page for every number of options; the right edge
// as when the menu background differs from the background.
constexpr GeometryRow GEOMETRY[] = {
    {1, 1, 1, 10, 14, 12, 15, 63, 15, 63},   {2, 1, 2, 9, 15, 11, 15, 63, 15, 63},
    {3, 1, 3, 8, 16, 10, 15, 63, 15, 63},    {4, 1, 4, 7, 17, 9, 15, 63, 15, 63},
    {5, 1, 5, 6, 18, 8, 15, 63, 15, 63},     {6, 1, 6, 7, 16, 9, 15, 63, 15, 63},
    {7, 1, 7, 7, 17, 9, 15, 63, 15, 63},     {8, 1, 8, 6, 17, 8, 15, 63, 15, 63},
    {9, 1, 9, 6, 18, 8, 15, 63, 15, 63},     {10, 1, 10, 5, 18, 7, 15, 63, 15, 63},
    {11, 2, 6, 7, 16, 9, 6, 72, 7, 71},      {12, 2, 6, 7, 16, 9, 6, 72, 7, 71},
    {13, 2, 7, 7, 17, 9, 6, 72, 7, 71},      {14, 2, 7, 7, 17, 9, 6, 72, 7, 71},
    {15, 2, 8, 6, 17, 8, 6, 72, 7, 71},      {16, 2, 8, 6, 17, 8, 6, 72, 7, 71},
    {17, 2, 9, 6, 18, 8, 6, 72, 7, 71},      {18, 2, 9, 6, 18, 8, 6, 72, 7, 71},
    {19, 2, 10, 5, 18, 7, 6, 72, 7, 71},     {20, 2, 10, 5, 18, 7, 6, 72, 7, 71},
    {21, 2, 11, 6, 18, 7, 6, 72, 7, 71},     {22, 2, 11, 6, 18, 7, 6, 72, 7, 71},
    {23, 2, 12, 5, 18, 6, 6, 72, 7, 71},     {24, 2, 12, 5, 18, 6, 6, 72, 7, 71},
    {25, 2, 13, 5, 19, 6, 6, 72, 7, 71},     {26, 2, 13, 5, 19, 6, 6, 72, 7, 71},
};

TEST(MenuPageGeometry, EveryOptionCountInBothModes) {
  for (const GeometryRow& r : GEOMETRY) {
    for (bool letter_mode : {false, true}) {
      SCOPED_TRACE(::testing::Message() << r.count << " options" << (letter_mode ? ", letter mode" : ""));
      // The third argument says that the menu background equals the background, the fourth that
      // this is the main menu. Both are off here because the table holds sub-menu values.
      const kv::MenuPageGeometry g = kv::menu_page_geometry(r.count, letter_mode, false, false);
      EXPECT_EQ(g.columns, r.columns);
      EXPECT_EQ(g.rows, r.rows);
      EXPECT_EQ(g.box.top, r.top);
      EXPECT_EQ(g.box.bottom, r.bottom);
      EXPECT_EQ(g.first_row, r.first_row);
      EXPECT_EQ(g.box.left, letter_mode ? r.left_letter : r.left_labelled);
      EXPECT_EQ(g.box.right, letter_mode ? r.right_letter : r.right_labelled);
      // The two flags mark the changes in row spacing: small ends at five options, large begins at
      // 21.
      EXPECT_EQ(g.small, r.count < 6);
      EXPECT_EQ(g.large, r.count > 20);
    }
  }
}

// Only the right edge is compared with the table's values: 63 becomes 64 in one column, 72 becomes
// 73 in two labelled columns, and 71 becomes 72 in letter mode.
TEST(MenuPageGeometry, SameBackgroundWidensTheBoxByOneColumn) {
  EXPECT_EQ(kv::menu_page_geometry(5, false, true, false).box.right, 64);
  EXPECT_EQ(kv::menu_page_geometry(11, false, true, false).box.right, 73);
  EXPECT_EQ(kv::menu_page_geometry(11, true, true, false).box.right, 72);
}

// Pages of 10 or 12 rows per column leave no room for two title lines at
// the main menu, so they stand one row lower there.
TEST(MenuPageGeometry, MainMenuMovesPagesOfTenAndTwelveRowsDown) {
  // The shift depends on rows per column, not on the option count, so it applies to 10, 19, 20, 23
  // and 24 options. Pages of 11 or 13 rows stay where they are.
  for (int n = 1; n <= 26; ++n) {
    SCOPED_TRACE(::testing::Message() << n << " options");
    const kv::MenuPageGeometry sub = kv::menu_page_geometry(n, false, false, false);
    const kv::MenuPageGeometry main = kv::menu_page_geometry(n, false, false, true);
    const int shift = sub.rows == 10 || sub.rows == 12 ? 1 : 0;
    EXPECT_EQ(main.box.top, sub.box.top + shift);
    EXPECT_EQ(main.box.bottom, sub.box.bottom + shift);
    EXPECT_EQ(main.first_row, sub.first_row + shift);
  }
}

// The argument is the top edge of the box. With the top at 10 or 7 one row stays free between
// greeting and box; at 6 or 5 the greeting sits directly on top of it, which keeps it away from
// the titles higher up.
TEST(MenuPageGeometry, GreetingRowStandsAboveTheBox) {
  EXPECT_EQ(kv::greeting_row_for(10), 8);
  EXPECT_EQ(kv::greeting_row_for(7), 5);
  EXPECT_EQ(kv::greeting_row_for(6), 5);
  EXPECT_EQ(kv::greeting_row_for(5), 4);
}

// Laid out on the screen, every page keeps its options inside the box, one
// to a place, with the title and greeting rows clear of the top line.
TEST_F(MenuScreenTest, EveryPageFitsItsOptionsInsideTheBox) {
  for (int depth : {0, 1}) {
    for (bool letter_mode : {false, true}) {
      // Depth 0 is the main menu and depth 1 a sub-menu, so both vertical positions of the 10 and
      // 12 row pages are covered.
      kv::set_menu_depth(static_cast<uint8_t>(depth));
      kv::config().display_flags = letter_mode ? kv::DISPLAY_MNEMONICS : 0;
      for (int n = 1; n <= 26; ++n) {
        SCOPED_TRACE(::testing::Message() << n << " options, depth " << depth << (letter_mode ? ", letter mode" : ""));
        set_option_count(n);
        layout();
        // Collects row and column pairs; insert() reports false in its second member when an
        // earlier option already has that place.
        std::set<std::pair<int, int>> places;
        for (int i = 0; i < n; ++i) {
          const kv::FormItem& f = option(i);
          EXPECT_GT(f.row, box.top);
          EXPECT_LT(f.row, box.bottom);
          EXPECT_GT(f.col, box.left);
          EXPECT_LT(f.col2, box.right);
          EXPECT_TRUE(places.insert({f.row, f.col}).second) << "two options at row " << f.row;
        }
        // The title stands at half the greeting row, rounded down, so a result of at least 1 keeps
        // row 0 free.
        EXPECT_GE(kv::status_line_state().greeting_row / 2, 1);
        // The fixture's legend items are on row 22, so the frame has to end above it.
        EXPECT_LE(box.bottom, 21);
      }
    }
  }
}

// Follows one small page through fields, frame, colours and links. The first option is two rows
// below the top edge at 6, and the last, at row 16, is two rows above the bottom edge at 18.
TEST_F(MenuScreenTest, FiveOptionsStandOnEverySecondRowOfOneColumn) {
  set_options({"Word", "Lotus", "dBase", "Mail", "Games"});
  layout();
  EXPECT_EQ(box.top, 6);
  EXPECT_EQ(box.bottom, 18);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(option(i).row, 8 + 2 * i);
    EXPECT_EQ(option(i).col, 26);
    EXPECT_EQ(option(i).col2, 53);
  }
  EXPECT_TRUE(kvtest::text_at(*machine, 15, 6, "╔═══"));
  EXPECT_TRUE(kvtest::text_at(*machine, 61, 6, "══╗"));
  EXPECT_TRUE(kvtest::text_at(*machine, 15, 18, "╚═══"));
  EXPECT_TRUE(kvtest::text_at(*machine, 26, 8, "A) Word"));
  EXPECT_TRUE(kvtest::text_at(*machine, 26, 16, "E) Games"));
  // Columns 16 to 62 are the inside of the box. Row 9 lies between options A and B and must be
  // blank across that whole width.
  EXPECT_EQ(row_text(9, 16, 47), std::string(47, ' '));
  // The frame and the inside share a background but not a foreground: the attributes are 3 * 16 +
  // 12 = 60 on the edge and 3 * 16 + 15 = 63 inside.
  EXPECT_TRUE(kvtest::attribute_at(*machine, 15, 6, kvtest::cell_attr(mc::GREETING_BORDER, mc::GREETING_BACKGROUND)));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 16, 9, kvtest::cell_attr(mc::GREETING_TEXT, mc::GREETING_BACKGROUND)));
  // Up and Down wrap; with one column Left and Right stay put.
  EXPECT_EQ(option(0).link_up, FIRST_OPTION + 4 + 1);
  // Links hold the form index plus one. Option A has index 10, so a link to it reads 11; a plain
  // 10 here would be off by one item.
  EXPECT_EQ(option(4).link_down, FIRST_OPTION + 1);
  EXPECT_EQ(option(2).link_left, FIRST_OPTION + 2 + 1);
  EXPECT_EQ(option(2).link_right, FIRST_OPTION + 2 + 1);
  // Unlike the links, these two are plain form indices.
  EXPECT_EQ(first_visible, FIRST_OPTION);
  EXPECT_EQ(last_visible, FIRST_OPTION + 4);
}

// An odd count puts the extra option in the first column, and the second column starts again at
// the top row, so K, the eleventh option, is at row 13 and not 19.
TEST_F(MenuScreenTest, ElevenOptionsFillTwoColumnsOfSixAndFive) {
  set_option_count(11);
  layout();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(option(i).row, 9 + i);
    EXPECT_EQ(option(i).col, 11);
    EXPECT_EQ(option(i).col2, 38);
  }
  for (int i = 6; i < 11; ++i) {
    EXPECT_EQ(option(i).row, 9 + i - 6);
    EXPECT_EQ(option(i).col, 41);
  }
  EXPECT_TRUE(kvtest::text_at(*machine, 11, 9, "A) Option A"));
  EXPECT_TRUE(kvtest::text_at(*machine, 41, 13, "K) Option K"));
  // A and G face each other across the columns; F has nothing across.
  EXPECT_EQ(option(0).link_right, FIRST_OPTION + 6 + 1);
  // With two columns, Left and Right both lead to the option across, because going past either
  // side wraps to the other column.
  EXPECT_EQ(option(0).link_left, FIRST_OPTION + 6 + 1);
  EXPECT_EQ(option(6).link_left, FIRST_OPTION + 1);
  EXPECT_EQ(option(6).link_right, FIRST_OPTION + 1);
  EXPECT_EQ(option(5).link_right, FIRST_OPTION + 5 + 1);
  // Up and Down follow the letters through both columns instead of wrapping within one: F goes
  // down to G, and K goes down to A.
  EXPECT_EQ(option(10).link_down, FIRST_OPTION + 1);
  EXPECT_EQ(option(0).link_up, FIRST_OPTION + 10 + 1);
  EXPECT_EQ(option(5).link_down, FIRST_OPTION + 6 + 1);
}

// Covers both an empty description and one of blanks, which the count trims to empty before the
// layout looks at it.
TEST_F(MenuScreenTest, EmptyOptionsAreHiddenAndSkipped) {
  set_options({"Word", "", "Mail", "   "});
  layout();
  EXPECT_EQ(count_options(), 2);
  // Both flags are needed for an empty option, one for the display and one to take the field out
  // of use.
  EXPECT_NE(option(1).flags & kv::ITEM_HIDDEN, 0);
  EXPECT_NE(option(1).flags & kv::ITEM_DISABLED, 0);
  EXPECT_NE(option(3).flags & kv::ITEM_HIDDEN, 0);
  EXPECT_EQ(option(2).flags & (kv::ITEM_HIDDEN | kv::ITEM_DISABLED), 0);
  // The visible ones close up: C stands on the second option row.
  EXPECT_EQ(option(0).row, 11);
  // The page is laid out for two visible options, so the first row is 11 and the next is two
  // further down. The letter stays with its line: Mail is still C, although it takes the second
  // place.
  EXPECT_EQ(option(2).row, 13);
  EXPECT_EQ(option(0).link_down, FIRST_OPTION + 2 + 1);
  EXPECT_EQ(option(2).link_down, FIRST_OPTION + 1);
  // The last visible option is C, since the blank D after it does not count.
  EXPECT_EQ(last_visible, FIRST_OPTION + 2);
  EXPECT_TRUE(kvtest::text_at(*machine, 26, 13, "C) Mail"));
}

// Several options may share a letter in this mode. The counts tell how many do, indexed by the
// capital letter even when the description starts with a small one.
TEST_F(MenuScreenTest, LetterModeTakesTheFirstLetterOfEachDescription) {
  kv::config().display_flags = kv::DISPLAY_MNEMONICS;
  set_options({"Word", "WordStar", "mail", "Lotus"});
  layout();
  EXPECT_EQ(option(0).label, "");
  // Letter mode puts the capital in the first key and the small letter in the second, the reverse
  // of the labelled fields checked further down.
  EXPECT_EQ(option(0).hot_key1, 'W');
  EXPECT_EQ(option(0).hot_key2, 'w');
  EXPECT_EQ(option(0).return_code, 'W');
  EXPECT_EQ(option(2).hot_key1, 'M');
  EXPECT_EQ(option(2).hot_key2, 'm');
  EXPECT_EQ(counts['W'], 2);
  EXPECT_EQ(counts['M'], 1);
  EXPECT_EQ(counts['L'], 1);
  EXPECT_EQ(counts['w'], 0);
  // Without a label the field is narrower, 25 columns instead of 28, and starts one column further
  // right.
  EXPECT_EQ(option(0).col, 27);
  EXPECT_EQ(option(0).col2, 51);
  EXPECT_TRUE(kvtest::text_at(*machine, 27, option(1).row, "WordStar"));

  // Back out of letter mode the fields carry their letters again, and the
  // counts of the last layout are gone.
  kv::config().display_flags = 0;
  // The same form is laid out again, so label, keys and return code must all be restored from the
  // option's position, not from what the last layout left there.
  layout();
  EXPECT_EQ(option(2).label, "C)");
  EXPECT_EQ(option(2).hot_key1, 'c');
  EXPECT_EQ(option(2).hot_key2, 'C');
  EXPECT_EQ(option(2).return_code, 'C');
  EXPECT_EQ(counts['W'], 0);
}

TEST_F(MenuScreenTest, HelpHintPlaceOnTheBottomEdgeForOptionsWithHelp) {
  set_options({"Word", "Mail"});
  line(1).help_record = 7;
  kv::config().display_flags = kv::DISPLAY_HIGHLIGHT_BAR;
  kv::config().function_key_flags = kv::FKEY_ALT_H_ACTIVE;
  layout();
  // The place is packed into one number, column times 256 plus row. Here the box has left edge 15
  // and bottom edge 15, giving 17 * 256 + 15 = 4367.
  EXPECT_EQ(option(1).hint, (box.left + 2) * 256 + box.bottom);
  // While hints are possible, an option without a help record gets 0. The value -1 below is for an
  // option that has help when Alt-H or the highlight bar is off.
  EXPECT_EQ(option(0).hint, 0);

  kv::config().function_key_flags = 0;
  layout();
  EXPECT_EQ(option(1).hint, -1);
  kv::config().function_key_flags = kv::FKEY_ALT_H_ACTIVE;
  kv::config().display_flags = 0;
  layout();
  EXPECT_EQ(option(1).hint, -1);
}

// The form engine shows the hint of the highlighted option on the box's
// bottom edge and puts the frame line back when the highlight leaves.
TEST_F(MenuScreenTest, HelpHintShowsOnTheBottomEdgeOfTheBox) {
  set_options({"Word", "Mail"});
  line(0).help_record = 3;
  kv::config().function_key_flags = kv::FKEY_ALT_H_ACTIVE | kv::FKEY_ALT_H_SHOWN;
  layout();
  // The third argument is the highlight: 1 draws the item as the current one, 0 as an ordinary
  // one.
  kv::draw_form_item(form, FIRST_OPTION, 1, 0);
  EXPECT_TRUE(kvtest::text_at(*machine, box.left + 2, box.bottom, " ALT-H  User Help "));
  // The highlight is taken off the first item before the second gets it. Mail has no help record,
  // so its drawing puts no new hint over the restored frame.
  kv::draw_form_item(form, FIRST_OPTION, 0, 0);
  kv::draw_form_item(form, FIRST_OPTION + 1, 1, 0);
  EXPECT_TRUE(kvtest::text_at(*machine, box.left, box.bottom, "╚═════════════════════════"));
}

// Passing false leaves out the frame but still computes the box, which is why box.top can be used
// to look for the missing edge. The option text itself appears.
TEST_F(MenuScreenTest, WithoutDrawingOnlyTheFieldsAreWritten) {
  set_options({"Word"});
  layout(false);
  EXPECT_EQ(option(0).row, 12);
  EXPECT_TRUE(kvtest::text_at(*machine, 26, 12, "A) Word"));
  EXPECT_EQ(row_text(box.top, 15, 3), "   ");
}

// The shown text includes the blank on either side; spaced is the expected return value, 1 when
// the letters were spread.
struct TitleCase {
  const char* title;
  const char* shown;
  int spaced;
};

TEST_F(MenuScreenTest, TitlesUnderThirtyCharactersAreLetterSpaced) {
  const TitleCase cases[] = {
      {"MAIN", " M A I N ", 1},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABC", " A B C D E F G H I J K L M N O P Q R S T U V W X Y Z A B C ", 1},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", " ABCDEFGHIJKLMNOPQRSTUVWXYZABCD ", 0},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(kv::draw_menu_title(3, c.title, 0, mc::TITLE, mc::BACKGROUND), c.spaced);
    const std::string shown = c.shown;
    // Repeats the centring with integer division: " M A I N " has 9 characters, so it starts at
    // (79 - 9) / 2 + 1 = 36.
    const int start = (2 + 77 - static_cast<int>(shown.size())) / 2 + 1;
    EXPECT_TRUE(kvtest::text_at(*machine, start, 3, shown));
    // The cases share one row. The second title begins at column 11 and the third at 24, so this
    // also shows that the longer title before it was wiped out.
    EXPECT_EQ(row_text(3, 2, start - 2), std::string(static_cast<size_t>(start - 2), ' '));
  }
  // A third argument of 1 turns the spacing off even for a short title. Six characters then start
  // at column 37.
  EXPECT_EQ(kv::draw_menu_title(3, "MAIN", 1, mc::TITLE, mc::BACKGROUND), 0);
  EXPECT_TRUE(kvtest::row_reads(*machine, 3, std::string(37, ' ') + " MAIN "));
}

// A text of n characters becomes 2n - 1 long, and an empty one stays empty. A blank in the text is
// spread like a letter, which leaves three blanks between words.
TEST(SpaceLetters, ABlankAfterEveryCharacterButTheLast) {
  EXPECT_EQ(kv::space_letters("MAIN"), "M A I N");
  EXPECT_EQ(kv::space_letters("A"), "A");
  EXPECT_EQ(kv::space_letters(""), "");
  EXPECT_EQ(kv::space_letters("MY MENU"), "M Y   M E N U");
}

TEST_F(MenuScreenTest, MainMenuShowsBothConfiguredTitles) {
  kv::set_text(kv::config().menu_title_1, "MAIN MENU");
  kv::set_text(kv::config().menu_title_2, "Acme Corp");
  set_options({"Word"});
  layout();
  // One option puts the box top at 10 and the greeting at 8, hence the title at 4 and the second
  // title directly below.
  const int title_row = kv::status_line_state().greeting_row / 2;
  EXPECT_EQ(title_row, 4);
  EXPECT_NE(row_text(title_row, 0, 80).find(" M A I N   M E N U "), std::string::npos);
  EXPECT_NE(row_text(title_row + 1, 0, 80).find(" A c m e   C o r p "), std::string::npos);
  EXPECT_TRUE(kvtest::attribute_at(*machine, 40, title_row, kvtest::cell_attr(mc::TITLE, mc::BACKGROUND)));

  // A first title too long to space leaves the second one as it is.
  kv::set_text(kv::config().menu_title_1, "THE MAIN MENU OF THIS OFFICE PC");
  // The first title now has 31 characters. The second has 9 and would be spaced by itself, so its
  // form depends on the result for the first.
  layout();
  EXPECT_NE(row_text(title_row + 1, 0, 80).find("Acme Corp"), std::string::npos);
}

TEST_F(MenuScreenTest, SubMenuShowsTheTitleOfItsLevelAndNoSecondTitle) {
  kv::set_text(kv::config().menu_title_1, "MAIN MENU");
  kv::set_text(kv::config().menu_title_2, "Acme Corp");
  // At a depth above 0 the title comes from the level entry. The configured titles stay set so
  // that their absence from the screen means something.
  kv::set_menu_depth(1);
  level.title = "Games";
  set_options({"Chess"});
  layout();
  const int title_row = kv::status_line_state().greeting_row / 2;
  EXPECT_NE(row_text(title_row, 0, 80).find(" G a m e s "), std::string::npos);
  EXPECT_EQ(row_text(title_row + 1, 0, 80).find("Acme"), std::string::npos);
  EXPECT_EQ(row_text(title_row, 0, 80).find("M A I N"), std::string::npos);
}

TEST_F(MenuScreenTest, ConfiguredGreetingStandsOnTheGreetingRowWhenTheTimeOfDayOneIsOff) {
  kv::set_text(kv::config().menu_greeting, "Welcome");
  set_options({"Word"});
  // Starts from a value that differs from the one expected after the layout, so the check below
  // can tell that the layout reset it.
  kv::status_line_state().greeting_period = kv::GREETING_EVENING;
  layout();
  const int row = kv::status_line_state().greeting_row;
  EXPECT_EQ(row, 8);
  EXPECT_TRUE(kvtest::text_at(*machine, 36, row, " Welcome "));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 37, row, kvtest::cell_attr(mc::CONTRAST, mc::GREETING_BACKGROUND)));
  // A new layout makes the next clock line redraw the date and greeting.
  EXPECT_EQ(kv::status_line_state().greeting_period, kv::GREETING_NOT_DRAWN);

  kv::config().display_flags |= kv::DISPLAY_GREETING;
  // Removes the greeting drawn by the first layout, which could otherwise still be found in the
  // row.
  kv::clear_screen(7, 0);
  layout();
  EXPECT_EQ(row_text(row, 0, 80).find("Welcome"), std::string::npos);
}

// ---- count_menu_options ---------------------------------------------------------------

TEST_F(MenuScreenTest, CountTrimsDescriptionsInTheMenuPage) {
  set_options({"Word  ", "   ", "Mail"});
  // Counting changes its input: the trimmed descriptions are written back into the menu lines that
  // the fields are bound to.
  EXPECT_EQ(count_options(), 2);
  EXPECT_EQ(kv::text_of(line(0).description), "Word");
  EXPECT_EQ(line(1).description[0], '\0');
}

// The selection is a form index and the position is the same option counted from 0 at the first
// option, hidden ones included. A selection that still names a visible option is kept; otherwise
// both move to the first visible one.
TEST_F(MenuScreenTest, CountGivesTheLevelItsFirstOptionWhenItHasNone) {
  set_options({"", "", "Mail", "Word"});
  count_options();
  EXPECT_EQ(level.selection, FIRST_OPTION + 2);
  EXPECT_EQ(level.position, 2);

  level.selection = FIRST_OPTION + 3;
  level.position = 3;
  count_options();
  EXPECT_EQ(level.selection, FIRST_OPTION + 3);

  // The option a restored level points at has gone: start on the first.
  level.selection = FIRST_OPTION + 1;
  level.position = 1;
  count_options();
  EXPECT_EQ(level.selection, FIRST_OPTION + 2);
  EXPECT_EQ(level.position, 2);

  set_options({});
  level.selection = FIRST_OPTION + 5;
  // With no options at all the level falls back to the first option field, although that field is
  // hidden.
  EXPECT_EQ(count_options(), 0);
  EXPECT_EQ(level.selection, FIRST_OPTION);
  EXPECT_EQ(level.position, 0);
}

struct SingleOptionCase {
  const char* name;
  const char* command;
  uint16_t option_word;
  const char* password;
  int code;
};

// The code is 1 for a sole option that can start at once, 3 when a password stands before it, and
// 0 for sub-menus, options with nothing to start and pages with more than one option.
TEST_F(MenuScreenTest, SingleOptionCodeSaysWhetherTheOnlyOptionRunsAtOnce) {
  const SingleOptionCase cases[] = {
      {"a program", "wp", 0, "", 1},
      {"a custom application", "", kv::OPTION_CUSTOM_APP, "", 1},
      {"a program behind a password", "wp", 0, "secret", 3},
      {"a sub-menu", "", kv::OPTION_SUB_MENU, "", 0},
      {"a sub-menu with a command left over", "wp", kv::OPTION_SUB_MENU, "", 0},
      {"nothing to start", "", 0, "", 0},
      {"only blanks to start", "   ", 0, "", 0},
  };
  for (const SingleOptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The sole option is B, so the code has to look at the visible line and not simply at the
    // first. set_options() gives it a command, which the next line overwrites even when the case
    // has none.
    set_options({"", "Only"});
    kv::set_text(line(1).command, c.command);
    line(1).option_word = c.option_word;
    kv::set_text(line(1).password, c.password);
    EXPECT_EQ(count_options(), 1);
    EXPECT_EQ(single_option, c.code);
  }
  set_options({"Word", "Mail"});
  EXPECT_EQ(count_options(), 2);
  EXPECT_EQ(single_option, 0);
}

// Each bound field is matched to its menu line by the address of its description. Index 14 falls
// on the second page, so both pages are searched; unbound fields and indices outside the option
// range give null.
TEST_F(MenuScreenTest, OptionLinesAreFoundFromTheBoundDescriptions) {
  std::array<kv::BoundField, END_OPTION> fields{};
  fields[FIRST_OPTION] = {line(0).description.data(), 23};
  fields[FIRST_OPTION + 14] = {line(14).description.data(), 23};
  const kv::MenuOptionFields bound = kv::bind_option_lines(fields, FIRST_OPTION, END_OPTION, first_page, second_page);
  EXPECT_EQ(bound.line(FIRST_OPTION), &line(0));
  EXPECT_EQ(bound.line(FIRST_OPTION + 14), &line(14));
  EXPECT_EQ(bound.line(FIRST_OPTION + 1), nullptr);
  EXPECT_EQ(bound.line(FIRST_OPTION - 1), nullptr);
  EXPECT_EQ(bound.line(END_OPTION), nullptr);
}

}  // namespace
