/*
 * Draws the top status line, the clock line and the greeting on a headless PC and compares the
 * resulting screen cells with exact text, columns and colours. A typical test sets flags, styles
 * and the clock, fills a row with dots, calls one draw routine and reads the row back, so a dot
 * that survives marks a cell the routine did not write. The draws share kv::config() and
 * kv::status_line_state(). The greeting_period in that state decides whether the clock line writes
 * the date and greeting again, so the order of draws within a test matters.
 */
#include "shell/status_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_screen_fixture.h"
#include "support/screen_assert.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::MenuScreenTest;
namespace mc = kvtest::menu_colour;

// Six screen cells but eighteen bytes in UTF-8, so its size() cannot be used to work out a column.
const std::string DASHES = "══════";

class StatusLineTest : public MenuScreenTest {
 protected:
  // The clock comes from the base fixture, so the base SetUp has to run first. 9:05 falls in the
  // morning period, which the redraw tests below take as their starting point.
  void SetUp() override {
    MenuScreenTest::SetUp();
    clock->set(1990, 1, 5, 9, 5, 0);
    kv::config().date_style = 0;  // "Fri  Jan 5, 1990"
    kv::config().time_style = 0;  // "9:05:00 am"
  }
  // Fills a row with dots, so what a routine leaves alone shows.
  void dot_row(int row) { kv::put_string(0, row, 7, 0, std::string(80, '.')); }
  std::string row_of(int row) { return row_text(row, 0, 80); }
};

// ---- The top line ---------------------------------------------------------------------

TEST_F(StatusLineTest, TopLineShowsUserAndProjectInTheFrame) {
  kv::config().display_flags = kv::DISPLAY_BORDER;
  kv::config().log_on_flags = kv::LOG_ON_SHOW_USER | kv::LOG_ON_SHOW_PROJECT;
  kv::set_text(kv::user().user_name, "ANN");
  kv::set_text(kv::user().project_id, "P1");
  // Both labels are 16 wide. The first starts at 1 + 15 = 16, the second at 16 + 16 + 15 = 47, and
  // the last gap covers columns 63 to 77, which puts the right corner at 78.
  kv::draw_status_line();
  // 79 columns less 32 for the labels leave gaps of 15, with 2 over.
  EXPECT_TRUE(kvtest::text_at(*machine, 1, 0, "╔══════════════"));
  EXPECT_TRUE(kvtest::text_at(*machine, 16, 0, " User Name: ANN ═══"));
  EXPECT_TRUE(kvtest::text_at(*machine, 47, 0, " Project Id: P1 ═══"));
  EXPECT_TRUE(kvtest::text_at(*machine, 78, 0, "╗"));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 1, 0, kvtest::cell_attr(mc::BORDER, mc::BACKGROUND)));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 17, 0, kvtest::cell_attr(mc::CONTRAST, mc::BACKGROUND)));
}

TEST_F(StatusLineTest, TopLineWithoutBorderIsBlankAroundTheLabels) {
  // The dots left at columns 0, 1, 78 and 79 show that the line covers columns 2 to 77 and no
  // more. No user name is set here, which is why the label reads None.
  dot_row(0);
  kv::config().log_on_flags = kv::LOG_ON_SHOW_USER;
  kv::draw_status_line();
  // " User Name: None " is 17 wide: gaps of 31.
  EXPECT_EQ(row_of(0), ".." + std::string(29, ' ') + " User Name: None " + std::string(30, ' ') + "..");
}

TEST_F(StatusLineTest, TopLineShowsAFullTenCharacterName) {
  kv::config().log_on_flags = kv::LOG_ON_SHOW_PROJECT;
  // Ten characters fill the whole field and leave no room for a terminating NUL, so the drawing
  // code has to stop at the field's length.
  kv::set_text(kv::user().project_id, "ABCDEFGHIJ");
  kv::draw_status_line();
  EXPECT_NE(row_of(0).find(" Project Id: ABCDEFGHIJ "), std::string::npos);
  EXPECT_EQ(row_of(0).find("User"), std::string::npos);
}

TEST_F(StatusLineTest, SpreadLabelsPlacesTextsEvenly) {
  dot_row(5);
  const std::vector<std::string> texts = {"aaaaa", "bbbbb", "ccccc"};
  kv::spread_labels(texts, 5, 10, 30, 7, 0);
  // f = 15, g = 3, r = 3: the first at 10 + 3 + 1 + 1.
  EXPECT_EQ(row_text(5, 10, 30), ".....aaaaa...bbbbb...ccccc....");
  dot_row(6);
  // One label leaves 79 - 1 = 78 columns, two gaps of 39 with nothing over, so the text starts at
  // column 39 without any shift.
  kv::spread_labels(std::vector<std::string>{"x"}, 6, 0, 79, 7, 0);
  EXPECT_TRUE(kvtest::text_at(*machine, 39, 6, "x"));
}

// ---- The bottom line ------------------------------------------------------------------

TEST_F(StatusLineTest, ClockLineShowsDateAndTimeInTheFrameLine) {
  kv::config().display_flags = kv::DISPLAY_BORDER | kv::DISPLAY_DATE | kv::DISPLAY_TIME;
  dot_row(24);
  // The date covers columns 16 to 33 and the time 52 to 63. Each has six frame cells on both
  // sides, which use up twelve of the eighteen columns between them; the six dots left at 40 to 45
  // show that the middle of the gap is not written.
  kv::draw_clock_line(24);
  // Date 18 wide, gap 18, time 12 wide: 48 in all, from column 16.
  EXPECT_TRUE(kvtest::text_at(*machine, 10, 24,
                              DASHES + " Fri  Jan 5, 1990 " + DASHES + "......" + DASHES + " 9:05:00 am " + DASHES));
  EXPECT_EQ(row_text(24, 0, 10), "..........");
  EXPECT_TRUE(kvtest::attribute_at(*machine, 16, 24, kvtest::cell_attr(mc::CONTRAST, mc::BACKGROUND)));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 10, 24, kvtest::cell_attr(mc::BORDER, mc::BACKGROUND)));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 52, 24, kvtest::cell_attr(mc::CONTRAST, mc::BACKGROUND)));
}

TEST_F(StatusLineTest, DateIsRedrawnOnlyWhenThePeriodChangesOrAfterALayout) {
  kv::config().display_flags = kv::DISPLAY_DATE | kv::DISPLAY_TIME;
  kv::draw_clock_line(24);
  // The first draw has recorded the morning period. Wiping the row now makes the next draw show
  // what it really writes: 18 columns of date and 18 of gap stay dots, then comes the time.
  dot_row(24);
  clock->set(1990, 1, 5, 9, 5, 1);
  kv::draw_clock_line(24);
  // The time keeps its place beside the date that is not written again.
  EXPECT_EQ(row_text(24, 16, 48), std::string(36, '.') + " 9:05:01 am ");

  kv::status_line_state().greeting_period = kv::GREETING_NOT_DRAWN;  // as a new layout does
  kv::draw_clock_line(24);
  EXPECT_TRUE(kvtest::text_at(*machine, 16, 24, " Fri  Jan 5, 1990 "));

  dot_row(24);
  // Noon moves the period from morning to afternoon, which brings the date back without a reset of
  // greeting_period.
  clock->set(1990, 1, 5, 12, 0, 0);
  kv::draw_clock_line(24);
  EXPECT_TRUE(kvtest::text_at(*machine, 16, 24, " Fri  Jan 5, 1990 "));
}

// One setting of the clock line: column is where text must start, and name is printed by
// SCOPED_TRACE when a case fails.
struct ClockCase {
  const char* name;
  uint16_t flags;
  int date_style;
  int time_style;
  int hour;
  int column;
  const char* text;
};

TEST_F(StatusLineTest, ClockLineStylesAndWhatIsLeftOut) {
  // Date style 12 and time style 4 show nothing even with their flag on, which is how the first
  // and fourth cases end up with a single part. That part is then centred by itself: 7 characters
  // start at (79 - 7) / 2 + 1 = 37.
  const ClockCase cases[] = {
      {"time only, 24 hours", kv::DISPLAY_TIME | kv::DISPLAY_DATE, 12, 3, 13, 37, " 13:05 "},
      {"time only, seconds", kv::DISPLAY_TIME, 0, 2, 13, 35, " 13:05:00 "},
      {"time with am/pm", kv::DISPLAY_TIME, 0, 1, 13, 36, " 1:05 pm "},
      {"date only", kv::DISPLAY_DATE | kv::DISPLAY_TIME, 9, 4, 9, 32, " 5 January 1990 "},
      {"date only, day first", kv::DISPLAY_DATE, 10, 0, 9, 35, " 05/01/90 "},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The last two cases both run at 9 o'clock. Without this reset the period would be unchanged
    // for the second of them and its date would not be drawn.
    kv::reset_status_line_state();
    kv::config().display_flags = c.flags;
    kv::config().date_style = static_cast<uint8_t>(c.date_style);
    kv::config().time_style = static_cast<uint8_t>(c.time_style);
    clock->set(1990, 1, 5, c.hour, 5, 0);
    dot_row(24);
    kv::draw_clock_line(24);
    const std::string text = c.text;
    EXPECT_EQ(row_of(24), std::string(static_cast<size_t>(c.column), '.') + text +
                              std::string(80 - static_cast<size_t>(c.column) - text.size(), '.'));
  }
}

TEST_F(StatusLineTest, ClockLineWithNeitherDateNorTimeLeavesTheLineAlone) {
  // The border flag by itself draws nothing here: the frame cells come only with a date or a time.
  kv::config().display_flags = kv::DISPLAY_BORDER;
  dot_row(24);
  kv::draw_clock_line(24);
  EXPECT_EQ(row_of(24), std::string(80, '.'));
  kv::config().display_flags = kv::DISPLAY_DATE | kv::DISPLAY_TIME;
  kv::config().date_style = 12;
  kv::config().time_style = 4;
  kv::draw_clock_line(24);
  EXPECT_EQ(row_of(24), std::string(80, '.'));
}

TEST_F(StatusLineTest, ClockLineLeavesTheCursorWhereItWas) {
  kv::config().display_flags = kv::DISPLAY_TIME;
  kv::set_cursor_position(5, 7);
  kv::show_cursor();
  kv::draw_clock_line(24);
  int x = 0, y = 0;
  kv::get_cursor_position(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
  // This check has to stay last, since hide_cursor changes the very state that its return value
  // reports.
  EXPECT_EQ(kv::hide_cursor(), 0) << "the cursor was shown again";
}

// ---- The greeting ---------------------------------------------------------------------

struct GreetingCase {
  int hour;
  int minute;
  const char* text;
  int period;
};

TEST_F(StatusLineTest, GreetingFollowsTheTimeOfDay) {
  kv::config().display_flags = kv::DISPLAY_GREETING;
  // The pairs sit on both sides of noon and of 18:00, one minute apart. Two cases in a row share
  // each period, yet the row is wiped between them, so draw_greeting must write on every call,
  // unlike the clock line.
  const GreetingCase cases[] = {
      {0, 0, " Good Morning ", kv::GREETING_MORNING},
      {11, 59, " Good Morning ", kv::GREETING_MORNING},
      {12, 0, " Good Afternoon ", kv::GREETING_AFTERNOON},
      {17, 59, " Good Afternoon ", kv::GREETING_AFTERNOON},
      {18, 0, " Good Evening ", kv::GREETING_EVENING},
      {23, 59, " Good Evening ", kv::GREETING_EVENING},
  };
  for (const GreetingCase& c : cases) {
    SCOPED_TRACE(c.text);
    clock->set(1990, 1, 5, c.hour, c.minute, 0);
    dot_row(8);
    kv::draw_greeting(8);
    const std::string text = c.text;
    // For " Good Morning ", 14 wide, this gives 65 / 2 + 1 = 33 in whole numbers, with 33 dots
    // left on the right.
    const size_t start = (79 - text.size()) / 2 + 1;
    EXPECT_EQ(row_of(8), std::string(start, '.') + text + std::string(80 - start - text.size(), '.'));
    EXPECT_EQ(kv::status_line_state().greeting_period, c.period);
  }
  // Reads the row left by the last case, where the 14 characters cover columns 33 to 46.
  EXPECT_TRUE(kvtest::attribute_at(*machine, 40, 8, kvtest::cell_attr(mc::CONTRAST, mc::GREETING_BACKGROUND)));
}

TEST_F(StatusLineTest, ConfiguredGreetingFollowsOrStandsAlone) {
  kv::set_text(kv::config().menu_greeting, "Have a nice day");
  kv::config().display_flags = kv::DISPLAY_GREETING;
  clock->set(1990, 1, 5, 19, 0, 0);
  kv::draw_greeting(8);
  EXPECT_NE(row_of(8).find(" Good Evening...Have a nice day "), std::string::npos);

  kv::config().display_flags = 0;
  // The joined text drawn before is wider than the one to come, so its ends would still be on the
  // row if the screen were not cleared.
  kv::clear_screen(7, 0);
  kv::draw_greeting(8);
  EXPECT_TRUE(kvtest::row_reads(*machine, 8, std::string(32, ' ') + " Have a nice day "));

  kv::set_text(kv::config().menu_greeting, "");
  dot_row(8);
  kv::draw_greeting(8);
  EXPECT_EQ(row_of(8), std::string(80, '.'));
}

TEST_F(StatusLineTest, ClockLineRedrawsTheGreetingWhenTheAfternoonBegins) {
  kv::config().display_flags = kv::DISPLAY_GREETING | kv::DISPLAY_TIME;
  // draw_clock_line has no parameter for the greeting's row and takes it from this state, so it
  // must be set before the first draw.
  kv::status_line_state().greeting_row = 8;
  clock->set(1990, 1, 5, 11, 59, 59);
  kv::draw_clock_line(24);
  EXPECT_NE(row_of(8).find(" Good Morning "), std::string::npos);
  dot_row(8);
  clock->set(1990, 1, 5, 11, 59, 59, 50);
  kv::draw_clock_line(24);
  EXPECT_EQ(row_of(8), std::string(80, '.')) << "same period: the greeting stays as it is";
  clock->set(1990, 1, 5, 12, 0, 0);
  kv::draw_clock_line(24);
  EXPECT_NE(row_of(8).find(" Good Afternoon "), std::string::npos);
  EXPECT_NE(row_of(24).find(" 12:00:00 pm "), std::string::npos);
}

TEST_F(StatusLineTest, ClockLineWithTheGreetingOffStillTracksThePeriod) {
  kv::config().display_flags = kv::DISPLAY_TIME;
  kv::status_line_state().greeting_row = 8;
  dot_row(8);
  clock->set(1990, 1, 5, 19, 0, 0);
  kv::draw_clock_line(24);
  // The period moves on even though no greeting is written; the date depends on the same value to
  // know when to be drawn again.
  EXPECT_EQ(kv::status_line_state().greeting_period, kv::GREETING_EVENING);
  EXPECT_EQ(row_of(8), std::string(80, '.'));
}

}  // namespace
