/*
 * Checks the NUM, CAPS and INS indicators on the top screen row. The tests write the BIOS shift
 * flags straight into memory, as a lock key would change them, and then call show_lock_indicators
 * or poll_input. The lock_indicators value holds both the locks to watch and those now shown, and
 * comparing it with the flags decides what is drawn or erased.
 */
#include "toolkit/lock_indicators.h"

#include <gtest/gtest.h>

#include <string>

#include "input_fixture.h"
#include "platform/bios_data.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/keyboard.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::InputTest;

struct LockCase {
  const char* name;
  // The bit put into the BIOS shift flags to switch this lock on.
  int shift_bit;
  int column;
  std::string text;
  bool border;
  std::string erased;  // the cells from `column` after the lock went off
};

// The erase texts are not all as long as their texts: with the border the
// INS erase runs one cell further, without it the NUM erase leaves the
// trailing blank of " NUM " standing.
TEST_F(InputTest, LockIndicatorsShowAndEraseWithTheirOwnTexts) {
  // 0xCD is the double horizontal line of the PC character set, which an erase puts back when the
  // border is on.
  const std::string line5(5, '\xCD'), line6(6, '\xCD');
  const LockCase cases[] = {
      {"NUM, border", kv::SHIFT_NUM_LOCK, 64, " NUM ", true, line5 + "#"},
      {"NUM, no border", kv::SHIFT_NUM_LOCK, 64, " NUM ", false, "     #"},
      {"CAPS, border", kv::SHIFT_CAPS_LOCK, 70, " CAPS ", true, line6 + "#"},
      {"CAPS, no border", kv::SHIFT_CAPS_LOCK, 70, " CAPS ", false, "      #"},
      {"INS, border", kv::SHIFT_INSERT, 58, " INS ", true, line6},
      {"INS, no border", kv::SHIFT_INSERT, 58, " INS ", false, "     #"},
  };
  for (const auto& c : cases) {
    kv::config().display_flags = c.border ? kv::DISPLAY_BORDER : 0;
    // Fills the row with "#", so the first cell an erase leaves alone shows in the expected text.
    // With the border, INS is erased over six cells, 58 to 63, right up to where NUM begins at 64.
    kv::put_string(0, 0, 7, 0, std::string(80, '#'));
    // Watches all locks with none marked as shown, so the first call has to draw.
    kv::input_state().lock_indicators = kv::LOCK_WATCH_ALL;
    kv::set_cursor_position(5, 7);
    machine->memory.write8(pc::bda::kShiftFlags, static_cast<uint8_t>(c.shift_bit));
    kv::show_lock_indicators();
    EXPECT_EQ(row_text(0, c.column, static_cast<int>(c.text.size())), c.text) << c.name;
    EXPECT_EQ(attribute(c.column, 0), kvtest::attr(kvtest::colour::BORDER, kvtest::colour::BACKGROUND))
        << c.name;
    machine->memory.write8(pc::bda::kShiftFlags, 0);
    kv::show_lock_indicators();
    EXPECT_EQ(row_text(0, c.column, static_cast<int>(c.erased.size())), c.erased) << c.name;
    // After the erase the shown bit is gone again and only the watch bits remain.
    EXPECT_EQ(kv::input_state().lock_indicators, kv::LOCK_WATCH_ALL) << c.name;
    int x = 0, y = 0;
    kv::get_cursor_position(x, y);
    EXPECT_EQ(x, 5) << c.name;
    EXPECT_EQ(y, 7) << c.name;
  }
}

TEST_F(InputTest, IndicatorsAreRedrawnOnlyWhenTheirLockChanges) {
  console->close_when_empty = false;  // nobody types, but input stays open
  kv::input_state().lock_indicators = kv::LOCK_WATCH_NUM;
  // Both locks are on but only NUM is watched, so CAPS must stay undrawn.
  machine->memory.write8(pc::bda::kShiftFlags, kv::SHIFT_NUM_LOCK | kv::SHIFT_CAPS_LOCK);
  kv::InputEvent e;
  kv::init_input_event(e, 0);
  kv::poll_input(e);
  EXPECT_EQ(row_text(0, 64, 5), " NUM ");
  EXPECT_EQ(kv::input_state().lock_indicators, kv::LOCK_WATCH_NUM | kv::LOCK_SHOWN_NUM);
  EXPECT_NE(row_text(0, 70, 6), " CAPS ") << "Caps Lock is not watched";
  // Overwrites the indicator behind the toolkit's back; a redraw on the next poll would wipe out
  // the x's.
  kv::put_string(64, 0, 7, 0, "xxxxx");
  kv::poll_input(e);
  EXPECT_EQ(row_text(0, 64, 5), "xxxxx") << "an indicator already shown is not written again";
}

}  // namespace
