/*
 * Checks the cursor's shape, its visibility, its position and the characters written at it. The
 * fixture starts the screen first, because hiding and showing rely on the shape recorded at
 * start-up. Tests compare the toolkit's video state with what the emulated hardware shows, and
 * some set fields of that state directly to choose a path, such as use_bios for output through the
 * BIOS.
 */
#include "toolkit/lowlevel/cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_data.h"
#include "screen_fixture.h"
#include "toolkit/lowlevel/video_mode.h"

namespace {

using kvtest::ScreenTest;

class CursorTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    kv::init_screen();  // start-up shape: lines 6 to 7
  }
  int shape() { return machine->cursor_start_line() * 256 + machine->cursor_end_line(); }
  void position(int& x, int& y) { kv::get_cursor_position(x, y); }
};

// The hide/show state machine: a second hide is refused and keeps the
// shape from before the first; a show brings that shape back.
TEST_F(CursorTest, HidingTwiceKeepsTheShapeFromBeforeTheFirstHide) {
  kv::set_cursor_lines(2, 5);
  EXPECT_EQ(kv::hide_cursor(), 0);
  EXPECT_FALSE(machine->cursor_visible());
  EXPECT_EQ(shape(), 0x2100);
  EXPECT_EQ(video().saved_cursor_lines, 0);
  EXPECT_EQ(kv::hide_cursor(), -1);
  // The refused hide must not store the invisible shape here, or the later show would bring back a
  // hidden cursor.
  EXPECT_EQ(video().hidden_cursor_lines, 0x0205);
  EXPECT_EQ(kv::show_cursor(), 0);
  EXPECT_TRUE(machine->cursor_visible());
  EXPECT_EQ(shape(), 0x0205);
  EXPECT_EQ(video().saved_cursor_lines, 0x0205);
}

TEST_F(CursorTest, ShowingANeverHiddenCursorSetsTheStartUpShape) {
  // Differs from the start-up shape, so the result shows that an earlier shape counts only after a
  // hide.
  kv::set_cursor_lines(1, 3);
  EXPECT_EQ(kv::set_cursor_visible(1), 0);
  EXPECT_EQ(shape(), 0x0607);
}

TEST_F(CursorTest, HidingBeforeStartUpIsRefused) {
  // Undoes the init_screen() of SetUp, so no shape is on record.
  kv::reset_video_state();
  EXPECT_EQ(kv::hide_cursor(), -1);
  EXPECT_TRUE(machine->cursor_visible());
}

struct BlockCase {
  int startup_end;
  int shape;
};

// A block from line 0 to the line above the start-up end line; where that
// would be line 0 (which reads as "hidden") the whole character cell.
TEST_F(CursorTest, BlockCursorIsNeverHidden) {
  const BlockCase cases[] = {{7, 0x0006}, {13, 0x000C}, {2, 0x0001}, {1, 0x000F}, {0, 0x000F}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "start-up end line " << c.startup_end);
    video().startup_cursor_end = c.startup_end;
    kv::set_block_cursor();
    EXPECT_EQ(shape(), c.shape);
    EXPECT_TRUE(machine->cursor_visible());
  }
}

struct MoveCase {
  int x, y;
  bool right;
  int to_x, to_y;
};

TEST_F(CursorTest, MovesWrapAtTheRowAndScreenEdges) {
  // On 80 by 25 cells, (79,24) is the last one: a step right leads to (0,0), and a step left from
  // there leads back.
  const MoveCase cases[] = {
      {79, 24, true, 0, 0},  {0, 0, false, 79, 24}, {79, 3, true, 0, 4},
      {0, 3, false, 79, 2},  {10, 3, true, 11, 3},  {10, 3, false, 9, 3},
  };
  for (const auto& c : cases) {
    kv::set_cursor_position(c.x, c.y);
    if (c.right) {
      kv::move_cursor_right();
    } else {
      kv::move_cursor_left();
    }
    int x = -1, y = -1;
    position(x, y);
    EXPECT_EQ(x, c.to_x) << c.x << "," << c.y << (c.right ? " right" : " left");
    EXPECT_EQ(y, c.to_y) << c.x << "," << c.y << (c.right ? " right" : " left");
  }
}

TEST_F(CursorTest, PositionGoesToTheWritePageUnlessOutputUsesTheBios) {
  // Page 1 is only written to while page 0 stays on display, so the two pages have separate
  // cursors.
  kv::select_write_page(1);
  kv::set_cursor_position(5, 6);
  int x = -1, y = -1;
  kv::get_cursor_position_on_page(x, y, 1);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  position(x, y);
  EXPECT_EQ(x, 0) << "the displayed page's cursor stays";

  // With BIOS output the same call moves the cursor of the displayed page, which the plain read
  // then finds.
  video().use_bios = 1;
  kv::set_cursor_position(7, 8);
  position(x, y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
}

// With 43 rows the EGA BIOS's cursor emulation would rescale the lines:
// it is off while the shape is set, and the information byte is as before
// afterwards.
TEST_F(CursorTest, EgaWithOtherThan25RowsSetsTheShapeWithoutEmulation) {
  start_screen(pc::Adapter::EGAColour);
  // The BIOS stores the number of rows less one, so 42 means 43 rows; selecting the mode
  // afterwards brings the new number into the video state.
  machine->memory.write8(pc::bda::kRowsMinusOne, 42);
  kv::select_video_mode(-1);
  ASSERT_EQ(video().rows, 43);
  const uint8_t info = machine->memory.read8(pc::bda::kEgaInfo);

  std::vector<uint8_t> seen;
  pc::Machine* m = machine;
  // Notes the information byte at the moment the set-shape function (AH = 01h) is called, then
  // hands the call to the default handler, so the shape is really set.
  pc::FarPtr hook = machine->register_host_handler([m, &seen](pc::Registers& r) {
    if (r.ah() == 0x01) seen.push_back(m->memory.read8(pc::bda::kEgaInfo));
    m->invoke(m->default_vector(0x10), 0x10, r);
  });
  machine->set_vector(0x10, hook);
  kv::set_cursor_lines(4, 7);
  // Takes the hook out before the checks, as it writes to the local vector.
  machine->set_vector(0x10, machine->default_vector(0x10));

  ASSERT_EQ(seen.size(), 1u);
  // Bit 0 switches the emulation off; the next check finds the byte as it was before.
  EXPECT_EQ(seen[0], info | 0x01);
  EXPECT_EQ(machine->memory.read8(pc::bda::kEgaInfo), info);
  EXPECT_EQ(shape(), 0x0407);
}

TEST_F(CursorTest, CharsAtCursorEndOnTheLastCellOnlyOnTheBiosPath) {
  // 2000 cells are the whole 80x25 page, filled with blanks, so the cells on both sides of the
  // written text are known.
  fill_video(0xB800, 0, 2000, 0x0720);
  kv::set_cursor_position(10, 2);
  kv::put_chars_at_cursor(4, '-', 0, 7, 0);
  EXPECT_EQ(text_at(9, 2, 6), " ---- ");
  int x = -1, y = -1;
  position(x, y);
  // Writing straight to video memory leaves the cursor where it was.
  EXPECT_EQ(x, 10);

  video().use_bios = 1;
  kv::set_cursor_position(10, 3);
  kv::put_chars_at_cursor(4, '=', 0, 7, 0);
  EXPECT_EQ(text_at(10, 3, 4), "====");
  position(x, y);
  // Four characters from column 10 end on 13; the cursor stays on the last one and does not step
  // past it to 14.
  EXPECT_EQ(x, 13);
  EXPECT_EQ(y, 3);

  kv::put_chars_at_cursor(0, '!', 0, 7, 0);
  kv::put_chars_at_cursor(-3, '!', 0, 7, 0);
  position(x, y);
  EXPECT_EQ(x, 13) << "nothing written, nothing moved";
  // Column 13 still holds the last "=", so neither the zero nor the negative count wrote a
  // character.
  EXPECT_EQ(text_at(13, 3, 2), "= ");
}

}  // namespace
