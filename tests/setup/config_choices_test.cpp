// The choice lists of the configuration screens and what each choice means
// in the record: delay texts, file-integrity levels, log-on rules,
// selection modes, the time and date choices and the function-key words.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "setup/config_choices.h"
#include "setup/function_key_display.h"
#include "setup_screen_fixture.h"
#include "toolkit/lowlevel/config_record.h"

namespace {

// Index and number agree only up to 15; after that 16 to 19 stand for 20, 25, 30 and 45. The
// stored byte is therefore a list position, and inserting an entry would change the meaning of
// bytes already saved.
TEST(DelayChoices, TwentyRightAlignedTextsWhoseIndexIsTheStoredByte) {
  const auto& list = kv::delay_choices();
  ASSERT_EQ(list.size(), 20u);
  const struct {
    int index;
    const char* text;
  } cases[] = {{0, "Off"}, {1, "  1"}, {9, "  9"}, {10, " 10"}, {15, " 15"}, {16, " 20"}, {17, " 25"},
               {18, " 30"}, {19, " 45"}};
  for (const auto& c : cases) EXPECT_EQ(list[static_cast<size_t>(c.index)], c.text) << c.index;
}

// Values are clamped to 0 to 19, so 20 and 255 both show the last entry and -1 shows the first.
TEST(DelayChoices, ADamagedByteIsShownAsTheNearestEntry) {
  const struct {
    int value;
    int shown;
  } cases[] = {{0, 0}, {19, 19}, {20, 19}, {255, 19}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(kv::clamped_choice(c.value, kv::DELAY_CHOICE_COUNT), c.shown) << c.value;
}

// Levels build on each other: bits 1 and 2 together give level 1, bit 4 on top of them level 2,
// and bit 8 on top of those level 3. A gap stops the climb, so 000Bh is only level 1 and 000Ch is
// 0. Upper bits have no say.
TEST(DetectionLevels, TheLevelReadFromTheLowNibble) {
  const struct {
    uint16_t flags;
    int level;
  } cases[] = {
      {0x0000, 0}, {0x0001, 0}, {0x0002, 0}, {0x0005, 0}, {0x000C, 0}, {0x0003, 1}, {0x000B, 1},
      {0x0007, 2}, {0x000F, 3}, {0x00F7, 2}, {0x0010, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(kv::detection_choice(c.flags), c.level) << std::hex << c.flags;
}

// The whole low nibble is replaced, not added to: level 1 on 0005h gives 0003h, dropping the stray
// bit 4, while A5F0h keeps its A5F when level 2 turns it into A5F7h.
TEST(DetectionLevels, ALevelSetsTheLowNibbleAndKeepsTheUpperBits) {
  const struct {
    uint16_t before;
    int level;
    uint16_t after;
  } cases[] = {
      {0x0000, 1, 0x0003}, {0x0000, 2, 0x0007}, {0x0000, 3, 0x000F}, {0x000F, 0, 0x0000},
      {0xA5F0, 2, 0xA5F7}, {0x12FF, 0, 0x12F0}, {0x0005, 1, 0x0003},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kv::with_detection_choice(c.before, c.level), c.after) << std::hex << c.before << " level " << c.level;
}

// For the user name, 02h is required, 10h display and 80h validate; the project ID has the same
// three bits one place to the left, 04h, 20h and 100h. Without the required bit the choice is 0
// whatever the other two say. 01B6h is 92h and 124h together, so both read as choice 1.
TEST(LogOnChoices, TheRuleReadFromTheThreeBits) {
  using kv::PROJECT_ID_LOG_ON;
  using kv::USER_NAME_LOG_ON;
  const struct {
    uint16_t flags;
    int user;
    int project;
  } cases[] = {
      {0x0000, 0, 0},
      {0x0002, 0, 0},  // required alone: "Not Required"
      {0x0092, 1, 0},
      {0x0082, 2, 0},
      {0x0012, 3, 0},
      {0x0090, 0, 0},  // shown and validated, but not required
      {0x0124, 0, 1},
      {0x0104, 0, 2},
      {0x0024, 0, 3},
      {0x01B6, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kv::log_on_choice(c.flags, USER_NAME_LOG_ON), c.user) << std::hex << c.flags;
    EXPECT_EQ(kv::log_on_choice(c.flags, PROJECT_ID_LOG_ON), c.project) << std::hex << c.flags;
  }
  EXPECT_EQ(kv::log_on_choices()[1], "Validate ON,  Display ON");
  EXPECT_EQ(kv::log_on_choices()[3], "Validate OFF, Display ON");
}

TEST(LogOnChoices, AChoiceSetsItsThreeBitsAndNoOther) {
  const uint16_t others = 0xFE49;  // every bit but the user-name ones
  const struct {
    int choice;
    uint16_t bits;
  } cases[] = {{0, 0x0000}, {1, 0x0092}, {2, 0x0082}, {3, 0x0012}};
  for (const auto& c : cases) {
    // Starts with the three bits clear and set, each with and without the other bits, so leftovers
    // from an earlier choice would show. For example, choice 3 on FEDBh must give FE5Bh.
    for (uint16_t before : {uint16_t{0}, uint16_t{0x0092}, others, uint16_t(others | 0x0092)}) {
      const uint16_t after = kv::with_log_on_choice(before, kv::USER_NAME_LOG_ON, c.choice);
      EXPECT_EQ(after, (before & others) | c.bits) << "choice " << c.choice << " from " << std::hex << before;
      // Reading the result back has to give the choice that was written, so the two functions must
      // agree on the bit patterns.
      EXPECT_EQ(kv::log_on_choice(after, kv::USER_NAME_LOG_ON), c.choice);
    }
  }
}

// The mnemonics bit 10h is looked at first and gives mode 2 with or without the bar bit 40h. The
// other flags are ignored: 01CFh and 018Fh differ only in 40h and give modes 1 and 0.
TEST(SelectionModes, TheModeReadFromTheBarAndMnemonicBits) {
  const struct {
    uint16_t flags;
    int mode;
  } cases[] = {{0x0000, 0}, {0x0040, 1}, {0x0050, 2}, {0x0010, 2}, {0x01CF, 1}, {0x018F, 0}};
  for (const auto& c : cases) EXPECT_EQ(kv::selection_mode(c.flags), c.mode) << std::hex << c.flags;
}

// The date list is built from the PC's clock, so these tests need the machine; the plain tests in
// this file work on bare values.
class DateChoices : public kvtest::SetupScreenTest {};

// The test PC's date is Saturday 14 March 2026.
TEST_F(DateChoices, TodayInTheStylesOfTheEightDatedEntries) {
  // Eight entries show today's date written out, four show a numeric pattern instead, and "Not
  // Displayed" comes last, thirteen in all.
  const std::vector<std::string> list = kv::date_format_choices();
  const std::vector<std::string> expected = {
      "Sat  Mar 14, 2026", "Saturday  March 14, 2026", "Mar 14, 2026", "March 14, 2026", "MM/DD/YY", "MM-DD-YY",
      "Sat  14 Mar 2026",  "Saturday  14 March 2026",  "14 Mar 2026",  "14 March 2026",  "DD/MM/YY", "DD-MM-YY",
      "Not Displayed"};
  EXPECT_EQ(list, expected);
  EXPECT_EQ(kv::time_choices().size(), 5u);
  EXPECT_EQ(kv::time_choices()[4], "Not Displayed");
}

// Each key has a pair of bits, the upper for active and the lower for shown: 0 is off, 1 active
// but not shown, 2 both. F1 starts at the bottom of the word, F10 has bits 12 and 13, and Alt-H
// the top pair. In 20C0h, C0h is F4 at 2 and 2000h is F10 at 1.
TEST(FunctionKeyWord, EachKeyReadFromItsTwoBits) {
  const struct {
    uint16_t flags;
    std::array<int, 7> values;  // Alt-H, F1, F2, F3, F4, F5, F10
  } cases[] = {
      {0x0000, {0, 0, 0, 0, 0, 0, 0}},
      {0xF33F, {2, 2, 2, 2, 0, 2, 2}},
      {0x0002, {0, 1, 0, 0, 0, 0, 0}},
      {0x0001, {0, 0, 0, 0, 0, 0, 0}},  // a show bit alone is off
      {0x8000, {1, 0, 0, 0, 0, 0, 0}},
      {0x0C00, {0, 0, 0, 0, 0, 0, 0}},  // F6 is on no row
      {0x20C0, {0, 0, 0, 0, 2, 0, 1}},
  };
  for (const auto& c : cases) {
    for (size_t i = 0; i < kv::FUNCTION_KEY_ROWS.size(); ++i)
      EXPECT_EQ(kv::function_key_value(c.flags, kv::FUNCTION_KEY_ROWS[i]), c.values[i])
          << std::hex << c.flags << " " << kv::FUNCTION_KEY_ROWS[i].label;
  }
}

// Both bits of the pair are written each time, so "off" on FFFFh clears the show bit too and gives
// FFFCh, and "shown" on 0001h adds the missing active bit to give 0003h.
TEST(FunctionKeyWord, AValueSetsTheKeysTwoBitsAndLeavesTheOthers) {
  const auto& f1 = kv::FUNCTION_KEY_ROWS[1];
  const auto& alt_h = kv::FUNCTION_KEY_ROWS[0];
  const struct {
    uint16_t before;
    // A reference to an entry of FUNCTION_KEY_ROWS, so the cases use the real bit positions and
    // not a copy of them.
    const kv::FunctionKeyRow& row;
    int value;
    uint16_t after;
  } cases[] = {
      {0x0003, f1, kv::FKEY_ACTIVE_NOT_SHOWN, 0x0002},
      {0x0F03, f1, kv::FKEY_ACTIVE_NOT_SHOWN, 0x0F02},
      {0xFFFF, f1, kv::FKEY_OFF, 0xFFFC},
      {0x0001, f1, kv::FKEY_ACTIVE_SHOWN, 0x0003},
      {0x0000, alt_h, kv::FKEY_ACTIVE_SHOWN, 0xC000},
      {0xF33F, alt_h, kv::FKEY_ACTIVE_NOT_SHOWN, 0xB33F},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kv::with_function_key_value(c.before, c.row, c.value), c.after)
        << std::hex << c.before << " " << c.row.label << " " << c.value;
}

}  // namespace
