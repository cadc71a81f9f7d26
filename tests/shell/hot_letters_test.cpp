#include "shell/hot_letters.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "menu_screen_fixture.h"
#include "support/screen_assert.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/form_options.h"
#include "toolkit/input_event.h"
#include "toolkit/key_codes.h"

namespace {

using kvtest::FIRST_OPTION;
using kvtest::MenuScreenTest;
namespace mc = kvtest::menu_colour;

constexpr uint16_t KEY_W = 0x1177;      // w
constexpr uint16_t KEY_M = 0x326D;      // m
constexpr uint16_t KEY_L = 0x266C;      // l
constexpr uint16_t KEY_DOWN_WORD = 0x5000;
constexpr uint16_t KEY_ENTER_WORD = 0x1C0D;

// The menu loop in letter mode: the form runs with the hot-key search
// starting after the current item, and every option it ends on goes
// through cycle_hot_letter, as the shell's selection does.
class HotLetterTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    kv::config().display_flags = kv::DISPLAY_HIGHLIGHT_BAR | kv::DISPLAY_MNEMONICS;
    kv::input_state().idle_hook = [this](kv::InputEvent&) {
      if (console->pending() == 0 && machine->keys_waiting() == 0 && ++idle_polls_ > 2000) throw pc::InputClosed{};
      if (console->pending() != 0) idle_polls_ = 0;
    };
    set_options({"Word", "WordStar", "Mail", "Lotus"});
    layout();
    kv::init_input_event(e, 0);
    e.current_item = level.selection;
    kv::draw_form_item(form, e.current_item, 1, 0);
  }

  // Types one key and hands what the form ended on to the letter cycle:
  // its result, or -1 when the form ended on something else.
  int press(uint16_t key_word) {
    console->key(key_word, clock->monotonic_us() + 1000);
    int final_item = -1;
    uint16_t code = 0;
    try {
      code = kv::run_form(form, final_item, kv::FORM_HOT_KEY_CYCLE, {}, e);
    } catch (const pc::InputClosed&) {
      ADD_FAILURE() << "the form was still waiting";
      return -1;
    }
    if (code < 'A' || code > 'Z') return -1;
    return kv::cycle_hot_letter(e, level, counts, cycle, form, options);
  }

  bool highlighted(int letter) {
    const kv::FormItem& f = option(letter);
    return attribute(f.col, f.row) == kvtest::cell_attr(mc::BAR_TEXT, mc::BAR);
  }

  kv::InputEvent e;
  kv::HotLetterCycle cycle;

 private:
  int idle_polls_ = 0;
};

TEST_F(HotLetterTest, SharedLetterStepsThroughItsOptionsAndEnterRunsTheHighlightedOne) {
  EXPECT_EQ(press(KEY_W), 1) << "first W: wait for more";
  EXPECT_EQ(e.current_item, FIRST_OPTION);
  EXPECT_TRUE(highlighted(0));
  EXPECT_FALSE(highlighted(1));

  EXPECT_EQ(press(KEY_W), 1) << "second W: on to WordStar";
  EXPECT_EQ(e.current_item, FIRST_OPTION + 1);
  EXPECT_TRUE(highlighted(1));
  EXPECT_FALSE(highlighted(0));

  EXPECT_EQ(press(KEY_ENTER_WORD), 0) << "Enter runs WordStar";
  EXPECT_EQ(e.current_item, FIRST_OPTION + 1);
  EXPECT_EQ(level.selection, FIRST_OPTION + 1);
  EXPECT_EQ(level.position, 1);
}

TEST_F(HotLetterTest, ALetterOfOneOptionRunsItAtTheFirstPress) {
  EXPECT_EQ(press(KEY_M), 0);
  EXPECT_EQ(e.current_item, FIRST_OPTION + 2);
  EXPECT_EQ(level.selection, FIRST_OPTION + 2);
  EXPECT_EQ(level.position, 2);
  EXPECT_TRUE(highlighted(2));
}

TEST_F(HotLetterTest, CyclingWrapsAroundToTheFirstOptionOfTheLetter) {
  EXPECT_EQ(press(KEY_W), 1);
  EXPECT_EQ(press(KEY_W), 1);
  EXPECT_EQ(press(KEY_W), 1);
  EXPECT_EQ(e.current_item, FIRST_OPTION);
  EXPECT_TRUE(highlighted(0));
  EXPECT_FALSE(highlighted(1));
}

TEST_F(HotLetterTest, ALetterPressedFromElsewhereStartsOnItsFirstOption) {
  // The highlight moved down to Mail with the arrow key first.
  e.current_item = FIRST_OPTION + 2;
  kv::draw_form_item(form, FIRST_OPTION, 0, 0);
  kv::draw_form_item(form, FIRST_OPTION + 2, 1, 0);
  EXPECT_EQ(press(KEY_W), 1);
  EXPECT_EQ(e.current_item, FIRST_OPTION);
  EXPECT_EQ(press(KEY_W), 1);
  EXPECT_EQ(e.current_item, FIRST_OPTION + 1);

  // Down from WordStar, then W again: a fresh start from Mail wraps to Word.
  console->key(KEY_DOWN_WORD, clock->monotonic_us() + 1000);
  console->key(KEY_W, clock->monotonic_us() + 400000);
  int final_item = -1;
  const uint16_t code = kv::run_form(form, final_item, kv::FORM_HOT_KEY_CYCLE, {}, e);
  ASSERT_EQ(code, 'W');
  EXPECT_EQ(kv::cycle_hot_letter(e, level, counts, cycle, form, options), 1);
  EXPECT_EQ(e.current_item, FIRST_OPTION);
}

TEST_F(HotLetterTest, AfterARunTheNextPressStartsAFreshCycle) {
  EXPECT_EQ(press(KEY_L), 0);
  EXPECT_EQ(press(KEY_W), 1);
  EXPECT_EQ(e.current_item, FIRST_OPTION);
  EXPECT_EQ(press(KEY_ENTER_WORD), 0);
  EXPECT_EQ(level.selection, FIRST_OPTION);
  // A new page (or the same again) starts with the highlighted option.
  EXPECT_EQ(press(KEY_W), 1);
  EXPECT_EQ(e.current_item, FIRST_OPTION);
}

TEST_F(HotLetterTest, HiddenAndDisabledOptionsAreNotCycledTo) {
  set_options({"Word", "", "Wine", "Wax"});
  layout();
  option(2).flags |= kv::ITEM_DISABLED;
  e.current_item = FIRST_OPTION;
  EXPECT_EQ(press(KEY_W), 1);
  EXPECT_EQ(e.current_item, FIRST_OPTION);
  EXPECT_EQ(press(KEY_W), 1);
  EXPECT_EQ(e.current_item, FIRST_OPTION + 3);
}

TEST_F(HotLetterTest, AClickRunsTheOptionClicked) {
  EXPECT_EQ(press(KEY_W), 1);
  // The form ended on Mail by a double click (no key in hand).
  e.current_item = FIRST_OPTION + 2;
  e.raw_key = 0;
  EXPECT_EQ(kv::cycle_hot_letter(e, level, counts, cycle, form, options), 0);
  EXPECT_EQ(level.selection, FIRST_OPTION + 2);
  EXPECT_TRUE(highlighted(2));
}

}  // namespace
