/*
 * Checks where a popup box is placed, how it is framed, and that closing it puts back the cells it
 * covered. Several tests fill video memory with a pattern, copy its bytes around kv::open_popup
 * and kv::close_popup, and compare the copies. The two calls are tied together by the box's
 * save_buffer: opening fills it, closing restores from it if asked and empties it, and a later
 * close finds nothing to do. The last tests call save_rect and restore_rect directly, for the
 * order of the cells, cutting at the screen edge and graphics modes.
 */
#include "toolkit/popup_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "screen_pattern.h"
#include "support/screen_assert.h"
#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::attr;
using kvtest::InputTest;
namespace colour = kvtest::colour;

using PopupTest = InputTest;

struct GeometryCase {
  const char* name;
  // rows and cols count the inside only: the box adds a frame row above and below, and a frame
  // column and a blank column on each side. A centre of -1 stands for column 39.
  int rows, cols, centre, top, shadow;
  int left, right, bottom;
  // The saved rectangle, cut to the screen.
  int saved_left, saved_right, saved_bottom;
};

// In the first case the width is 40 + 4 = 44, so left is 39 - 22 + 1 = 18, right is 61 and bottom
// is 9 + 5 + 1 = 15. A box past the right edge is moved left even when that pushes its left edge
// off the screen: the 84-column box ends at 79 and starts at -4. So box.left may be negative,
// while the saved rectangle starts at column 0.
TEST_F(PopupTest, BoxIsPlacedOnTheScreenAndItsSavedRectangleIsCutToIt) {
  const GeometryCase cases[] = {
      {"centred on 39", 5, 40, -1, 9, 0, 18, 61, 15, 18, 61, 15},
      {"60 wide at 70 moves left to column 79", 3, 60, 70, 5, 0, 16, 79, 9, 16, 79, 9},
      {"the same with a shadow stops at 78", 3, 60, 70, 5, 1, 15, 78, 9, 15, 78, 10},
      {"off the left edge moves right", 3, 20, 5, 2, 0, 0, 23, 6, 0, 23, 6},
      {"wider than the screen", 2, 80, -1, 3, 0, -4, 79, 6, 0, 79, 6},
      {"shadow row below row 24 is not saved", 3, 20, -1, 20, 1, 28, 51, 24, 28, 51, 24},
  };
  for (const auto& c : cases) {
    kv::PopupBox box;
    kv::open_popup(c.rows, c.cols, c.centre, c.top, 0, box, c.shadow);
    EXPECT_EQ(box.top, c.top) << c.name;
    EXPECT_EQ(box.bottom, c.bottom) << c.name;
    EXPECT_EQ(box.left, c.left) << c.name;
    EXPECT_EQ(box.right, c.right) << c.name;
    // ASSERT rather than EXPECT: it ends the test before an empty save_buffer is dereferenced two
    // lines down.
    ASSERT_TRUE(box.save_buffer) << c.name;
    const kv::SavedRect& s = *box.save_buffer;
    EXPECT_EQ(s.top, c.top) << c.name;
    EXPECT_EQ(s.left, c.saved_left) << c.name;
    EXPECT_EQ(s.right, c.saved_right) << c.name;
    EXPECT_EQ(s.bottom, c.saved_bottom) << c.name;
    // Both edges are inclusive, hence the + 1s: the first case holds 7 rows of 44 cells, 308 in
    // all.
    EXPECT_EQ(s.cells.size(),
              static_cast<size_t>((s.bottom - s.top + 1) * (s.right - s.left + 1)))
        << c.name;
    kv::close_popup(box, 1);
    EXPECT_FALSE(box.save_buffer) << c.name;
  }
}

TEST_F(PopupTest, BoxIsClearedAndFramedDoubleInTheGreetingColours) {
  kvtest::fill_screen_pattern(*machine);
  kv::PopupBox box;
  ASSERT_EQ(kv::open_popup(2, 10, -1, 5, 0, box, 0), 0);
  // Width 14: columns 33..46; the frame on 34..45, a blank column each side.
  ASSERT_EQ(box.left, 33);
  ASSERT_EQ(box.right, 46);
  const uint8_t a = attr(0, colour::GREETING_BACKGROUND);  // the greeting border colour is 0 here
  EXPECT_TRUE(kvtest::text_at(*machine, 33, 5, " ╔══════════╗ "));
  EXPECT_TRUE(kvtest::text_at(*machine, 33, 6, " ║          ║ "));
  EXPECT_TRUE(kvtest::text_at(*machine, 33, 7, " ║          ║ "));
  EXPECT_TRUE(kvtest::text_at(*machine, 33, 8, " ╚══════════╝ "));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 33, 6, 14, a));
  EXPECT_NE(attribute(32, 6), a) << "the cell left of the box is not touched";
  EXPECT_NE(attribute(47, 6), a) << "nor the one right of it";
  EXPECT_NE(attribute(40, 9), a) << "nor the row below it";
  kv::close_popup(box, 1);
}

// The separator is counted from the top frame row: with top 5 and separator 2 it lands on row 7.
// The tests that pass 0 get no separator.
TEST_F(PopupTest, SeparatorRowIsASingleLineJoinedToTheFrame) {
  kv::config().colours.greeting_border_colour = colour::BORDER;
  kv::PopupBox box;
  kv::open_popup(4, 10, -1, 5, 2, box, 0);
  EXPECT_TRUE(kvtest::text_at(*machine, 34, 7, "╟──────────╢"));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 34, 7, 12, attr(colour::BORDER, colour::GREETING_BACKGROUND)));
  kv::close_popup(box, 1);
}

// Each box saves what lies under it at the moment it opens, so they must be closed last first.
// Closing a before b would wipe the part of b that overlaps it, and b's own restore would then
// paint a piece of a back.
TEST_F(PopupTest, NestedBoxesClosedInReverseOrderRestoreTheScreenByteForByte) {
  kvtest::fill_screen_pattern(*machine);
  const std::vector<uint8_t> before = kvtest::video_bytes(*machine);
  // Beyond the page: nothing is written there.
  const std::vector<uint8_t> after_page = kvtest::video_bytes(*machine, kvtest::SCREEN_BYTES, 400);

  kv::PopupBox a, b, c, d;
  kv::open_popup(8, 40, -1, 4, 2, a, 1);
  kv::put_string(30, 7, 14, 3, "inside the first box");
  const std::vector<uint8_t> with_a = kvtest::video_bytes(*machine);
  kv::open_popup(5, 30, 50, 8, 0, b, 1);  // overlaps a
  const std::vector<uint8_t> with_b = kvtest::video_bytes(*machine);
  kv::open_popup(3, 20, 70, 21, 0, c, 1);  // its shadow row would be row 25
  const std::vector<uint8_t> with_c = kvtest::video_bytes(*machine);
  kv::open_popup(1, 80, -1, 0, 0, d, 0);   // wider than the screen: rows 0-2 saved whole
  // Box d is too wide for its frame to be drawn, so opening it changes nothing. This row of x
  // gives its restore something to undo, and the check below proves that the screen really
  // changed.
  kv::put_string(0, 1, 15, 4, std::string(80, 'x'));
  EXPECT_NE(kvtest::video_bytes(*machine), with_c);

  kv::close_popup(d, 1);
  EXPECT_EQ(kvtest::video_bytes(*machine), with_c);
  kv::close_popup(c, 1);
  EXPECT_EQ(kvtest::video_bytes(*machine), with_b);
  kv::close_popup(b, 1);
  EXPECT_EQ(kvtest::video_bytes(*machine), with_a);
  kv::close_popup(a, 1);
  EXPECT_EQ(kvtest::video_bytes(*machine), before);
  EXPECT_EQ(kvtest::video_bytes(*machine, kvtest::SCREEN_BYTES, 400), after_page);
}

// Here open_popup returns 1, against 0 for the box whose frame fits. The cells are still saved, so
// the caller may write into the area and must still close the box.
TEST_F(PopupTest, ABoxWiderThanTheScreenDrawsNoFrameButKeepsTheScreenBeside) {
  kvtest::fill_screen_pattern(*machine);
  const std::vector<uint8_t> before = kvtest::video_bytes(*machine);
  kv::PopupBox box;
  EXPECT_EQ(kv::open_popup(2, 80, -1, 3, 0, box, 0), 1);
  EXPECT_EQ(kvtest::video_bytes(*machine), before) << "a frame that does not fit is not drawn";
  kv::close_popup(box, 1);
  EXPECT_EQ(kvtest::video_bytes(*machine), before);
}

// The second argument of close_popup decides whether the cells are written back; the buffer is
// released either way. A second close is therefore harmless and cannot paint old cells over newer
// output.
TEST_F(PopupTest, ClosingWithoutRestoreFreesTheCellsAndLeavesTheScreen) {
  kvtest::fill_screen_pattern(*machine);
  kv::PopupBox box;
  kv::open_popup(3, 20, -1, 5, 0, box, 0);
  const std::vector<uint8_t> with_box = kvtest::video_bytes(*machine);
  kv::close_popup(box, 0);
  EXPECT_FALSE(box.save_buffer);
  EXPECT_EQ(kvtest::video_bytes(*machine), with_box);
  kv::close_popup(box, 1);  // nothing saved any more: nothing happens
  EXPECT_EQ(kvtest::video_bytes(*machine), with_box);
}

// The last argument of open_popup, 0 here, turns saving off. The 24-column box starts at column
// 28, so its frame corner stands at 29.
TEST_F(PopupTest, WithoutSavingTheBoxIsDrawnAndClosingChangesNothing) {
  kvtest::fill_screen_pattern(*machine);
  kv::PopupBox box;
  kv::open_popup(3, 20, -1, 5, 0, box, 0, 0);
  EXPECT_FALSE(box.save_buffer);
  EXPECT_TRUE(kvtest::text_at(*machine, 29, 5, "╔"));
  const std::vector<uint8_t> with_box = kvtest::video_bytes(*machine);
  kv::close_popup(box, 1);
  EXPECT_EQ(kvtest::video_bytes(*machine), with_box);
}

// Each cell is one 16-bit word with the character in the low byte and the attribute in the high
// byte: 'a' on row 3 becomes 1E61h, background 1 and foreground 14.
TEST_F(PopupTest, SavedCellsAreCharacterThenAttributeRowAfterRow) {
  kv::put_string(10, 3, 14, 1, "ab");
  kv::put_string(10, 4, 15, 2, "cd");
  std::vector<uint16_t> cells;
  ASSERT_EQ(kv::save_rect(3, 10, 4, 11, cells), 0);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], 'a' | 0x1E << 8);
  EXPECT_EQ(cells[1], 'b' | 0x1E << 8);
  EXPECT_EQ(cells[2], 'c' | 0x2F << 8);
  EXPECT_EQ(cells[3], 'd' | 0x2F << 8);
  // The area is blanked first, so the text found afterwards can only come from the restore.
  kv::clear_rect(3, 10, 4, 11, 0, 0);
  ASSERT_EQ(kv::restore_rect(3, 10, 4, 11, cells), 0);
  EXPECT_TRUE(kvtest::text_at(*machine, 10, 3, "ab"));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 11, 4, 0x2F));
}

TEST_F(PopupTest, RectanglesOffTheScreenAreCutAndAShortBufferRestoresOnlyWhatItHolds) {
  kvtest::fill_screen_pattern(*machine);
  const std::vector<uint8_t> before = kvtest::video_bytes(*machine);
  std::vector<uint16_t> cells;
  ASSERT_EQ(kv::save_rect(23, 75, 27, 84, cells), 0);
  EXPECT_EQ(cells.size(), 2u * 5u) << "rows 23-24, columns 75-79";
  kv::clear_screen(0, 0);
  // The same uncut rectangle is passed as for saving; restore_rect has to cut it the same way, or
  // cells and positions would no longer match. Three cells fill columns 75 to 77 of row 23, so 78
  // stays blank.
  kv::restore_rect(23, 75, 27, 84, std::span<const uint16_t>(cells).first(3));
  EXPECT_EQ(pc::screen_char(*machine, 77, 23), before[(23 * 80 + 77) * 2]);
  EXPECT_EQ(pc::screen_char(*machine, 78, 23), ' ') << "beyond the buffer nothing is written";
  EXPECT_EQ(pc::screen_char(*machine, 0, 24), ' ') << "and nothing wraps to the next row";
}

// Saving and restoring refuse with -1 in modes 4, 5 and 6. open_popup then leaves save_buffer
// empty, and the close that follows has nothing to restore.
TEST_F(PopupTest, GraphicsModesCopyNothingAndTheBoxStaysAfterClosing) {
  for (int mode : {4, 5, 6}) {
    kv::set_bda_byte(kv::BDA_VIDEO_MODE, mode);
    std::vector<uint16_t> cells{1, 2};
    EXPECT_EQ(kv::save_rect(0, 0, 1, 1, cells), -1) << mode;
    EXPECT_EQ(cells.size(), 2u) << "the buffer is left alone";
    EXPECT_EQ(kv::restore_rect(0, 0, 1, 1, cells), -1) << mode;
    kv::PopupBox box;
    kv::open_popup(2, 10, -1, 5, 0, box, 0);
    EXPECT_FALSE(box.save_buffer) << mode;
    kv::close_popup(box, 1);
  }
}

}  // namespace
