/*
 * Checks the routines that compose boxes, centred text, cleared spans, the lower frame and the
 * exit banner. Most tests fill the screen with a known cell, call one routine and compare whole
 * rows, so stray writes show up as well as missing ones. Colours and the border switch are read
 * from the program's shared records, which a test must set before the call and which the fixture
 * resets between tests.
 */
#include "toolkit/lowlevel/screen_routines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screen_fixture.h"
#include "toolkit/lowlevel/box_chars.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"

namespace {

using kvtest::ScreenTest;

class ScreenRoutinesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    kv::init_screen();
    blank();
  }
  // 2048 words cover the 80x25 cells and the 48 cells behind them, up to the start of the next
  // page.
  void blank() { fill_video(0xB800, 0, 2048, 0x0720); }
  std::string row(int r) { return pc::screen_row(*machine, r); }
};

// An empty `expected` stands for a refused pair.
struct BoxCase {
  char horizontal, vertical;
  std::optional<kv::BoxSet> expected;
};

// The horizontal character decides first. S or D, in either case, needs S or D as its partner, so
// S with X is refused. Any other character builds a set by itself, and the vertical one is then
// taken literally, even an S. Such a set has the vertical character in fourth place and the
// horizontal one in the other five.
TEST(BoxChars, LettersChooseTheSetAndOtherCharactersBuildOne) {
  const BoxCase cases[] = {
      {'S', 'S', kv::BOX_SINGLE},
      {'s', 's', kv::BOX_SINGLE},
      {'D', 'D', kv::BOX_DOUBLE},
      {'d', 'D', kv::BOX_DOUBLE},
      {'S', 'd', kv::BOX_SINGLE_H_DOUBLE_V},
      {'d', 's', kv::BOX_DOUBLE_H_SINGLE_V},
      {'S', 'X', std::nullopt},
      {'D', 'x', std::nullopt},
      {'*', ':', kv::BoxSet{{'*', '*', '*', ':', '*', '*'}}},
      {'X', 'S', kv::BoxSet{{'X', 'X', 'X', 'S', 'X', 'X'}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kv::box_chars(c.horizontal, c.vertical), c.expected)
        << c.horizontal << c.vertical;
  }
  // 201 and 200 are the double-line corners 0xC9 and 0xC8, which the banner tests find on the
  // screen.
  EXPECT_EQ(kv::BOX_DOUBLE.top_left(), 201);
  EXPECT_EQ(kv::BOX_DOUBLE.bottom_left(), 200);
}

struct CenterCase {
  const char* what;
  int row, left, right;
  std::string text;
  // The column where the text starts, or 1 when the row or columns are refused.
  int result;
  std::string row_text;  // what the row then reads
};

// The start is the left column plus half of the free space, rounded down: columns 10..20 are 11
// wide, "abc" leaves 8 free, so it starts at 10 + 4 = 14. Empty text still returns its middle, 40,
// and writes nothing. Text longer than the span starts at the left column and is cut at the right
// one.
TEST_F(ScreenRoutinesTest, CenterTextBetweenTwoColumns) {
  const std::string ten = "0123456789";
  const std::string blank_row(80, ' ');
  const CenterCase cases[] = {
      {"whole row", 5, 0, 79, ten, 35, std::string(35, ' ') + ten + std::string(35, ' ')},
      {"right beyond 79", 5, 0, 80, ten, 1, blank_row},
      {"left beyond right", 5, 20, 10, ten, 1, blank_row},
      {"negative left", 5, -1, 79, ten, 1, blank_row},
      {"row 25", 25, 0, 79, ten, 1, blank_row},
      {"empty text", 5, 0, 79, "", 40, blank_row},
      {"odd span", 5, 10, 20, "abc", 14, std::string(14, ' ') + "abc" + std::string(63, ' ')},
      {"longer than the span", 5, 10, 19, "ABCDEFGHIJKLMN", 10,
       std::string(10, ' ') + "ABCDEFGHIJ" + std::string(60, ' ')},
      {"as long as the row", 5, 0, 79, std::string(80, 'W'), 0, std::string(80, 'W')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed for each case, because the refused ones expect an empty row and would otherwise see
    // the text of the case before.
    blank();
    EXPECT_EQ(kv::center_text(c.row, c.left, c.right, c.text, 7, 0), c.result);
    EXPECT_EQ(row(5), c.row_text);
    EXPECT_EQ(row(6), blank_row) << "nothing on the next row";
  }
}

struct SpanCase {
  int start, end, row;
  int first, last;  // columns blanked, or first > last for none
};

// The last blanked column is the end less 2: 2..78 clears 2..76. Two limits come on top, at most
// 79 blanks and nothing past column 79, so 0..200 stops at 78 while 70..100 reaches 79.
TEST_F(ScreenRoutinesTest, ClearRowSpanEndsTwoColumnsBeforeItsEnd) {
  const SpanCase cases[] = {
      {2, 78, 3, 2, 76},   // 75 blanks
      {2, 79, 3, 2, 77},   // the inside of a frame whose right edge is column 78
      {0, 200, 3, 0, 78},  // at most 79 blanks
      {5, 6, 3, 1, 0},     // empty span
      {6, 5, 3, 1, 0},
      {-5, 10, 3, 0, 8},   // the part left of the row is left out
      {70, 100, 3, 70, 79},
      {2, 78, 25, 1, 0},   // off the screen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "span " << c.start << ".." << c.end << " row " << c.row);
    fill_video(0xB800, 0, 2048, 0x0758);  // 'X' everywhere
    kv::clear_row_span(c.start, c.end, c.row, 7, 1);
    std::string expected(80, 'X');
    // The pair 1, 0 skips this loop, so a case with nothing to blank expects the row unchanged.
    for (int col = c.first; col <= c.last; ++col) expected[static_cast<size_t>(col)] = ' ';
    EXPECT_EQ(row(3), expected);
    EXPECT_EQ(row(4), std::string(80, 'X'));
    if (c.first <= c.last) {
      EXPECT_EQ(attribute_at(c.first, 3), 0x17);
    }
  }
}

TEST_F(ScreenRoutinesTest, LowerFrameWithTheMenuBorder) {
  kv::ConfigRecord& cfg = kv::config();
  cfg.display_flags = kv::DISPLAY_BORDER;
  cfg.colours.border_colour = 3;
  cfg.colours.background_colour = 1;
  cfg.colours.selection_colour = 7;
  fill_video(0xB800, 0, 2000, 0x0758);
  // Puts 0xCB into the top line at column 30. The second junction has column 0 and is left out:
  // column 0 of row 20 keeps its "X".
  kv::draw_lower_frame(30, 0xCB, 0, 'Z');
  const std::string r20 = row(20);
  // With the border on, only 13 line cells at either end of row 20 are drawn, next to the side
  // pieces at columns 1 and 78. Columns 15..64 keep what was there, apart from the junction at
  // column 15 + 15 = 30.
  EXPECT_EQ(r20.substr(0, 15), "X\xCC" + std::string(13, '\xCD'));
  EXPECT_EQ(r20.substr(15, 50), std::string(15, 'X') + "\xCB" + std::string(34, 'X'));
  EXPECT_EQ(r20.substr(65), std::string(13, '\xCD') + "\xB9" + "X");
  EXPECT_EQ(attribute_at(1, 20), 0x13);
  EXPECT_EQ(row(24), "X\xC8" + std::string(76, '\xCD') + "\xBC" + "X");
  // Only columns 2..77 are blanked. The side columns 1 and 78 are not drawn on these rows and
  // still show the old "X".
  for (int r = 21; r <= 23; ++r) {
    EXPECT_EQ(row(r), "XX" + std::string(76, ' ') + "XX") << r;
    EXPECT_EQ(attribute_at(2, r), 0x17);
  }
}

// Without the border the top line runs unbroken over columns 2..77, both junctions are ignored
// although their columns are valid, and row 24 is left alone. The inside is cleared in either
// case.
TEST_F(ScreenRoutinesTest, LowerFrameWithoutTheBorder) {
  kv::config().display_flags = 0;
  fill_video(0xB800, 0, 2000, 0x0758);
  kv::draw_lower_frame(30, 0xCB, 40, 0xCB);
  EXPECT_EQ(row(20), "XX" + std::string(76, '\xCD') + "XX");
  EXPECT_EQ(row(24), std::string(80, 'X'));
  EXPECT_EQ(row(22), "XX" + std::string(76, ' ') + "XX");
}

TEST_F(ScreenRoutinesTest, ExitBannerFramesTheTextAtTheTop) {
  // An "X" in other colours on the whole screen, so the blanks around the frame and the attribute
  // of the last row prove that the banner clears everything first.
  fill_video(0xB800, 0, 2000, 0x4E58);
  kv::show_exit_banner("Goodbye");  // 7 characters: the frame spans columns 33..46
  EXPECT_EQ(row(0), std::string(33, ' ') + "\xC9" + std::string(12, '\xCD') + "\xBB" +
                        std::string(33, ' '));
  // Three blanks stand before the text and two behind it: the frame's edge is at column 33, the
  // text fills 37..43 and the right edge is at 46.
  EXPECT_EQ(row(1), std::string(33, ' ') + "\xBA" + "   Goodbye  " + "\xBA" + std::string(33, ' '));
  EXPECT_EQ(row(2), std::string(33, ' ') + "\xC8" + std::string(12, '\xCD') + "\xBC" +
                        std::string(33, ' '));
  EXPECT_EQ(row(3), std::string(80, ' '));
  EXPECT_EQ(attribute_at(0, 24), 0x07) << "light grey on black when exit_colours is 0";
  int x = -1, y = -1;
  cursor(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 4);
}

// The low byte of the value serves as the attribute both for the cleared screen and for the banner
// itself.
TEST_F(ScreenRoutinesTest, ExitBannerInTheUsersExitColours) {
  kv::user().exit_colours = 0x1F;
  kv::show_exit_banner("Bye");
  EXPECT_EQ(attribute_at(0, 10), 0x1F);
  EXPECT_EQ(attribute_at(38, 1), 0x1F);
}

TEST_F(ScreenRoutinesTest, EmptyExitBannerOnlyHomesTheCursor) {
  fill_video(0xB800, 0, 2000, 0x4E58);
  // Moves the cursor away from the corner, so that finding it at (0, 0) is the work of the call.
  // Unlike a banner with text, the empty one does not clear the screen.
  kv::set_cursor_position_on_page(10, 10, 0);
  kv::show_exit_banner("");
  EXPECT_EQ(row(0), std::string(80, 'X'));
  int x = -1, y = -1;
  cursor(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// A banner wider than the screen keeps its frame on the screen and its
// text inside the frame.
TEST_F(ScreenRoutinesTest, ExitBannerTooWideForTheScreenIsClipped) {
  fill_video(0xB800, 4000, 48, 0xABCD);
  const std::string text(100, 'T');
  kv::show_exit_banner(text);
  EXPECT_EQ(row(0), "\xC9" + std::string(78, '\xCD') + "\xBB");
  // Two of the 80 columns go to the frame, which leaves 78 of the 100 letters and no padding.
  EXPECT_EQ(row(1), "\xBA" + std::string(78, 'T') + "\xBA");
  EXPECT_EQ(row(2), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(row(3), std::string(80, ' '));
  // Byte 4096 is the first one behind the cells filled in SetUp, so it still reads 0 unless the
  // banner ran on.
  EXPECT_EQ(video_bytes(0xB800, 4096, 2)[0], 0) << "the next page untouched";
}

}  // namespace
