// Colour bytes a damaged MENU.CNF holds above 15 on the Colors & Display
// screen: leaving without a change asks nothing and hands them back as they
// were, and a change of another colour keeps them.

#include <gtest/gtest.h>

#include "setup/colors_display.h"
#include "setup_screen_fixture.h"
#include "toolkit/key_codes.h"

namespace {

namespace key = kvtest::key;

class DamagedColoursTest : public kvtest::SetupScreenTest {
 protected:
  void SetUp() override {
    SetupScreenTest::SetUp();
    caller.colours.selection_colour = 0x99;
    caller.colours.background_colour = 0x77;
    caller.colours.bar_colour = 0x55;
    working = caller;
  }
  int colours() {
    return run([&] { return kv::edit_colors_display(kv::config(), caller, working, "", preview, changed); });
  }

  kv::ConfigRecord working;
  kv::PreviewBox preview;
};

TEST_F(DamagedColoursTest, LeavingWithoutAChangeAsksNothingAndKeepsThem) {
  const kv::ConfigRecord before = caller;
  keys({key::DOWN, key::DOWN, key::ESC});
  watch_for("Save?");
  EXPECT_EQ(colours(), kv::KEY_ESC);
  EXPECT_LT(seen_row, 0);
  EXPECT_EQ(caller, before);
  EXPECT_FALSE(changed);
}

TEST_F(DamagedColoursTest, AnotherColourChangedKeepsThem) {
  // Titles & Subscripts one step on, then F10: only that byte changes.
  keys({key::RIGHT, key::F10});
  EXPECT_EQ(colours(), kv::KEY_F10);
  EXPECT_NE(caller.colours.title_colour, kvtest::running::TITLE);
  EXPECT_EQ(caller.colours.selection_colour, 0x99);
  EXPECT_EQ(caller.colours.background_colour, 0x77);
  EXPECT_EQ(caller.colours.bar_colour, 0x55);
}

}  // namespace
