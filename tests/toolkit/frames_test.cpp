/*
 * Checks the drawing of windows, frames, lines and whole screen layouts by what they leave in
 * video memory. Tests of refusal and of the screen's edges first fill the screen with a pattern
 * and compare bytes, so that a single stray cell shows; others read characters and colours back.
 * draw_window refuses a rectangle that does not fit, whereas draw_frame and draw_hline draw the
 * part that does. draw_screen_frame takes its pieces from the layout number and from the border
 * flag in config(), which must be set before the call.
 */
#include "toolkit/frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "screen_pattern.h"
#include "support/screen_assert.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::attr;
using kvtest::InputTest;
namespace colour = kvtest::colour;

using FrameTest = InputTest;

struct WindowRefusal {
  const char* name;
  int top, left, bottom, right, style, shadow;
};

TEST_F(FrameTest, WindowRefusesBadGeometryAndDrawsNothing) {
  // The right edge may reach 79 less the size of the shadow, whatever its sign: 79 fails with
  // shadow 1, where 78 is the limit, and 78 fails with -2, where it is 77. Any shadow also takes
  // one row, which moves the lowest bottom from 24 to 23.
  const WindowRefusal cases[] = {
      {"style 0", 2, 2, 6, 20, 0, 0},
      {"style 3", 2, 2, 6, 20, 3, 0},
      {"left = right", 2, 20, 6, 20, 1, 0},
      {"top = bottom", 6, 2, 6, 20, 1, 0},
      {"left < 0", 2, -1, 6, 20, 1, 0},
      {"top < 0", -1, 2, 6, 20, 1, 0},
      {"right past 79", 2, 2, 6, 80, 1, 0},
      {"right past 79 - shadow", 2, 2, 6, 79, 1, 1},
      {"right past 79 - |shadow|", 2, 2, 6, 78, 1, -2},
      {"bottom past 24", 2, 2, 25, 20, 1, 0},
      {"bottom past 23 with a shadow", 2, 2, 24, 20, 1, 1},
  };
  kvtest::fill_screen_pattern(*machine);
  // One copy serves all the cases, since none of them may change a byte.
  const std::vector<uint8_t> before = kvtest::video_bytes(*machine);
  for (const auto& c : cases) {
    EXPECT_EQ(kv::draw_window(c.top, c.left, c.bottom, c.right, 11, 1, c.style, c.shadow), 1) << c.name;
    EXPECT_EQ(kvtest::video_bytes(*machine), before) << c.name;
  }
}

TEST_F(FrameTest, WindowClearsAColumnBesideEachSideAndFrames) {
  kvtest::fill_screen_pattern(*machine);
  // The frame covers columns 10 to 20 and one blank column is cleared at 9 and at 21, so 13 cells
  // from column 9 carry the new colour. Columns 8 and 22 must keep the pattern.
  ASSERT_EQ(kv::draw_window(3, 10, 6, 20, 11, 1, kv::WINDOW_SINGLE, 0), 0);
  EXPECT_TRUE(kvtest::text_at(*machine, 9, 3, " ┌─────────┐ "));
  EXPECT_TRUE(kvtest::text_at(*machine, 9, 4, " │         │ "));
  EXPECT_TRUE(kvtest::text_at(*machine, 9, 6, " └─────────┘ "));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 9, 5, 13, attr(11, 1)));
  EXPECT_NE(attribute(8, 5), attr(11, 1));
  EXPECT_NE(attribute(22, 5), attr(11, 1));
  ASSERT_EQ(kv::draw_window(3, 10, 6, 20, 11, 1, kv::WINDOW_DOUBLE, 0), 0);
  EXPECT_TRUE(kvtest::text_at(*machine, 10, 3, "╔═════════╗"));
}

TEST_F(FrameTest, WindowAtTheScreenEdgesFillsNoCellOfTheNeighbouringRows) {
  kvtest::fill_screen_pattern(*machine);
  const std::vector<uint8_t> before = kvtest::video_bytes(*machine);
  ASSERT_EQ(kv::draw_window(5, 0, 8, 79, 11, 1, kv::WINDOW_DOUBLE, 0), 0);
  const std::vector<uint8_t> after = kvtest::video_bytes(*machine);
  // Rows 5-8 only: the cell before column 0 is row 4's last, the one after
  // column 79 row 9's first.
  for (int i = 0; i < kvtest::SCREEN_BYTES; ++i) {
    // A row is 80 cells of a character and an attribute byte, 160 bytes, so row 5 starts at byte
    // 800.
    const int row = i / 160;
    if (row < 5 || row > 8) {
      ASSERT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << "byte " << i;
    }
  }
  EXPECT_TRUE(kvtest::text_at(*machine, 0, 5, "╔"));
  EXPECT_TRUE(kvtest::text_at(*machine, 79, 8, "╝"));
}

struct FrameCase {
  int h, v;
  const char* top;
  const char* side;  // the character of both sides
  const char* bottom;
};

TEST_F(FrameTest, FrameUsesTheBoxSetOfItsLettersAndLeavesTheInside) {
  // The first letter sets the horizontal lines and the second the vertical ones, in either case:
  // 'S' with 'D' gives single lines above and below and double sides. In the last case the two
  // characters are drawn as they are, the corners taking the horizontal one.
  const FrameCase cases[] = {
      {'s', 's', "┌──┐", "│", "└──┘"},
      {'d', 'd', "╔══╗", "║", "╚══╝"},
      {'S', 'D', "╓──╖", "║", "╙──╜"},
      {'d', 's', "╒══╕", "│", "╘══╛"},
      {'*', '|', "****", "|", "****"},
  };
  for (const auto& c : cases) {
    kv::fill_rect(0, 0, 79, 24, 7, 0, ' ');
    kv::put_string(11, 3, 7, 0, "ab");
    // The column comes before the row here, unlike in draw_window: columns 10 to 13 and rows 2 to
    // 4, which leaves two cells inside for "ab".
    ASSERT_EQ(kv::draw_frame(10, 2, 13, 4, c.h, c.v, 14, 2), 0) << c.h << c.v;
    EXPECT_TRUE(kvtest::text_at(*machine, 10, 2, c.top)) << c.h << c.v;
    EXPECT_TRUE(kvtest::text_at(*machine, 10, 4, c.bottom)) << c.h << c.v;
    EXPECT_TRUE(kvtest::text_at(*machine, 10, 3, c.side)) << c.h << c.v;
    EXPECT_TRUE(kvtest::text_at(*machine, 13, 3, c.side)) << c.h << c.v;
    EXPECT_EQ(row_text(3, 11, 2), "ab") << "the inside is not touched";
    EXPECT_TRUE(kvtest::attribute_at(*machine, 13, 3, attr(14, 2)));
  }
}

TEST_F(FrameTest, FrameWithoutABoxSetOrInsideDrawsNothing) {
  kvtest::fill_screen_pattern(*machine);
  const std::vector<uint8_t> before = kvtest::video_bytes(*machine);
  // 's' with 'x' names no box set; the next two calls have equal columns and equal rows, so there
  // would be no inside.
  EXPECT_EQ(kv::draw_frame(10, 2, 20, 6, 's', 'x', 14, 2), -1);
  EXPECT_EQ(kv::draw_frame(10, 2, 10, 6, 's', 's', 14, 2), -1);
  EXPECT_EQ(kv::draw_frame(10, 6, 20, 6, 's', 's', 14, 2), -1);
  EXPECT_EQ(kvtest::video_bytes(*machine), before);
}

TEST_F(FrameTest, FrameAndLinesPastTheEdgeAreCutToTheScreen) {
  kvtest::fill_screen_pattern(*machine);
  const std::vector<uint8_t> before = kvtest::video_bytes(*machine);
  // Of columns 75 to 84 five fit on the screen, and of rows 22 to 27 three. The right side and the
  // bottom line are lost, so row 24 shows a plain side.
  ASSERT_EQ(kv::draw_frame(75, 22, 84, 27, 'd', 'd', 14, 2), 0);
  // From column 70 there is room for '<' and nine dashes; the rest of the twenty and the '>' fall
  // away.
  kv::draw_hline(10, 70, '<', '-', '>', 20, 14, 2);
  EXPECT_TRUE(kvtest::text_at(*machine, 75, 22, "╔════"));
  EXPECT_TRUE(kvtest::text_at(*machine, 75, 24, "║"));
  EXPECT_TRUE(kvtest::text_at(*machine, 70, 10, "<---------"));
  const std::vector<uint8_t> after = kvtest::video_bytes(*machine);
  for (int row : {11, 23}) {
    // A cell written past column 79 would land at the start of the next row. The frame runs over
    // by five cells, hence the ten bytes.
    for (int b = row * 160; b < row * 160 + 10; ++b)
      EXPECT_EQ(after[static_cast<size_t>(b)], before[static_cast<size_t>(b)]) << "row " << row << " wrapped";
  }
}

TEST_F(FrameTest, HorizontalLineIsLeftFillRight) {
  // The length counts the fill without the ends, so 5 gives seven cells, and 0 further down leaves
  // the two ends side by side.
  kv::draw_hline(7, 3, 0xC7, 0xC4, 0xB6, 5, 11, 3);
  EXPECT_TRUE(kvtest::text_at(*machine, 3, 7, "╟─────╢"));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 3, 7, 7, attr(11, 3)));
  kv::draw_hline(8, 3, '[', '-', ']', 0, 11, 3);
  EXPECT_TRUE(kvtest::text_at(*machine, 3, 8, "[]"));
}

struct ScreenCase {
  const char* name;
  int layout;
  bool border;
  // Texts expected at column 0 of rows 0, 4, 20 and 24 ("" for a blank row).
  const char* row0;
  const char* row4;
  const char* row20;
  const char* row24;
};

TEST_F(FrameTest, ScreenFrameLayoutsWithAndWithoutTheMenuBorder) {
  const std::string inner76(76, ' ');
  auto dbl = [](int n) {
    std::string s;
    // The line character takes several bytes in UTF-8, so it is appended as a string and not
    // repeated as a char.
    for (int i = 0; i < n; ++i) s += "═";
    return s;
  };
  const std::string top = " ╔" + dbl(76) + "╗";
  const std::string bottom = " ╚" + dbl(76) + "╝";
  const std::string sep = " ╠" + dbl(76) + "╣";
  const std::string line78 = " " + dbl(78);
  const std::string side = " ║" + inner76 + "║";
  // Layout 1 has a separator in row 20, layout 2 one in rows 4 and 20, and layout 4 none. Without
  // the border layout 1 draws a plain line over 78 columns, because there are no sides for its
  // ends to join.
  const ScreenCase cases[] = {
      {"lower, border", 1, true, top.c_str(), side.c_str(), sep.c_str(), bottom.c_str()},
      {"lower, no border", 1, false, "", "", line78.c_str(), ""},
      {"panel, border", 2, true, top.c_str(), sep.c_str(), sep.c_str(), bottom.c_str()},
      {"outer frame only", 4, true, top.c_str(), side.c_str(), side.c_str(), bottom.c_str()},
      {"nothing", 0, false, "", "", "", ""},
  };
  for (const auto& c : cases) {
    kvtest::fill_screen_pattern(*machine);
    kv::config().display_flags = c.border ? kv::DISPLAY_BORDER : 0;
    kv::draw_screen_frame("", c.layout, 2);
    EXPECT_TRUE(kvtest::row_reads(*machine, 0, c.row0)) << c.name;
    EXPECT_TRUE(kvtest::row_reads(*machine, 4, c.row4)) << c.name;
    EXPECT_TRUE(kvtest::row_reads(*machine, 20, c.row20)) << c.name;
    EXPECT_TRUE(kvtest::row_reads(*machine, 24, c.row24)) << c.name;
    EXPECT_TRUE(kvtest::attribute_at(*machine, 40, 10, attr(colour::SELECTION, colour::BACKGROUND)))
        << c.name << ": cleared in the selection colour";
    if (c.border) {
      EXPECT_TRUE(kvtest::attribute_at(*machine, 1, 10, attr(colour::BORDER, colour::BACKGROUND)));
    }
  }
}

TEST_F(FrameTest, PanelWithoutTheBorderIsAWindowFromRow4To20AndNoOuterFrame) {
  kv::config().display_flags = 0;
  // With no outer frame to join, the separators of rows 4 and 20 become the top and bottom of a
  // window of their own. The window spans columns 1 to 78, so its cleared columns are 0 and 79.
  kv::draw_screen_frame("", kv::SCREEN_LAYOUT_PANEL, 2);
  std::string dbl;
  for (int i = 0; i < 76; ++i) dbl += "═";
  EXPECT_TRUE(kvtest::row_reads(*machine, 4, " ╔" + dbl + "╗"));
  EXPECT_TRUE(kvtest::row_reads(*machine, 12, " ║" + std::string(76, ' ') + "║"));
  EXPECT_TRUE(kvtest::row_reads(*machine, 20, " ╚" + dbl + "╝"));
  EXPECT_TRUE(kvtest::row_reads(*machine, 0, ""));
  EXPECT_TRUE(kvtest::row_reads(*machine, 24, ""));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 0, 12, attr(colour::BORDER, colour::BACKGROUND)))
      << "the window's blank columns beside it";
}

TEST_F(FrameTest, ScreenFrameCentresTheTitleHidesTheCursorAndSetsTheBorderColour) {
  kv::config().colours.screen_border_colour = 5;
  kv::config().display_flags = kv::DISPLAY_BORDER;
  kv::draw_screen_frame("M A I N", kv::SCREEN_LAYOUT_LOWER, 2);
  // Seven characters leave 73 of 80 columns free; half of that, rounded down, is column 36.
  EXPECT_TRUE(kvtest::text_at(*machine, 36, 2, "M A I N"));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 36, 2, 7, attr(colour::TITLE, colour::BACKGROUND)));
  // The return value tells the state found, so this call is a check and not a step of the set-up.
  EXPECT_EQ(kv::hide_cursor(), -1) << "the cursor is already hidden";
  EXPECT_EQ(machine->video_ports.border, 5);
}

}  // namespace
