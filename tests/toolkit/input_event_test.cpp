/*
 * Feeds keys, mouse buttons and clock time to a simulated machine and checks what one poll at a
 * time makes of them. An event is first set up with or without the mouse; a poll then updates its
 * code, flags, click counts and pointer, and returns 1 when there is something to act on. Repeats,
 * double clicks and drags depend on what earlier polls left in the event, so the order of button
 * change, time step and poll is part of what a test checks.
 */
#include "toolkit/input_event.h"

#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/bios_data.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/mouse_input.h"

namespace {

using kvtest::InputTest;

// An event that already took its first poll, so the await-release rule of
// a fresh event is out of the way.
class MouseEventTest : public InputTest {
 protected:
  // The pointer is placed before the event is set up, so that later polls do not take its arrival
  // for a move. The poll comes with the button up, which ends the wait for a release.
  void SetUp() override {
    InputTest::SetUp();
    console->close_when_empty = false;  // nobody types, but input stays open
    machine->mouse.host_move_cell(10, 5);
    kv::init_input_event(e, 1);
    kv::poll_input(e);
  }
  void left(bool down) { machine->mouse.host_button(0, down); }
  void right(bool down) { machine->mouse.host_button(1, down); }
  int poll() { return kv::poll_input(e); }
  // True when every given bit is set. A negative check therefore takes one bit at a time: with
  // two, a single missing bit would be enough to pass.
  bool has(uint16_t bits) const { return (e.flags & bits) == bits; }

  kv::InputEvent e;
};

TEST_F(InputTest, FreshEventWithMouseWatchesLeftButtonOnlyAndAwaitsRelease) {
  machine->mouse.host_move_cell(33, 12);
  kv::input_state().first_repeat_delay = 12;
  kv::InputEvent e;
  e.code = 99;
  kv::init_input_event(e, 1);
  EXPECT_EQ(e.flags, kv::INPUT_MOUSE | kv::INPUT_RIGHT_OFF | kv::INPUT_AWAIT_RELEASE);
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.pointer_col, 33);
  EXPECT_EQ(e.pointer_row, 12);
  EXPECT_EQ(e.double_click_limit, 100);
  EXPECT_EQ(e.repeat_delay, 12);
  EXPECT_EQ(e.left_click_time.minute, 30);

  kv::init_input_event(e, 0);
  EXPECT_EQ(e.flags, 0);
  EXPECT_EQ(e.pointer_col, 0) << "without a mouse the driver is not asked";
}

// word is what the keyboard delivers, scan code high and character low; code is what the poll must
// make of it. 0x1C0D and 0xE00D both give 0x0D, while 0x3B00 has no character and stays whole.
struct KeyCase {
  const char* name;
  uint16_t word;
  uint16_t code;
};

// Keys with a character come as the character alone, whichever key made it.
TEST_F(InputTest, PollGivesCharacterOrScanCodeTimes256) {
  console->close_when_empty = false;  // nobody types, but input stays open
  const KeyCase cases[] = {
      {"Enter", 0x1C0D, kv::KEY_ENTER},   {"keypad Enter", 0xE00D, kv::KEY_ENTER},
      {"a", 0x1E61, 'a'},                 {"Ctrl-A", 0x1E01, 0x01},
      {"F1", 0x3B00, kv::KEY_F1},         {"Shift-Tab", 0x0F00, kv::KEY_SHIFT_TAB}, {"Alt-H", 0x2300, kv::KEY_ALT_H},
  };
  kv::InputEvent e;
  kv::init_input_event(e, 0);
  for (const auto& c : cases) {
    machine->push_key(c.word);
    EXPECT_EQ(kv::poll_input(e), 1) << c.name;
    EXPECT_EQ(e.code, c.code) << c.name;
    EXPECT_EQ(e.raw_key, c.word) << c.name;
  }
  // An empty poll clears the last key, so it cannot be acted on twice.
  EXPECT_EQ(kv::poll_input(e), 0);
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.raw_key, 0);
}

TEST_F(InputTest, CtrlCIsDroppedWithABeepAndTheTypeAheadGoesWithIt) {
  machine->push_key(kv::KEY_WORD_CTRL_C);
  machine->push_key(0x1E61);
  // Takes the Ctrl-C; the "a" behind it is thrown away with the buffer, so the result is 0 and not
  // the next key.
  EXPECT_EQ(kv::read_key(), 0);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(machine->keys_waiting(), 0u);
}

// ASCII-only mode lasts until the first poll; nothing turns it on again.
TEST_F(InputTest, KeysReadBeforeTheFirstPollComeAsCharactersAlone) {
  console->close_when_empty = false;  // nobody types, but input stays open
  machine->push_key(0x1E61);
  machine->push_key(0x3B00);
  EXPECT_EQ(kv::read_key(), 'a');
  EXPECT_EQ(kv::read_key(), 0x3B00);
  kv::InputEvent e;
  kv::init_input_event(e, 0);
  // Both keys are gone by now, so this poll reads nothing but still ends the mode: the word that
  // gave "a" above then comes back with its scan code.
  kv::poll_input(e);
  EXPECT_EQ(kv::input_state().ascii_only_keys, 0);
  machine->push_key(0x1E61);
  EXPECT_EQ(kv::read_key(), 0x1E61);
}

TEST_F(InputTest, IdleHookRunsOnEveryPollAndMayEndTheWait) {
  console->close_when_empty = false;  // nobody types, but input stays open
  int calls = 0;
  kv::input_state().idle_hook = [&](kv::InputEvent& ev) {
    if (++calls == 3) {
      ev.code = kv::KEY_IDLE_TIMEOUT;
      ev.ready = 1;
    }
  };
  kv::InputEvent e;
  kv::init_input_event(e, 0);
  // The hook ends the wait by setting ready, which makes the third poll return 1 although no key
  // came.
  EXPECT_EQ(kv::poll_input(e), 0);
  EXPECT_EQ(kv::poll_input(e), 0);
  EXPECT_EQ(kv::poll_input(e), 1);
  EXPECT_EQ(e.code, kv::KEY_IDLE_TIMEOUT);
  machine->push_key(0x1E61);
  kv::poll_input(e);
  EXPECT_EQ(calls, 4) << "the hook runs after a key was read too";
}

// A poll that found nothing lets the machine show the screen and wait for
// input (so an idle loop costs no processor); one that found a key does not.
TEST_F(InputTest, OnlyAnEmptyPollGivesTheTimeSliceAway) {
  console->close_when_empty = false;  // nobody types, but input stays open
  kv::InputEvent e;
  kv::init_input_event(e, 0);
  const int before = console->presents();
  kv::poll_input(e);
  EXPECT_EQ(console->presents(), before + 1);
  machine->push_key(0x1E61);
  kv::poll_input(e);
  EXPECT_EQ(console->presents(), before + 1);
}

TEST_F(InputTest, AnIdlePollSleepsUntilTheNextKeyOrTheClocksNextSecond) {
  kv::InputEvent e;
  kv::init_input_event(e, 0);
  console->key(0x1E61, in_ms(100));
  int polls = 0;
  while (!kv::poll_input(e)) ++polls;
  EXPECT_EQ(e.code, 'a');
  EXPECT_LE(polls, 1) << "one wait, ended by the key";
  // With no key to come, each wait lasts until the next second begins.
  console->close_when_empty = false;
  // Starts 30 hundredths into a second, so the first wait lasts about 700 ms and the next two
  // about a full second.
  clock->set(2026, 1, 1, 12, 0, 0, 30);
  for (int second = 1; second <= 3; ++second) {
    kv::poll_input(e);
    pc::ClockReading now = clock->now();
    EXPECT_EQ(now.second, second);
    EXPECT_LE(now.hundredths, 1) << "woken just after the second began";
  }
}

TEST_F(MouseEventTest, KeyAndPressInOnePollCarryBoth) {
  machine->push_key(0x3B00);
  left(true);
  EXPECT_EQ(poll(), 1);
  EXPECT_EQ(e.code, kv::KEY_F1) << "callers look at the code first";
  EXPECT_TRUE(has(kv::INPUT_NEW_PRESS | kv::INPUT_LEFT_EVENT | kv::INPUT_LEFT_HELD));
  EXPECT_EQ(e.left_clicks, 1);
}

struct DoubleClickCase {
  const char* name;
  int64_t gap_ms;  // from the release to the second press
  int clicks;
};

TEST_F(MouseEventTest, SecondPressCountsAsDoubleClickOnlyWithinTheLimit) {
  const DoubleClickCase cases[] = {
      {"half a second", 500, 2},
      {"just under the limit", 950, 2},
      {"just over the limit", 1050, 1},
      {"1.2 seconds", 1200, 1},
      // Seconds and hundredths alone would call this 30 hundredths.
      {"a minute and 0.3 seconds", 60300, 1},
      {"an hour and a quarter second", 3600250, 1},
  };
  for (const auto& c : cases) {
    clock->advance_ms(5000);
    poll();
    kv::reset_left_clicks(e);
    left(true);
    poll();
    ASSERT_EQ(e.left_clicks, 1) << c.name;
    clock->advance_ms(50);
    left(false);
    poll();
    // The limit is 100 hundredths. 950 ms from the release is 95, or 100 from the first press;
    // 1050 ms is too long from either. After an hour and 0.25 seconds the minutes match as well,
    // so the hours have to count too.
    clock->advance_ms(c.gap_ms);
    left(true);
    poll();
    EXPECT_EQ(e.left_clicks, c.clicks) << c.name;
    EXPECT_TRUE(has(kv::INPUT_NEW_PRESS)) << c.name;
    left(false);
    poll();
  }
}

TEST_F(MouseEventTest, ThirdQuickPressReportsTwoAgain) {
  // Presses are 200 ms apart. The count goes 1, 2 and stays at 2, so a caller testing for a double
  // click meets no 3.
  for (int i = 0; i < 3; ++i) {
    left(true);
    poll();
    clock->advance_ms(100);
    left(false);
    poll();
    clock->advance_ms(100);
  }
  EXPECT_EQ(e.left_clicks, 2);
}

TEST_F(MouseEventTest, PressAndReleaseBetweenPollsIsOnePressAndNoRelease) {
  // Both changes come before the poll, when the button is up again, so its present state alone
  // would miss the press.
  left(true);
  left(false);
  EXPECT_EQ(poll(), 1);
  EXPECT_TRUE(has(kv::INPUT_NEW_PRESS | kv::INPUT_LEFT_EVENT));
  EXPECT_FALSE(has(kv::INPUT_LEFT_HELD)) << "the held state was never set";
  EXPECT_EQ(e.left_clicks, 1);
  EXPECT_EQ(poll(), 0) << "no release event follows";
  EXPECT_EQ(e.flags & kv::INPUT_LEFT_EVENT, 0);
}

TEST_F(MouseEventTest, ReleaseOfAHeldButtonIsAnEvent) {
  left(true);
  poll();
  EXPECT_EQ(poll(), 0) << "held still: nothing new";
  left(false);
  EXPECT_EQ(poll(), 1);
  EXPECT_TRUE(has(kv::INPUT_LEFT_EVENT));
  EXPECT_FALSE(has(kv::INPUT_LEFT_HELD));
  EXPECT_FALSE(has(kv::INPUT_NEW_PRESS));
}

TEST_F(MouseEventTest, HeldButtonRepeatsAfterOneSecondThenEveryHalfSecond) {
  left(true);
  poll();
  // 950 ms is short of the first delay of one second and 1050 ms is past it. From that repeat on
  // the delay is 50 hundredths: 450 ms is too short, 550 ms enough.
  clock->advance_ms(950);
  EXPECT_EQ(poll(), 0);
  clock->advance_ms(100);
  EXPECT_EQ(poll(), 1);
  EXPECT_TRUE(has(kv::INPUT_LEFT_REPEAT | kv::INPUT_LEFT_EVENT));
  clock->advance_ms(450);
  EXPECT_EQ(poll(), 0);
  clock->advance_ms(100);
  EXPECT_EQ(poll(), 1);
  EXPECT_TRUE(has(kv::INPUT_LEFT_REPEAT));
  EXPECT_EQ(e.repeat_delay, 50);
}

TEST_F(MouseEventTest, MovingAHeldButtonDragsInsteadOfRepeating) {
  left(true);
  poll();
  clock->advance_ms(1500);
  machine->mouse.host_move_cell(12, 6);
  EXPECT_EQ(poll(), 1);
  EXPECT_TRUE(has(kv::INPUT_DRAG | kv::INPUT_LEFT_EVENT));
  EXPECT_FALSE(has(kv::INPUT_LEFT_REPEAT));
  EXPECT_EQ(e.pointer_col, 12);
  EXPECT_EQ(e.pointer_row, 6);
}

TEST_F(MouseEventTest, RightButtonIsIgnoredWhileOff) {
  right(true);
  EXPECT_EQ(poll(), 0);
  // Released and polled before the right button is switched on, so the ignored press cannot pass
  // for the new one.
  right(false);
  poll();
  // The ~ yields an int; the cast brings the mask back to the 16 bits of the flags.
  e.flags &= static_cast<uint16_t>(~kv::INPUT_RIGHT_OFF);
  right(true);
  EXPECT_EQ(poll(), 1);
  EXPECT_TRUE(has(kv::INPUT_NEW_PRESS | kv::INPUT_RIGHT_EVENT | kv::INPUT_RIGHT_HELD));
  EXPECT_EQ(e.right_clicks, 1);
  EXPECT_EQ(e.left_clicks, 0);
}

// The click that closed the last screen does not act on the next one.
TEST_F(InputTest, ButtonHeldWhenTheEventStartsIsIgnoredUntilReleased) {
  console->close_when_empty = false;  // nobody types, but input stays open
  machine->mouse.host_button(0, true);
  kv::InputEvent e;
  kv::init_input_event(e, 1);
  machine->mouse.host_button(0, false);  // the press of the last screen, read by nobody
  machine->mouse.host_button(0, true);
  EXPECT_EQ(kv::poll_input(e), 0);
  clock->advance_ms(2000);
  EXPECT_EQ(kv::poll_input(e), 0) << "no repeat either";
  machine->mouse.host_button(0, false);
  EXPECT_EQ(kv::poll_input(e), 0) << "nothing was held, so the release is no event";
  EXPECT_EQ(e.flags & kv::INPUT_AWAIT_RELEASE, 0);
  machine->mouse.host_button(0, true);
  EXPECT_EQ(kv::poll_input(e), 1);
  EXPECT_EQ(e.flags & kv::INPUT_NEW_PRESS, kv::INPUT_NEW_PRESS);
}

TEST_F(InputTest, ButtonHeldWhenTheEventStartsCountsOnceItMoves) {
  console->close_when_empty = false;  // nobody types, but input stays open
  kv::InputEvent last_screen;
  kv::init_input_event(last_screen, 1);
  kv::poll_input(last_screen);
  machine->mouse.host_button(0, true);
  kv::poll_input(last_screen);  // the press that closed the last screen
  kv::InputEvent e;
  kv::init_input_event(e, 1);
  EXPECT_EQ(kv::poll_input(e), 0);
  // A move with the button down lifts the rule without a release: the press carries on as a drag.
  machine->mouse.host_move_cell(20, 10);
  EXPECT_EQ(kv::poll_input(e), 1);
  EXPECT_EQ(e.flags & (kv::INPUT_DRAG | kv::INPUT_LEFT_HELD), kv::INPUT_DRAG | kv::INPUT_LEFT_HELD);
}

// An error beep empties the type-ahead buffer, but a mouse report that came
// meanwhile still reaches the driver: no release is lost.
TEST_F(MouseEventTest, KeyboardFlushKeepsMouseReports) {
  left(true);
  poll();
  // Key and release are both queued on the console, so the flush in the beep meets the release
  // behind the key and has to pass it on instead of dropping it.
  console->key(0x1E61);
  console->mouse_button(0, false);
  kv::error_beep(1, 0);
  EXPECT_EQ(poll(), 1);
  EXPECT_EQ(e.code, 0) << "the key went with the flush";
  EXPECT_TRUE(has(kv::INPUT_LEFT_EVENT));
  EXPECT_FALSE(has(kv::INPUT_LEFT_HELD));
}

struct SpanCase {
  const char* name;
  kv::DosTimeStamp from, to;
  int32_t hundredths;
};

TEST(ElapsedHundredths, WholeSpanWithOneWrapAtMidnight) {
  const SpanCase cases[] = {
      {"same second", {10, 0, 5, 10}, {10, 0, 5, 60}, 50},
      {"over a second boundary", {10, 0, 59, 90}, {10, 1, 0, 10}, 20},
      {"a minute", {10, 0, 30, 0}, {10, 1, 30, 0}, 6000},
      {"an hour", {9, 59, 0, 0}, {10, 59, 0, 0}, 360000},
      {"over midnight", {23, 59, 59, 90}, {0, 0, 0, 10}, 20},
      {"the same moment", {12, 0, 0, 0}, {12, 0, 0, 0}, 0},
  };
  // An end earlier than the start counts as the next day: 23:59:59.90 to 0:00:00.10 is 10 + 10 =
  // 20. The stamps in the table carry no date, so a span of a full day cannot be told from none.
  for (const auto& c : cases) EXPECT_EQ(kv::hundredths_between(c.from, c.to), c.hundredths) << c.name;
}

TEST_F(InputTest, ElapsedHundredthsMeasuresToNow) {
  clock->set(2026, 3, 14, 10, 0, 59, 90);
  const kv::DosTimeStamp then = kv::current_time_stamp();
  clock->advance_ms(200);
  EXPECT_EQ(kv::elapsed_hundredths(then), 20);
}

}  // namespace
