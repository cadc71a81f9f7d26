// The Function Key Display pop-up: the values it opens with, what a choice
// does to the word (and what it leaves), Esc, F2 and F10.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/function_key_display.h"
#include "setup_screen_fixture.h"
#include "toolkit/frames.h"
#include "toolkit/key_codes.h"

namespace {

using kvtest::STILL_WAITING;
namespace key = kvtest::key;

// Seven rows from row 9 in a pop-up whose top row is 6.
constexpr int FIRST_ROW = 9;

class FunctionKeyDisplayTest : public kvtest::SetupScreenTest {
 protected:
  int pop_up() {
    return run([&] { return kv::function_key_display(edited); });
  }
  kv::ConfigRecord edited = kv::config();
};

TEST_F(FunctionKeyDisplayTest, TheRowsShowTheWordAsItIs) {
  const struct {
    uint16_t word;
    std::vector<std::string> shown;
  } cases[] = {
      {0x0000, {"Off", "Off", "Off", "Off", "Off", "Off", "Off"}},
      {0xF33F,
       {"Active, Display On ", "Active, Display On ", "Active, Display On ", "Active, Display On ", "Off",
        "Active, Display On ", "Active, Display On "}},
      {0x8002, {"Active, Display Off", "Active, Display Off", "Off", "Off", "Off", "Off", "Off"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    edited.function_key_flags = c.word;
    std::vector<std::string> rows;
    when_keys_taken([&] { rows = screen(); });
    EXPECT_EQ(pop_up(), STILL_WAITING);
    EXPECT_NE(rows[7].find("Function Key Display"), std::string::npos) << rows[7];
    for (size_t i = 0; i < kv::FUNCTION_KEY_ROWS.size(); ++i) {
      const std::string& row = rows[FIRST_ROW + i];
      EXPECT_NE(row.find(std::string(kv::FUNCTION_KEY_ROWS[i].label) + " "), std::string::npos) << row;
      EXPECT_NE(row.find("[" + c.shown[i]), std::string::npos) << row;
    }
  }
}

TEST_F(FunctionKeyDisplayTest, F2AndF10StoreTheChoicesAndEscLeavesTheWord) {
  const struct {
    uint16_t before;
    std::vector<uint16_t> keys;
    int result;
    uint16_t after;
  } cases[] = {
      // F1 from "Active, Display On" back to "Active, Display Off"; F6's bits stay.
      {0xFF3F, {key::DOWN, key::LEFT, key::F2}, kv::KEY_F2, 0xFF3E},
      {0x0003, {key::DOWN, key::LEFT, key::F10}, kv::KEY_F10, 0x0002},
      {0xF33F, {key::DOWN, key::LEFT, key::ESC}, kv::KEY_ESC, 0xF33F},
      // F4 on ("Off" forward twice), F10 off (Right from On wraps to Off).
      {0xF33F, {key::DOWN, key::DOWN, key::DOWN, key::DOWN, key::SPACE, key::SPACE, key::DOWN, key::DOWN,
                key::RIGHT, key::ENTER, key::F2},
       kv::KEY_F2, 0xC3FF},
      {0x0000, {key::RIGHT, key::F2}, kv::KEY_F2, 0x8000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    edited.function_key_flags = c.before;
    for (uint16_t k : c.keys) keys({k});
    EXPECT_EQ(pop_up(), c.result);
    EXPECT_EQ(edited.function_key_flags, c.after) << std::hex << edited.function_key_flags;
  }
}

TEST_F(FunctionKeyDisplayTest, ThePopUpLeavesTheScreenAsItFoundIt) {
  kv::draw_screen_frame("UNDER", kv::SCREEN_LAYOUT_PANEL, 2);
  const std::vector<std::string> before = screen();
  keys({key::RIGHT, key::F2});
  EXPECT_EQ(pop_up(), kv::KEY_F2);
  EXPECT_EQ(screen(), before);
}

}  // namespace
