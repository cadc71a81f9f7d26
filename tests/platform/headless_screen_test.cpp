// The screen assertions tests use: what they accept and what a failure
// shows.

#include <gtest/gtest.h>

#include "support/machine_fixture.h"
#include "support/screen_assert.h"

namespace {

// Puts known text into video memory and checks that the screen assertions accept it, and that
// their failures name the row or cell that differs.
class ScreenAssertTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    pc::Registers r;
    r.ax = 0x0003;
    // The mode set clears the screen, so it must come before the text is put there.
    machine->interrupt(0x10, r);
    put(2, 22, "F1 Help", 0x1F);
    put(0, 0, "\xC9\xCD\xBB", 0x07);
  }
  void put(int column, int row, const char* text, uint8_t attribute) {
    // A cell is two bytes, character then attribute: column 2 of row 22 is at offset (22 * 80 + 2)
    // * 2 = 3524.
    uint32_t at = pc::linear_address(pc::make_far(0xB800, 0)) + static_cast<uint32_t>((row * 80 + column) * 2);
    for (; *text; ++text, at += 2) {
      machine->memory.write8(at, static_cast<uint8_t>(*text));
      machine->memory.write8(at + 1, attribute);
    }
  }
};

TEST_F(ScreenAssertTest, RowsTextsAndAttributes) {
  EXPECT_TRUE(kvtest::row_reads(*machine, 22, "  F1 Help"));
  EXPECT_TRUE(kvtest::row_reads(*machine, 0, "╔═╗")) << "UTF-8 box characters";
  EXPECT_TRUE(kvtest::text_at(*machine, 5, 22, "Help"));
  EXPECT_TRUE(kvtest::attribute_at(*machine, 2, 22, 0x1F));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 2, 22, 7, 0x1F));
}

TEST_F(ScreenAssertTest, FailuresShowTheRowAndWhereItDiffers) {
  ::testing::AssertionResult r = kvtest::row_reads(*machine, 22, "  F1 Hilfe");
  ASSERT_FALSE(r);
  std::string message = r.message();
  EXPECT_NE(message.find("|  F1 Help"), std::string::npos) << message;
  EXPECT_NE(message.find("^"), std::string::npos) << message;

  // "F1 Help" fills columns 2 to 8; a span of 8 reaches column 9, still 07h from the mode set.
  r = kvtest::span_attribute(*machine, 2, 22, 8, 0x1F);
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("cell (9,22) has attribute 07h, not 1Fh"),
            std::string::npos)
      << r.message();
  EXPECT_FALSE(kvtest::text_at(*machine, 79, 30, "x")) << "outside the screen";
}

}  // namespace
