/*
 * Draws text, fills, clears and scrolls on an emulated 80x25 screen and reads the outcome back
 * from video memory. Two flags in the shared video state choose whether cells are written
 * directly, in step with the retrace, or through the BIOS, and much of the code checks that this
 * choice does not alter the picture. Loops over the paths call SetUp again before choosing one, so
 * that each path starts from the fixture's initial state. Marker cells laid down beforehand show
 * whether a routine wrote outside its area.
 */
#include "toolkit/lowlevel/screen_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios_data.h"
#include "screen_fixture.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"

namespace {

using kvtest::ScreenTest;

// The values 0..2 also index the array of saved screens, with Direct as the one the others are
// compared with. A further path needs a larger array and an entry in kAllPaths.
enum class Path { Direct, Retrace, Bios };

const char* path_name(Path p) {
  switch (p) {
    case Path::Direct: return "direct";
    case Path::Retrace: return "retrace";
    case Path::Bios: return "BIOS";
  }
  return "?";
}

constexpr Path kAllPaths[] = {Path::Direct, Path::Retrace, Path::Bios};

// Character 0xCD with attribute 0xAB, a pair that no drawing in these tests produces, so an
// overwritten marker cell stands out.
constexpr uint16_t kMarker = 0xABCD;

class ScreenOutputTest : public ScreenTest {
 protected:
  // The base SetUp resets the video state, so init_screen has to come after it.
  void SetUp() override {
    ScreenTest::SetUp();
    kv::init_screen();
  }
  // Sets both flags on each call, so nothing remains of the path chosen before; with both at 0 the
  // output is direct. Call it after SetUp, which resets the state that holds the flags.
  void use_path(Path p) {
    video().snow_writes = p == Path::Retrace ? 1 : 0;
    video().use_bios = p == Path::Bios ? 1 : 0;
  }
  // The 80x25 cells of the first page.
  std::vector<uint8_t> first_page() { return video_bytes(0xB800, 0, 4000); }
  // Low byte first, as write16 stores a word: two words give CD AB CD AB.
  static std::vector<uint8_t> marker_bytes(int words) {
    std::vector<uint8_t> v;
    for (int i = 0; i < words; ++i) {
      v.push_back(kMarker & 0xFF);
      v.push_back(kMarker >> 8);
    }
    return v;
  }
  void set_cursor(int x, int y) { kv::set_cursor_position_on_page(x, y, 0); }
};

// The same drawing on each of the three paths leaves the same screen.
TEST_F(ScreenOutputTest, ThreePathsDrawTheSameScreen) {
  std::vector<uint8_t> screens[3];
  for (Path p : kAllPaths) {
    SetUp();
    use_path(p);
    kv::clear_screen(7, 1);
    kv::put_string(3, 2, 14, 1, "Main Menu");
    kv::put_string(-1, 4, 15, 4, "centred");
    // Sixteen characters from column 76: four fit on row 6 and twelve go on at the start of row 7.
    kv::put_string(76, 6, 2, 0, "wraps onto row 7");
    kv::put_formatted(0, 10, 7, 0, "%-5s|%03d", "ab", 7);
    kv::fill_rect(10, 12, 30, 15, 0, 7, 0xB0);
    // Takes top, left, bottom, right, unlike fill_rect above it, so this blanks rows 13..14,
    // columns 12..20, inside the filled block.
    kv::clear_rect(13, 12, 14, 20, 3, 0);
    set_cursor(5, 18);
    kv::put_text_at_cursor(7, 0, "at the cursor");
    kv::put_string(75, 24, 7, 0, "end of the page");
    screens[static_cast<int>(p)] = first_page();
  }
  // The screen read here is the one left by the last path, BIOS. The comparisons at the end carry
  // these results over to the other two.
  EXPECT_EQ(text_at(3, 2, 9), "Main Menu");
  // The background is the high half of the attribute and the foreground the low half: 1 and 14
  // give 0x1E.
  EXPECT_EQ(attribute_at(3, 2), 0x1E);
  EXPECT_EQ(text_at(76, 6, 4) + text_at(0, 7, 12), "wraps onto row 7");
  EXPECT_EQ(text_at(0, 10, 9), "ab   |007");
  EXPECT_EQ(text_at(10, 12, 3), "\xB0\xB0\xB0");
  EXPECT_EQ(attribute_at(10, 12), 0x70);
  EXPECT_EQ(text_at(12, 13, 10), "         \xB0");
  EXPECT_EQ(text_at(5, 18, 13), "at the cursor");
  EXPECT_EQ(screens[1], screens[0]) << "retrace path";
  EXPECT_EQ(screens[2], screens[0]) << "BIOS path";
}

// Text that runs past the last cell is cut there, and nothing behind the
// 80x25 cells of the page changes, on every path.
TEST_F(ScreenOutputTest, OutputStopsAtTheEndOfThePage) {
  for (Path p : kAllPaths) {
    SCOPED_TRACE(path_name(p));
    SetUp();
    use_path(p);
    // 2048 words from byte 4000 reach to byte 8095. Row 30 would start at byte 30 * 160 = 4800, so
    // text written there without a check would hit the markers.
    fill_video(0xB800, 4000, 2048, kMarker);
    kv::put_string(75, 24, 7, 0, "0123456789");
    EXPECT_EQ(text_at(75, 24, 5), "01234");
    kv::fill_rect(70, 23, 79, 30, 7, 0, 'x');
    EXPECT_EQ(text_at(70, 24, 10), "xxxxxxxxxx");
    kv::put_string(10, 30, 7, 0, "far below");
    // Only 10 of the 3000 letters fit between column 70 and the end of row 24.
    kv::put_string(70, 24, 7, 0, std::string(3000, 'y'));
    EXPECT_EQ(video_bytes(0xB800, 4000, 4096), marker_bytes(2048));
  }
}

TEST_F(ScreenOutputTest, CellsBeforeThePageAreDropped) {
  fill_video(0xB800, 0x7000, 0x800, kMarker);  // the top of the segment, where -1 would wrap
  // The first three letters fall on cells -3..-1 and are dropped, while the rest keep their
  // places, so "d" stands at column 0.
  kv::put_string(-3, 0, 7, 0, "abcdef");
  EXPECT_EQ(text_at(0, 0, 3), "def");
  // Column 5 of row -1 is cell -75; the text ends before cell 0, so none of it may appear.
  kv::put_string(5, -1, 7, 0, "gone");
  EXPECT_EQ(video_bytes(0xB800, 0x7000, 0x1000), marker_bytes(0x800));
}

// A column of -1 asks for centring: ten characters on 80 columns start at (80 - 10) / 2 = 35.
TEST_F(ScreenOutputTest, CentringOnTheScreenWidth) {
  fill_video(0xB800, 0, 2000, 0x0720);
  kv::put_string(-1, 3, 7, 0, "0123456789");
  EXPECT_EQ(text_at(35, 3, 10), "0123456789");
  EXPECT_EQ(text_at(34, 3, 1), " ");
  // Longer than a row: from column 0, cut at the row's end.
  const std::string long_text = std::string(80, 'L') + "NEXTROW";
  // 87 characters would give a negative start, so column 0 is used. Centred text is cut at the
  // row's end, whereas text with a given column wraps onto the next row.
  kv::put_string(-1, 5, 7, 0, long_text);
  EXPECT_EQ(pc::screen_row(*machine, 5), std::string(80, 'L'));
  EXPECT_EQ(pc::screen_row(*machine, 6), std::string(80, ' '));
}

TEST_F(ScreenOutputTest, EmptyTextWritesNothingAndTextEndsAtItsNul) {
  fill_video(0xB800, 0, 2000, 0x0720);
  kv::put_string(0, 0, 15, 1, "");
  EXPECT_EQ(attribute_at(0, 0), 0x07);
  // The explicit length of 5 keeps the zero and "cd" in the view; built from the literal alone,
  // the view would already end at "ab" and the check would prove nothing.
  kv::put_string(0, 1, 7, 0, std::string_view("ab\0cd", 5));
  EXPECT_EQ(text_at(0, 1, 4), "ab  ");
}

TEST_F(ScreenOutputTest, FormattedTextIsCutAt265Characters) {
  fill_video(0xB800, 0, 2000, 0x0720);
  const std::string long_text(400, 'f');
  kv::put_formatted(0, 0, 7, 0, "%s", long_text.c_str());
  // 265 characters: rows 0..2 and 25 cells of row 3.
  EXPECT_EQ(pc::screen_row(*machine, 2), std::string(80, 'f'));
  // 3 * 80 + 25 = 265. The 26th cell is read as well, to show that the text ends exactly there.
  EXPECT_EQ(text_at(0, 3, 26), std::string(25, 'f') + " ");
}

struct CursorCase {
  Path path;
  int x, y;  // where the cursor ends after writing "hello" at (10, 4)
};

// The BIOS path leaves the cursor behind the text, at column 10 + 5 = 15, while the other two
// write to video memory and leave it at (1, 1).
TEST_F(ScreenOutputTest, OnlyTheBiosPathMovesTheCursor) {
  const CursorCase cases[] = {{Path::Direct, 1, 1}, {Path::Retrace, 1, 1}, {Path::Bios, 15, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(path_name(c.path));
    SetUp();
    use_path(c.path);
    set_cursor(1, 1);
    kv::put_string(10, 4, 7, 0, "hello");
    int x = -1, y = -1;
    cursor(x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST_F(ScreenOutputTest, StringAtCursorPutsTheCursorBehindIt) {
  for (Path p : kAllPaths) {
    SCOPED_TRACE(path_name(p));
    SetUp();
    use_path(p);
    set_cursor(77, 2);
    // Column 77 plus five characters is 82, which is column 2 of the next row. The cursor must
    // follow the wrap on all three paths, even those where plain output leaves it alone.
    kv::put_string_at_cursor("abcde", 0, 7, 0);
    EXPECT_EQ(text_at(77, 2, 3) + text_at(0, 3, 2), "abcde");
    int x = -1, y = -1;
    cursor(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
  }
}

TEST_F(ScreenOutputTest, StringAtCursorShowsTheMouseAgainAfterHidingIt) {
  machine->set_mouse_present(true);
  pc::Registers r;
  r.ax = 1;  // show the pointer
  machine->interrupt(0x33, r);
  ASSERT_TRUE(machine->mouse.visible());
  set_cursor(0, 0);
  kv::put_string_at_cursor("x", 1, 7, 0);
  EXPECT_TRUE(machine->mouse.visible());
  // The mouse driver counts: a hide lowers the count, a show raises it, and the pointer is visible
  // at 0. A hide without its matching show would leave the count negative.
  EXPECT_EQ(machine->mouse.visibility(), 0);
}

// On the direct path exactly the displayed page changes; the others go
// through the BIOS scroll and keep bright backgrounds.
TEST_F(ScreenOutputTest, ClearScreenChangesExactlyOnePage) {
  fill_video(0xB800, 0, 0x4000, kMarker);
  kv::clear_screen(7, 1);
  // A page takes 4096 bytes, 96 more than its 80x25 cells, and the direct clear covers those too.
  // The other 0x7000 bytes of the 32 KB must keep the marker.
  const std::vector<uint8_t> page = video_bytes(0xB800, 0, 4096);
  for (size_t i = 0; i < page.size(); i += 2) {
    ASSERT_EQ(page[i], ' ') << "byte " << i;
    ASSERT_EQ(page[i + 1], 0x17) << "byte " << i;
  }
  EXPECT_EQ(video_bytes(0xB800, 4096, 0x7000), marker_bytes(0x3800));

  kv::select_display_page(1);
  kv::clear_screen(0, 7);
  EXPECT_EQ(pc::screen_attribute(*machine, 0, 0), 0x70) << "the displayed page";
  EXPECT_EQ(video_bytes(0xB800, 0, 2)[1], 0x17) << "page 0 untouched";
}

TEST_F(ScreenOutputTest, ClearScreenThroughTheBiosKeepsBrightBackgrounds) {
  for (Path p : {Path::Retrace, Path::Bios}) {
    SCOPED_TRACE(path_name(p));
    SetUp();
    use_path(p);
    // With blinking off, the top attribute bit selects a bright background: 9 and 15 give 0x9F. If
    // the clear turned blinking on again, the same cells would blink on a dark background.
    kv::set_blink(0);
    fill_video(0xB800, 0, 2000, kMarker);
    kv::clear_screen(15, 9);
    EXPECT_EQ(pc::screen_row(*machine, 24), std::string(80, ' '));
    EXPECT_EQ(attribute_at(79, 24), 0x9F);
    EXPECT_FALSE(machine->blink_enabled());
  }
}

TEST_F(ScreenOutputTest, ClearRectTakesItsEdgesInTheOtherOrder) {
  fill_video(0xB800, 0, 2000, 0x0741);
  EXPECT_EQ(kv::clear_rect(2, 5, 3, 8, 7, 0), 0);  // rows 2..3, columns 5..8
  // Columns 4 and 9 keep their "A", which shows that both edges, 5 and 8, belong to the cleared
  // part.
  EXPECT_EQ(text_at(4, 2, 6), "A    A");
  EXPECT_EQ(text_at(4, 3, 6), "A    A");
  EXPECT_EQ(text_at(4, 4, 6), "AAAAAA");
}

// The numbers stand in the order in which scroll_rect takes them, apart from the colours between
// `lines` and `top`.
struct ScrollRefusal {
  const char* what;
  int lines, top, left, bottom, right;
};

// Columns 80 and 25 rows are the first values off the screen, and a rectangle of rows 0..5 has six
// rows, so seven lines are too many. A refusal returns -1 and must leave the page as it was.
TEST_F(ScreenOutputTest, ScrollRefusesRectanglesOffTheScreenAndBadLineCounts) {
  const ScrollRefusal cases[] = {
      {"right left of left", 1, 0, 10, 5, 9},
      {"bottom above top", 1, 5, 0, 4, 10},
      {"negative top", 1, -1, 0, 5, 10},
      {"negative left", 1, 0, -1, 5, 10},
      {"right at the width", 1, 0, 0, 5, 80},
      {"bottom at the height", 1, 0, 0, 25, 10},
      {"negative lines", -1, 0, 0, 5, 10},
      {"more lines than rows", 7, 0, 0, 5, 10},
      {"one row, two lines", 2, 3, 0, 3, 10},
  };
  fill_video(0xB800, 0, 2000, 0x0741);
  const std::vector<uint8_t> before = first_page();
  for (const auto& c : cases) {
    EXPECT_EQ(kv::scroll_rect(c.lines, 7, 0, c.top, c.left, c.bottom, c.right, 0), -1) << c.what;
  }
  EXPECT_EQ(first_page(), before);
}

TEST_F(ScreenOutputTest, ScrollMovesRowsAndClearsWithAsManyLinesAsRows) {
  // Row n starts with the n-th letter from "a", so the first cell of a row tells where its text
  // came from.
  for (int row = 0; row < 25; ++row)
    kv::put_string(0, row, 7, 0, std::string(1, static_cast<char>('a' + row)) + "-row");
  // The final 0 scrolls up: row 2 takes the "d" of row 3, and the freed row 5 is blanked in the
  // given colours.
  EXPECT_EQ(kv::scroll_rect(1, 7, 1, 2, 0, 5, 9, 0), 0);
  EXPECT_EQ(text_at(0, 2, 1), "d");
  EXPECT_EQ(text_at(0, 4, 1), "f");
  EXPECT_EQ(text_at(0, 5, 5), "     ");
  EXPECT_EQ(attribute_at(0, 5), 0x17);
  EXPECT_EQ(text_at(0, 6, 1), "g") << "rows below the rectangle stay";

  // The final 1 scrolls down, so the blank row appears at the top and the "k" of row 10 moves to
  // row 11.
  EXPECT_EQ(kv::scroll_rect(1, 7, 0, 10, 0, 12, 9, 1), 0);  // down
  EXPECT_EQ(text_at(0, 10, 1), " ");
  EXPECT_EQ(text_at(0, 11, 1), "k");

  EXPECT_EQ(kv::scroll_rect(4, 7, 0, 14, 0, 17, 9, 0), 0);  // lines = height
  for (int row = 14; row <= 17; ++row) EXPECT_EQ(text_at(0, row, 5), "     ") << row;
  EXPECT_EQ(text_at(0, 18, 1), "s");

  EXPECT_EQ(kv::scroll_rect(1, 7, 0, 20, 0, 20, 9, 0), 0) << "one row, one line";
  EXPECT_EQ(text_at(0, 20, 1), " ");
}

TEST_F(ScreenOutputTest, ScrollFillsWithABlinkingForegroundFrom16) {
  // A foreground of 16 or more means the colour less 16 with the blink bit set: 14 on 1 is 0x1E,
  // and with 0x80 it becomes 0x9E.
  EXPECT_EQ(kv::scroll_rect(1, 16 + 14, 1, 0, 0, 1, 9, 0), 0);
  EXPECT_EQ(attribute_at(0, 1), 0x9E);
}

TEST_F(ScreenOutputTest, ScrollOptionEndsWithBrightBackgrounds) {
  kv::config().display_options = kv::DISPLAY_OPTION_SCROLL;
  // Blinking is turned on first, so that finding it off afterwards can only come from the scroll
  // with this option set.
  kv::set_blink(1);
  EXPECT_EQ(kv::scroll_rect(1, 7, 0, 0, 0, 3, 9, 0), 0);
  EXPECT_FALSE(machine->blink_enabled());
}

TEST_F(ScreenOutputTest, FillRectWithEdgesIncluded) {
  fill_video(0xB800, 0, 2000, 0x0720);
  kv::fill_rect(3, 1, 5, 2, 15, 4, '#');
  EXPECT_EQ(text_at(2, 0, 5), "     ");
  EXPECT_EQ(text_at(2, 1, 5), " ### ");
  EXPECT_EQ(text_at(2, 2, 5), " ### ");
  EXPECT_EQ(text_at(2, 3, 5), "     ");
  EXPECT_EQ(attribute_at(5, 2), 0x4F);
  kv::fill_rect(6, 1, 5, 2, 15, 4, '!');  // right left of left: nothing
  EXPECT_EQ(text_at(5, 1, 2), "# ");
}

// Without a colour adapter the status port never changes; the retrace
// path must not hang there and still writes.
TEST_F(ScreenOutputTest, RetracePathEndsOnAMachineWithoutAColourStatusPort) {
  start_screen(pc::Adapter::MDA);
  // Has to follow start_screen, which resets the video state and would drop the flag. The 132
  // letters are the most this path writes in one call.
  video().snow_writes = 1;
  kv::put_string(0, 0, 7, 0, std::string(132, 'm'));
  EXPECT_EQ(pc::screen_row(*machine, 0), std::string(80, 'm'));
  EXPECT_EQ(text_at(0, 1, 52), std::string(52, 'm'));
}

// 132 cells are one full row and 52 of the next; the 53rd must still be blank.
TEST_F(ScreenOutputTest, RetraceAndBiosPathsWriteAtMost132Cells) {
  for (Path p : {Path::Retrace, Path::Bios}) {
    SCOPED_TRACE(path_name(p));
    SetUp();
    use_path(p);
    fill_video(0xB800, 0, 2000, 0x0720);
    kv::put_string(0, 0, 7, 0, std::string(200, 'c'));
    EXPECT_EQ(text_at(0, 1, 53), std::string(52, 'c') + " ");
  }
}

}  // namespace
