/*
 * Checks the thin routines under the shell against an emulated PC: cursor shape, mouse, screen
 * clearing and far memory, plus three string helpers that need no machine. The fixture builds the
 * machine and then the toolkit's video state, which the screen and cursor routines share. A
 * typical test calls a kv routine and reads the result from the machine itself, so a wrong value
 * cannot hide behind the toolkit's own records. The string tests run through tables of cases
 * instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/headless_console.h"
#include "shell/cursor_shape.h"
#include "shell/far_peek_poke.h"
#include "shell/screen_clear.h"
#include "shell/shell_mouse.h"
#include "shell/shell_strings.h"
#include "support/machine_fixture.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace {

class ShellLowLevelTest : public kvtest::MachineTest {
 protected:
  // The machine must exist before init_screen runs, and the state left by an earlier test is
  // dropped first.
  void SetUp() override {
    MachineTest::SetUp();
    kv::reset_video_state();
    kv::init_screen();
  }
  void TearDown() override { kv::reset_video_state(); }

  // Packs both lines as the BIOS does in CX: start 3 and end 12 give 3 * 256 + 12 = 0x030C.
  int shape() { return machine->cursor_start_line() * 256 + machine->cursor_end_line(); }
  uint8_t byte_at(uint32_t linear) { return machine->memory.bytes()[linear]; }
};

// ---- Cursor shape ------------------------------------------------------------

TEST_F(ShellLowLevelTest, CursorShapeReadBackAndSetAgainIsExact) {
  kv::set_cursor_lines(3, 12);
  // Differs from the 3 and 12 set above, so a get or set that wrote to this record would show.
  kv::video_state().saved_cursor_lines = 0x0102;
  int start = -1, end = -1;
  kv::get_cursor_shape(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 12);
  kv::set_cursor_shape(0x20, 0);  // hidden while the screen is blanked
  EXPECT_EQ(shape(), 0x2000);
  kv::set_cursor_shape(start, end);
  EXPECT_EQ(shape(), 0x030C);
  EXPECT_EQ(kv::video_state().saved_cursor_lines, 0x0102) << "the toolkit's record stays";
}

// The blanking runs on an EGA in 43-row mode too: the set goes straight to
// the BIOS, without the emulation switch the toolkit makes there.
TEST_F(ShellLowLevelTest, CursorShapeOnAnEgaWith43RowsLeavesTheEgaInformationAlone) {
  pc::MachineProfile profile;
  profile.adapter = pc::Adapter::EGAColour;
  // This replaces the machine made in SetUp, so the video state has to be reset and set up again
  // for the new adapter.
  make_machine(profile);
  kv::reset_video_state();
  kv::init_screen();
  kv::video_state().rows = 43;
  const uint8_t info = byte_at(0x487);
  kv::set_cursor_shape(0, 7);
  int start = -1, end = -1;
  kv::get_cursor_shape(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 7);
  EXPECT_EQ(byte_at(0x487), info);
}

// ---- Mouse layer -------------------------------------------------------------

TEST_F(ShellLowLevelTest, MouseCallsReachTheDriver) {
  machine->set_mouse_present(true);
  kv::set_mouse_column_range(8, 100);
  kv::set_mouse_row_range(16, 40);
  // The target lies outside both ranges: column 200 is held at the maximum 100 and row 0 is raised
  // to the minimum 16.
  kv::move_mouse_pointer(200, 0);
  int x = -1, y = -1, left = -1, right = -1;
  kv::read_mouse_state(x, y, left, right);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 16);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);

  machine->mouse.host_button(1, true);
  int count = -1;
  kv::read_mouse_presses(1, count, x, y);
  EXPECT_EQ(count, 1);
  kv::read_mouse_presses(1, count, x, y);
  EXPECT_EQ(count, 0) << "presses are counted since the last call";

  int horizontal = 99, vertical = 99;
  // The first read takes up motion left by the move above, the second must then report none.
  // Starting from 99 shows that zeros were really stored.
  kv::read_mouse_motion(horizontal, vertical);
  kv::read_mouse_motion(horizontal, vertical);
  EXPECT_EQ(horizontal, 0);
  EXPECT_EQ(vertical, 0);
}

TEST_F(ShellLowLevelTest, PointerShowsOnlyWhenEveryHideIsAnswered) {
  machine->set_mouse_present(true);
  kv::show_mouse_uncounted();
  ASSERT_TRUE(machine->mouse.visible());
  // Hides add up: after two of them the first show leaves one unanswered, and the second brings
  // the pointer back.
  kv::hide_mouse_uncounted();
  kv::hide_mouse_uncounted();
  kv::show_mouse_uncounted();
  EXPECT_FALSE(machine->mouse.visible());
  kv::show_mouse_uncounted();
  EXPECT_TRUE(machine->mouse.visible());
}

// ---- Screen clear ------------------------------------------------------------

struct ClearCase {
  const char* path;
  int use_bios, snow;
};

TEST_F(ShellLowLevelTest, ClearScreenPlainBlanksEveryCellOnEachPath) {
  const ClearCase cases[] = {{"direct", 0, 0}, {"BIOS", 1, 0}, {"retrace", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // 80 * 25 cells of two bytes are 4000 bytes. The screen is filled anew for each path, or the
    // blanks of the previous one would satisfy the checks.
    for (uint32_t i = 0; i < 4000; i += 2) {
      machine->memory.write16(0xB8000 + i, 0x4E41);  // 'A', yellow on red
    }
    kv::video_state().use_bios = c.use_bios;
    kv::video_state().snow_writes = c.snow;
    // Foreground 14 on background 1 makes the attribute 1 * 16 + 14 = 0x1E.
    kv::clear_screen_plain(14, 1);
    for (int row = 0; row < 25; ++row) {
      EXPECT_EQ(pc::screen_text(*machine, row, 0, 80), std::string(80, ' ')) << "row " << row;
      EXPECT_EQ(pc::screen_attribute(*machine, 0, row), 0x1E);
      EXPECT_EQ(pc::screen_attribute(*machine, 79, row), 0x1E);
    }
  }
}

TEST_F(ShellLowLevelTest, ClearScreenPlainKeepsBrightBackgrounds) {
  // With blinking off, bit 7 of the attribute is background brightness, so background 15 gives
  // 0xF0.
  kv::set_blink(0);
  kv::clear_screen_plain(0, 15);
  EXPECT_EQ(pc::screen_attribute(*machine, 40, 12), 0xF0);
  EXPECT_EQ(kv::video_state().blink_enabled, 0);
}

// The direct path clears the page the adapter shows, not the write page.
TEST_F(ShellLowLevelTest, ClearScreenPlainClearsTheDisplayedPage) {
  kv::VideoState& v = kv::video_state();
  v.display_page = 1;
  // Segment 0xB800 and offset 0x1000 in one value: 0xB8000 + 0x1000 is linear 0xB9000, where the
  // checks below look.
  v.display_page_address = 0xB8001000;
  machine->memory.write16(0xB8000, 0x0741);
  kv::clear_screen_plain(7, 0);
  EXPECT_EQ(machine->memory.read16(0xB9000), 0x0720);
  // Offset 3998 is the last of the page's 2000 cells: 1999 * 2.
  EXPECT_EQ(machine->memory.read16(0xB9000 + 3998), 0x0720);
  EXPECT_EQ(machine->memory.read16(0xB8000), 0x0741) << "page 0 is not touched";
}

// ---- String routines ---------------------------------------------------------

struct AppendCase {
  // The result repeats the count, also for a negative one, which leaves the text alone.
  std::string text;
  int count;
  char ch;
  std::string after;
  int result;
};

TEST(ShellStrings, AppendChars) {
  const AppendCase cases[] = {
      {"ab", 3, '*', "ab***", 3},
      {"ab", 0, '*', "ab", 0},
      {"ab", -1, '*', "ab", -1},
      {"", 2, '-', "--", 2},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    SCOPED_TRACE("\"" + c.text + "\" count " + std::to_string(c.count));
    EXPECT_EQ(kv::append_chars(c.count, c.ch, text), c.result);
    EXPECT_EQ(text, c.after);
  }
}

struct DeleteCase {
  // The result is the number of characters removed, so 9 from "abc" gives 3. A negative count
  // comes back unchanged and removes nothing.
  std::string text;
  int count;
  std::string after;
  int result;
};

TEST(ShellStrings, DeleteLeadingChars) {
  const DeleteCase cases[] = {
      {"abcde", 2, "cde", 2},
      {"abc", 9, "", 3},
      {"abc", 3, "", 3},
      {"abc", 0, "abc", 0},
      {"abc", -1, "abc", -1},
      {"", 1, "", 0},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    SCOPED_TRACE("\"" + c.text + "\" count " + std::to_string(c.count));
    EXPECT_EQ(kv::delete_leading_chars(c.count, text), c.result);
    EXPECT_EQ(text, c.after);
  }
}

struct FindCase {
  // Positions count from 0, and -1 means not found. An empty pattern is never found, even in an
  // empty text.
  const char* pattern;
  const char* text;
  int position;
};

TEST(ShellStrings, FindTextPosition) {
  const FindCase cases[] = {
      {"aab", "aaab", 1},  // the search restarts after a partial match
      {"abc", "abc", 0},   {"c", "abc", 2},   {"abcd", "abc", -1},
      {"x", "abc", -1},    {"", "abc", -1},   {"", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\" in \"" + c.text + "\"");
    EXPECT_EQ(kv::find_text_position(c.pattern, c.text), c.position);
  }
}

// ---- Far memory --------------------------------------------------------------

TEST_F(ShellLowLevelTest, FarPeeksAndPokesBySegmentAndOffset) {
  // 0x2000 * 16 + 0x0010 is linear 0x20010. The low byte 0xEF goes first.
  EXPECT_EQ(kv::poke_far_word(0xBEEF, 0x0010, 0x2000), 0);
  EXPECT_EQ(byte_at(0x20010), 0xEF);
  EXPECT_EQ(byte_at(0x20011), 0xBE);
  EXPECT_EQ(kv::peek_far_word(0x0010, 0x2000), 0xBEEF);
  EXPECT_EQ(kv::peek_far_byte(0x0011, 0x2000), 0xBE);
  // Another segment:offset of the same linear address sees the same bytes.
  EXPECT_EQ(kv::peek_far_word(0x0000, 0x2001), 0xBEEF);

  EXPECT_EQ(kv::poke_far_byte(0x1FF, 0x0020, 0x2000), 0);
  EXPECT_EQ(kv::peek_far_byte(0x0020, 0x2000), 0xFF) << "only the low byte is written";
  EXPECT_EQ(byte_at(0x20021), 0);
}

TEST_F(ShellLowLevelTest, FarWordAtTheEndOfASegmentWrapsWithinIt) {
  // The low byte lands on the segment's last byte, 0x3FFFF. The offset then wraps to 0, so the
  // high byte goes to 0x30000 and not to 0x40000.
  kv::poke_far_word(0x1234, 0xFFFF, 0x3000);
  EXPECT_EQ(byte_at(0x3FFFF), 0x34);
  EXPECT_EQ(byte_at(0x30000), 0x12);
  EXPECT_EQ(kv::peek_far_word(0xFFFF, 0x3000), 0x1234);
}

TEST_F(ShellLowLevelTest, FarPeekReadsTheBiosDataArea) {
  // The BIOS keyboard buffer's head and tail pointers start equal.
  EXPECT_EQ(kv::peek_far_word(0x001A, 0x0040), kv::peek_far_word(0x001C, 0x0040));
  EXPECT_EQ(kv::peek_far_byte(0x0049, 0x0040), 3) << "the text mode the screen runs in";
}

}  // namespace
