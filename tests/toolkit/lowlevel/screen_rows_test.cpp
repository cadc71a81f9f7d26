/*
 * Copies screen cells to a buffer and back, and recolours rectangles, on emulated colour and
 * monochrome adapters. Counts are in cells of two bytes, while offsets are in bytes from the start
 * of the screen. The tests draw a known pattern or fill, run the routine and then compare video
 * memory, including the cells behind row 24. The copy routines return the number of cells copied,
 * and the recolouring returns 0 or -1.
 */
#include "toolkit/lowlevel/screen_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/bios_data.h"
#include "screen_fixture.h"

namespace {

using kvtest::ScreenTest;

// Every cell different, so a copy to the wrong place shows.
void draw_pattern(pc::Machine& m, uint16_t segment) {
  // The low byte, the character, is the cell number and the high byte, the attribute, is seven
  // times that number, both cut to 8 bits. Cell 81 holds 0x51 and 567 - 512 = 55 = 0x37, so its
  // word is 0x3751.
  uint32_t base = pc::linear_address(pc::make_far(segment, 0));
  for (uint32_t i = 0; i < 2000; ++i)
    m.memory.write16(base + i * 2, static_cast<uint16_t>(((i * 7) & 0xFF) << 8 | (i & 0xFF)));
}

struct CopyCase {
  const char* name;
  pc::Adapter adapter;
  uint16_t segment;
  bool snow_free;  // the copy waits for retraces
};

// Saving the screen and restoring it over other contents brings it back,
// whether the copy is plain or waits for the retrace (a CGA in a text mode
// copies in vertical-retrace blocks and horizontal-retrace bytes).
TEST_F(ScreenTest, SavedRowsComeBackWhole) {
  const CopyCase cases[] = {
      {"VGA: plain copy", pc::Adapter::VGAColour, 0xB800, false},
      {"CGA: inside retraces", pc::Adapter::CGA, 0xB800, true},
      {"MDA: plain copy from B000h", pc::Adapter::MDA, 0xB000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_screen(c.adapter);
    draw_pattern(*machine, c.segment);
    const std::vector<uint8_t> before = video_bytes(c.segment, 0, 4000);
    std::vector<uint16_t> buffer(2000);
    // Cleared just before the save, so that the count covers the reads made by the copy and not
    // those from starting the screen.
    machine->video_ports.status_reads = 0;
    EXPECT_EQ(kv::save_screen_rows(2000, 0, buffer), 2000);
    EXPECT_EQ(machine->video_ports.status_reads > 0, c.snow_free);
    // Checks the buffer itself, not only the round trip: a word has the character low and the
    // attribute high, as in video memory.
    EXPECT_EQ(buffer[81], static_cast<uint16_t>(((81 * 7) & 0xFF) << 8 | 81));
    // Overwrites the pattern, or the final comparison would hold even if the restore wrote
    // nothing.
    fill_video(c.segment, 0, 2000, 0x0720);
    EXPECT_EQ(kv::restore_screen_rows(2000, 0, buffer), 2000);
    EXPECT_EQ(video_bytes(c.segment, 0, 4000), before);
  }
}

TEST_F(ScreenTest, SavedRowsStartAtTheByteOffset) {
  start_screen(pc::Adapter::CGA);
  draw_pattern(*machine, 0xB800);
  std::vector<uint16_t> row(80);
  // A row is 160 bytes, so offset 1600 is row 10, whose first cell has number 800.
  EXPECT_EQ(kv::save_screen_rows(80, 10 * 160, row), 80);
  EXPECT_EQ(row[0], static_cast<uint16_t>(((800 * 7) & 0xFF) << 8 | (800 & 0xFF)));
  fill_video(0xB800, 0, 2000, 0x0720);
  // The buffer does not remember where it came from: the offset of this call alone decides, so row
  // 10 moves to row 5.
  EXPECT_EQ(kv::restore_screen_rows(80, 5 * 160, row), 80);
  EXPECT_EQ(pc::screen_char(*machine, 0, 5), 800 & 0xFF);
  EXPECT_EQ(pc::screen_char(*machine, 0, 10), ' ');
}

struct ClipCase {
  int count, offset;
  size_t buffer_words;
  int copied;
};

// A copy stays on the screen's 2000 cells and inside the buffer.
TEST_F(ScreenTest, RowCopiesAreClippedToTheScreenAndTheBuffer) {
  const ClipCase cases[] = {
      {3000, 0, 4000, 2000}, {100, 3900, 4000, 50}, {100, 0, 60, 60}, {10, 4000, 100, 0},
      {10, -2, 100, 0},      {0, 0, 100, 0},        {-5, 0, 100, 0},
  };
  kv::init_screen();
  fill_video(0xB800, 4000, 48, 0xABCD);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << " offset " << c.offset
                                      << " buffer " << c.buffer_words);
    std::vector<uint16_t> buffer(c.buffer_words, 0x0758);
    EXPECT_EQ(kv::save_screen_rows(c.count, c.offset, buffer), c.copied);
    EXPECT_EQ(kv::restore_screen_rows(c.count, c.offset, buffer), c.copied);
  }
  // Looked at once after all the cases, since no copy may ever reach these 48 cells.
  std::vector<uint8_t> tail = video_bytes(0xB800, 4000, 96);
  for (size_t i = 0; i < tail.size(); i += 2) ASSERT_EQ(tail[i], 0xCD) << "byte " << 4000 + i;
}

struct AttributeRefusal {
  int top, left, bottom, right;
};

// Besides starts off the screen, it refuses reversed edges and sizes larger than the screen:
// columns 0..80 are 81 wide and rows 0..25 are 26 high.
TEST_F(ScreenTest, RectAttributeRefusesRectanglesThatDoNotStartOnTheScreen) {
  const AttributeRefusal cases[] = {
      {0, -1, 0, 5}, {0, 80, 0, 80}, {-1, 0, 0, 5}, {25, 0, 25, 5},
      {0, 10, 0, 9}, {5, 0, 4, 5},   {0, 0, 0, 80}, {0, 0, 25, 5},
  };
  kv::init_screen();
  fill_video(0xB800, 0, 2000, 0x0741);
  for (const auto& c : cases) {
    EXPECT_EQ(kv::set_rect_attribute(c.top, c.left, c.bottom, c.right, 15, 1), -1)
        << c.top << "," << c.left << " .. " << c.bottom << "," << c.right;
  }
  EXPECT_EQ(attribute_at(0, 0), 0x07);
}

TEST_F(ScreenTest, RectAttributeChangesOnlyAttributesAndStaysOnTheScreen) {
  kv::init_screen();
  fill_video(0xB800, 0, 2048, 0x0741);
  // Valid by its start, width and height, but reaching past column 79 and
  // row 24.
  EXPECT_EQ(kv::set_rect_attribute(20, 70, 30, 85, 16 + 15, 4), 0);
  EXPECT_EQ(attribute_at(70, 20), 0xCF) << "a foreground of 16..31 blinks";
  EXPECT_EQ(attribute_at(79, 24), 0xCF);
  // Columns 80..85 of row 20 would be columns 0..5 of row 21 in memory, so clipping has to happen
  // for each row.
  EXPECT_EQ(attribute_at(0, 21), 0x07) << "no wrap onto the next row";
  EXPECT_EQ(attribute_at(69, 20), 0x07);
  EXPECT_EQ(text_at(70, 20, 10), "AAAAAAAAAA");
  // Byte 4001 is the attribute of cell 2000, the first one behind the screen.
  EXPECT_EQ(video_bytes(0xB800, 4001, 1)[0], 0x07) << "nothing behind row 24";
}

TEST_F(ScreenTest, RectAttributeUsesTheMonochromeSegment) {
  start_screen(pc::Adapter::MDA);
  fill_video(0xB000, 0, 2000, 0x0741);
  // Equal edges make a rectangle of one cell, and foreground 0 on background 7 gives 0x70.
  EXPECT_EQ(kv::set_rect_attribute(0, 0, 0, 0, 0, 7), 0);
  EXPECT_EQ(attribute_at(0, 0), 0x70);
}

}  // namespace
