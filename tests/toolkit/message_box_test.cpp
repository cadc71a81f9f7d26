// Message boxes, the save question and the choice screen on the headless
// screen: every kind's keys and results, the password's three tries, the
// time-out, and the screen and form given back as they were.

#include "toolkit/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "toolkit/choice_box.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_navigation.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/message_box_parts.h"
#include "support/key_names.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::FormTest;
using kvtest::key_name;

// Key words as the BIOS gives them: scan code in the high byte, character in the low one, which is
// 0 for the arrow keys.
constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, RIGHT = 0x4D00, UP = 0x4800;
constexpr int TEXT = 0x001F;
// No answer at all: box() returns it when the scheduled input ran out while the box was still
// open.
constexpr uint16_t STILL_WAITING = 0xEEEE;

// The step through uint8_t stops sign extension, which would turn a character above 7Fh such as
// B0h into FFB0h. The scan code stays 0, so the boxes have to go by the character.
uint16_t word_of(char ch) { return static_cast<uint16_t>(static_cast<uint8_t>(ch)); }

// A copy of the whole screen, characters and colours, so one comparison finds a wrong cell of
// either sort.
struct Screen {
  std::vector<std::string> rows;
  std::vector<uint8_t> attributes;
  bool operator==(const Screen&) const = default;
};

class BoxTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    kv::input_state().use_mouse = 1;
  }

  Screen screen() const {
    Screen s;
    for (int r = 0; r < 25; ++r) {
      s.rows.push_back(row_text(r, 0, 80));
      for (int c = 0; c < 80; ++c) s.attributes.push_back(attribute(c, r));
    }
    return s;
  }
  // Something on every row, so a restore has something to put back.
  void fill_screen() {
    // Letter and colours change from row to row: row 0 is a's with colours 0 and 3, row 10 is k's
    // with 10 and 5. A row put back in the wrong place therefore shows up in the comparison.
    for (int r = 0; r < 25; ++r) {
      std::string line(80, static_cast<char>('a' + r % 26));
      kv::put_string(0, r, r % 16, (r + 3) % 8, line);
    }
  }

  // Only queues the keys; nothing reaches the console until schedule() runs, which box() does
  // itself. Tests that call the save question or the choice screen directly must call schedule()
  // first.
  void type_later(const std::string& text) {
    for (char ch : text) keys.push_back(word_of(ch));
  }
  // Hands the queued keys to the console 300 ms apart, so three keys come at 300, 600 and 900 ms.
  // The queue is emptied afterwards, so a following box() without new keys gets none and ends as
  // STILL_WAITING.
  void schedule() {
    int64_t at = 0;
    for (uint16_t k : keys) console->key(k, in_ms(at += 300));
    keys.clear();
  }

  // Opens a message box with the queued keys. When the input runs out, the exception leaves the
  // box without an answer and still drawn, and many tests rely on this to inspect an open box. The
  // length is the field's size for the text kinds, but carries the drive letter for the disk
  // prompt.
  int box(std::string_view text, int kind, int option = 0, int length = 0,
          std::string* buffer = nullptr, std::string_view proposed = {}) {
    schedule();
    try {
      return kv::message_box(text, kind, 0, option, length, buffer, proposed);
    } catch (const pc::InputClosed&) {
      return STILL_WAITING;
    }
  }

  std::vector<uint16_t> keys;
};

struct ButtonCase {
  const char* name;
  // For the button kinds the option is the number of the button that starts highlighted, counted
  // from 0.
  int kind;
  int option;
  std::vector<uint16_t> keys;
  int result;
};

// GoogleTest finds this by its parameter type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonKinds : public BoxTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonKinds, KeysGiveTheKindsResults) {
  const ButtonCase& c = GetParam();
  keys = c.keys;
  EXPECT_EQ(box("Question", c.kind, c.option), c.result);
}

// Buttons answer with the capital letter however the key was typed. Cancel answers 27, the code of
// Esc, so callers see one result for both.
constexpr int O = 'O', Y = 'Y', N = 'N';

// A number is answered as 128 plus its value: 5 gives 133, 7 gives 135 and 99 gives 227. That
// keeps the number 27, answered as 155, apart from the 27 for Esc. A second digit ends the box
// without Enter, while 0 and 00 are refused and the box waits on. In the wrapping case, option 2
// starts on Cancel, so Right goes round to Yes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ButtonKinds,
    ::testing::Values(
        ButtonCase{"ok/cancel: Enter on the first button", kv::MB_OK_CANCEL, 0, {ENTER}, O},
        ButtonCase{"ok/cancel: o", kv::MB_OK_CANCEL, 0, {word_of('o')}, O},
        ButtonCase{"ok/cancel: Esc", kv::MB_OK_CANCEL, 0, {ESC}, 27},
        ButtonCase{"ok/cancel: Right to Cancel, Enter", kv::MB_OK_CANCEL, 0, {RIGHT, ENTER}, 27},
        ButtonCase{"ok/cancel: the option starts on Cancel", kv::MB_OK_CANCEL, 1, {ENTER}, 27},
        ButtonCase{"yes/no/cancel: y", kv::MB_YES_NO_CANCEL, 0, {word_of('y')}, Y},
        ButtonCase{"yes/no/cancel: N", kv::MB_YES_NO_CANCEL, 0, {word_of('N')}, N},
        ButtonCase{"yes/no/cancel: c", kv::MB_YES_NO_CANCEL, 0, {word_of('c')}, 27},
        ButtonCase{"yes/no/cancel: Esc", kv::MB_YES_NO_CANCEL, 0, {ESC}, 27},
        ButtonCase{"yes/no/cancel: the option starts on No", kv::MB_YES_NO_CANCEL, 1, {ENTER}, N},
        ButtonCase{"yes/no/cancel: Right wraps round", kv::MB_YES_NO_CANCEL, 2, {RIGHT, ENTER}, Y},
        ButtonCase{"kind 5 as kind 0", kv::MB_OK_CANCEL_TOO, 0, {word_of('O')}, O},
        ButtonCase{"kind 5: Esc", kv::MB_OK_CANCEL_TOO, 0, {ESC}, 27},
        ButtonCase{"yes/cancel: Y", kv::MB_YES_CANCEL, 0, {word_of('Y')}, Y},
        ButtonCase{"yes/cancel: C", kv::MB_YES_CANCEL, 0, {word_of('C')}, 27},
        ButtonCase{"yes/no: n", kv::MB_YES_NO, 0, {word_of('n')}, N},
        ButtonCase{"yes/no: Esc", kv::MB_YES_NO, 0, {ESC}, 27},
        ButtonCase{"cancel only: Enter", kv::MB_CANCEL_ONLY, 0, {ENTER}, 27},
        ButtonCase{"ok: Enter", kv::MB_OK, 0, {ENTER}, O},
        ButtonCase{"ok: Esc", kv::MB_OK, 0, {ESC}, 27},
        ButtonCase{"continue answers to o", kv::MB_CONTINUE_CANCEL, 0, {word_of('o')}, O},
        ButtonCase{"continue: not to its own first letter", kv::MB_CONTINUE_CANCEL, 0,
                   {word_of('c'), ESC}, 27},
        ButtonCase{"letter: typed small, answered capital", kv::MB_LETTER, 0, {word_of('q')},
                   'Q'},
        ButtonCase{"letter: Up on the empty field waits on", kv::MB_LETTER, 0, {UP, ESC}, 27},
        ButtonCase{"number: one digit and Enter", kv::MB_NUMBER, 0, {word_of('5'), ENTER}, 133},
        ButtonCase{"number: two digits end it", kv::MB_NUMBER, 0, {word_of('9'), word_of('9')},
                   227},
        ButtonCase{"number: 0 is refused, then 7", kv::MB_NUMBER, 0,
                   {word_of('0'), ENTER, word_of('7'), ENTER}, 135},
        ButtonCase{"number: 00 is refused", kv::MB_NUMBER, 0,
                   {word_of('0'), word_of('0'), ESC}, 27},
        ButtonCase{"number: Esc", kv::MB_NUMBER, 0, {ESC}, 27}));

TEST_F(BoxTest, UnknownKindIsRefusedWithEscAndDrawsNothing) {
  // The rows are filled first, because on an empty screen a box that drew blanks could go
  // unnoticed.
  fill_screen();
  const Screen before = screen();
  EXPECT_EQ(box("x", 14), 27);
  EXPECT_EQ(box("x", -1), 27);
  EXPECT_TRUE(screen() == before);
}

TEST_F(BoxTest, BoxIsCentredWithItsTextButtonsAndFrame) {
  keys = {ENTER};
  // A known text colour, set before the box is drawn and looked for in its text row at the end of
  // the test.
  kv::config().colours.contrast_colour = 15;
  EXPECT_EQ(box("Hello", kv::MB_OK), 'O');
  // The box stays drawn until it closes; look at it while it waits.
  keys = {};
  EXPECT_EQ(box("Hello", kv::MB_OK), STILL_WAITING);
  // The frame covers columns 25 to 54, leaving 25 free on each side. The rows from 10 down are the
  // frame's top, the text, the separator and the buttons.
  EXPECT_EQ(row_text(10, 25, 30), "\xC9" + std::string(28, '\xCD') + "\xBB");
  EXPECT_EQ(row_text(11, 38, 5), "Hello");
  EXPECT_EQ(row_text(12, 25, 30), "\xC7" + std::string(28, '\xC4') + "\xB6");
  EXPECT_NE(row_text(13, 26, 28).find(" Ok "), std::string::npos);
  // Column 37 is the blank just left of "Hello", so the text colours cover more than the letters
  // themselves.
  EXPECT_EQ(attribute(37, 11), kvtest::attr(15, kvtest::colour::GREETING_BACKGROUND));
}

// The answer Enter gives is the one shown in the bar colours when the box
// opens: the button the caller names, the first one by default.
TEST_F(BoxTest, StartingButtonIsShownHighlighted) {
  const uint8_t bar = kvtest::attr(kvtest::colour::BAR_TEXT, kvtest::colour::BAR);
  const struct {
    int kind;
    int option;
    const char* highlighted;
    const char* plain;
  } cases[] = {{kv::MB_YES_NO_CANCEL, 1, "No", "Yes"},
               {kv::MB_YES_NO_CANCEL, 0, "Yes", "No"},
               {kv::MB_OK_CANCEL, 0, "Ok", "Cancel"}};
  for (const auto& c : cases) {
    EXPECT_EQ(box("Question", c.kind, c.option), STILL_WAITING);
    const std::string bar_row = row_text(13, 0, 80);
    // A label that is not found gives npos, which becomes -1 here, so the checks below stop the
    // test before a false column is read.
    const int on = static_cast<int>(bar_row.find(c.highlighted));
    const int off = static_cast<int>(bar_row.find(c.plain));
    ASSERT_GT(on, 0) << c.highlighted;
    ASSERT_GT(off, 0) << c.plain;
    EXPECT_EQ(attribute(on + 1, 13), bar) << c.highlighted << " starts highlighted";
    EXPECT_NE(attribute(off + 1, 13), bar) << c.plain << " is drawn normally";
  }

  // The last box still stands on row 13 with its own buttons. Filling the screen removes them, so
  // the labels found below belong to the save question. The fill uses small letters and cannot
  // match "Yes" or "No".
  fill_screen();
  keys = {};
  schedule();
  try {
    // The second argument is the row of the question's frame, which puts its buttons three rows
    // further down, on row 13.
    kv::ask_save_changes(0, 10);
  } catch (const pc::InputClosed&) {
  }
  const std::string save_row = row_text(13, 0, 80);
  const int yes = static_cast<int>(save_row.find("Yes"));
  const int no = static_cast<int>(save_row.find("No"));
  ASSERT_GT(yes, 0);
  ASSERT_GT(no, 0);
  EXPECT_EQ(attribute(yes + 1, 13), bar) << "Yes starts highlighted";
  EXPECT_NE(attribute(no + 1, 13), bar);
}

TEST_F(BoxTest, ScreenUnderTheBoxComesBackByteForByte) {
  fill_screen();
  const Screen before = screen();
  keys = {ESC};
  EXPECT_EQ(box("Line one\nLine two", kv::MB_YES_NO_CANCEL), 27);
  EXPECT_TRUE(screen() == before);
}

TEST_F(BoxTest, FourteenLinesShowTwelveAndLongLinesAreCut) {
  std::string text;
  // No line break follows the last line, so the text has exactly fourteen lines and not an empty
  // fifteenth.
  for (int i = 1; i <= 14; ++i) text += "line " + std::to_string(i) + (i < 14 ? "\n" : "");
  EXPECT_EQ(box(text, kv::MB_OK), STILL_WAITING);
  // Twelve lines from row 5 (top 10 - 6 = 4), the separator below them.
  EXPECT_NE(row_text(16, 0, 80).find("line 12"), std::string::npos);
  // With the top at 4, the twelve lines fill rows 5 to 16 and row 17 holds the separator.
  EXPECT_EQ(row_text(17, 0, 80).find("line 13"), std::string::npos);

  const auto lines = kv::split_message_lines(std::string(70, 'x') + "\nshort");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 65u);
  EXPECT_EQ(kv::message_box_geometry(lines, kv::MB_OK, 0).width, 65) << "the box grows";
  // A short text leaves the width to the kind: 26 for Ok, 12 for the letter box. An input box
  // takes its field's length plus 4, so 20 gives 24, while 70 would give 74 and is held at 65.
  EXPECT_EQ(kv::message_box_geometry({"ab"}, kv::MB_OK, 0).width, 26);
  EXPECT_EQ(kv::message_box_geometry({"ab"}, kv::MB_LETTER, 0).width, 12);
  EXPECT_EQ(kv::message_box_geometry({"ab"}, kv::MB_INPUT, 70).width, 65);
  EXPECT_EQ(kv::message_box_geometry({"ab"}, kv::MB_INPUT, 20).width, 24);
}

TEST_F(BoxTest, OneClickOnABoxButtonAnswers) {
  // The first box is opened just to learn where "Cancel" stands. The second has the same text and
  // kind, so it comes up in the same place and the click scheduled in between hits the button.
  EXPECT_EQ(box("Sure?", kv::MB_OK_CANCEL), STILL_WAITING);
  const int cancel = static_cast<int>(row_text(13, 0, 80).find("Cancel"));
  ASSERT_GT(cancel, 0);
  click_at(cancel + 1, 13, 300);
  EXPECT_EQ(box("Sure?", kv::MB_OK_CANCEL), 27);
}

// The caller's form, its body fields and the idle timers are as they were
// when the box has closed; the timers are stopped while it is up.
TEST_F(BoxTest, CallersFormAndIdleTimersAreGivenBack) {
  // The box is not told about this form. It has to find it through the form context, set it aside
  // for its own form and put it back on closing.
  kv::Form caller;
  kv::add_form_item(caller, 1, button(2, 2, "Caller", 1));
  kv::FormContext& ctx = kv::form_context();
  ctx.first_field = 3;
  ctx.last_field = 4;
  kv::config().idle_timers_active = kv::IDLE_STATUS_LINE;
  // Starts at -1, which no check expects, so the test also fails if the hook is never called while
  // the box is open.
  int timers_during = -1;
  auto hook = kv::input_state().idle_hook;
  // Reads the timers from inside the box's wait, then hands on to the hook that was there before,
  // so the fixture's own idle work goes on.
  kv::input_state().idle_hook = [&](kv::InputEvent& ev) {
    timers_during = kv::config().idle_timers_active;
    hook(ev);
  };
  keys = {ESC};
  EXPECT_EQ(box("x", kv::MB_OK), 27);
  EXPECT_EQ(timers_during, 0);
  EXPECT_EQ(ctx.form, &caller);
  EXPECT_EQ(ctx.first_field, 3);
  EXPECT_EQ(ctx.last_field, 4);
  EXPECT_EQ(kv::config().idle_timers_active, kv::IDLE_STATUS_LINE);
}

// Replaces the idle hook with one that delivers the time-out event on the 50th poll, and on that
// poll alone. A box that ignores the event waits on until poll 5001, where the exception ends it,
// so a failure shows as STILL_WAITING instead of a test that hangs.
class TimeOutTest : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    kv::config().log_on_flags |= kv::LOG_ON_LOGGED_ON;
    console->close_when_empty = false;  // nobody types, but input stays open
    // The automatic log-off fires a while after the box opens.
    kv::input_state().idle_hook = [this](kv::InputEvent& ev) {
      if (++polls_ == 50) {
        ev.code = kv::KEY_IDLE_TIMEOUT;
        ev.ready = 1;
      }
      if (polls_ > 5000) throw pc::InputClosed{};
    };
  }
  int polls_ = 0;
};

TEST_F(TimeOutTest, EveryKindEndsWithTheTimeOut) {
  for (int kind : {kv::MB_OK_CANCEL, kv::MB_YES_NO, kv::MB_LETTER, kv::MB_NUMBER,
                   kv::MB_PASSWORD, kv::MB_INPUT, kv::MB_INPUT_NO_ESC, kv::MB_DISK_PROMPT}) {
    // The count must start again for each box. Once it is past 50 the time-out would not come a
    // second time, and the next box would run into the limit of 5000.
    polls_ = 0;
    std::string buffer = "pw";
    // The last but one argument is a drive letter for the disk prompt and a field length for the
    // other kinds that use it.
    EXPECT_EQ(box("Waiting", kind, TEXT, kind == kv::MB_DISK_PROMPT ? 'C' : 8, &buffer),
              kv::KEY_IDLE_TIMEOUT)
        << "kind " << kind;
  }
}

// Esc comes before the time-out here, so the answer has to be 27. This shows that the two ways out
// stay distinct in boxes that handle their own typing.
TEST_F(TimeOutTest, EscStillCancelsTheLetterAndNumberBoxes) {
  keys = {ESC};
  EXPECT_EQ(box("Letter", kv::MB_LETTER), 27);
  polls_ = 0;
  keys = {ESC};
  EXPECT_EQ(box("Number", kv::MB_NUMBER), 27);
}

TEST_F(TimeOutTest, BoxEndedByTheTimeOutAfterBlankingLeavesTheScreen) {
  fill_screen();
  const Screen before = screen();
  // Blanking is due before the log-off, so the screen counts as blanked when the time-out arrives
  // and the box must not restore what it covered. With a blanking time of 0, in the second half,
  // the same time-out does put the screen back.
  kv::config().blanking_time = 1;
  kv::config().auto_log_off_time = 2;
  EXPECT_EQ(box("Blanked", kv::MB_OK), kv::KEY_IDLE_TIMEOUT);
  EXPECT_FALSE(screen() == before) << "nothing is put back over the blank screen";

  polls_ = 0;
  kv::config().blanking_time = 0;
  fill_screen();
  const Screen again = screen();
  EXPECT_EQ(box("Not blanked", kv::MB_OK), kv::KEY_IDLE_TIMEOUT);
  EXPECT_TRUE(screen() == again);
}

// The password box: three tries.
class PasswordTest : public BoxTest {
 protected:
  // The expected password goes in through the buffer, which for this kind is what the entry is
  // compared with. The answers are 1 for a match, 0 after the third wrong entry and 27 for Esc.
  int ask() { return box(kv::ENTER_PASSWORD_LINE, kv::MB_PASSWORD, TEXT, 10, &stored); }
  std::string stored = "secret";
};

TEST_F(PasswordTest, MatchingPasswordAnswersOne) {
  type_later("secret");
  keys.push_back(ENTER);
  EXPECT_EQ(ask(), 1);
}

TEST_F(PasswordTest, CapsLockInvertedPasswordMatchesToo) {
  // The same letters with their case swapped throughout, as typed with Caps Lock on by mistake.
  type_later("SECRET");
  keys.push_back(ENTER);
  EXPECT_EQ(ask(), 1);
}

TEST_F(PasswordTest, FirstWrongEntryShowsInvalidUntilTheNextKey) {
  type_later("wrong");
  keys.push_back(ENTER);
  // No key follows the wrong entry, so the message is still up when the input runs out and can be
  // read from the screen.
  EXPECT_EQ(ask(), STILL_WAITING);
  EXPECT_NE(row_text(10, 0, 80).find("Invalid Password For"), std::string::npos);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(PasswordTest, KeyAfterAWrongEntryStartsTheNextTry) {
  type_later("wrong");
  keys.push_back(ENTER);
  type_later("secret");  // the s puts the message away and is kept
  keys.push_back(ENTER);
  // If the key that clears the message were swallowed, "ecret" would be compared and the second
  // try would fail.
  EXPECT_EQ(ask(), 1);
}

TEST_F(PasswordTest, ThirdWrongEntryAnswersZero) {
  // The b does two jobs: it puts away the first message and is the whole second entry, as the c is
  // for the third. Each wrong entry beeps once.
  keys = {word_of('a'), ENTER, word_of('b'), ENTER, word_of('c'), ENTER};
  EXPECT_EQ(ask(), 0);
  EXPECT_EQ(beeps(), 3);
}

TEST_F(PasswordTest, EscCancels) {
  keys = {word_of('a'), ESC};
  EXPECT_EQ(ask(), 27);
}

TEST_F(PasswordTest, EntryIsShownAsShades) {
  type_later("sec");
  EXPECT_EQ(ask(), STILL_WAITING);
  // Three typed characters show as three B0h shades after the opening bracket, and the rest of the
  // field stays blank.
  EXPECT_NE(row_text(12, 0, 80).find("[\xB0\xB0\xB0 "), std::string::npos);
}

// The text kinds.
TEST_F(BoxTest, InputBoxHandsTheTextToTheCaller) {
  std::string buffer = "old";
  type_later("abc");
  keys.push_back(ENTER);
  // The text kinds answer with the key that ended the box, and the text itself replaces what the
  // buffer held.
  EXPECT_EQ(box("Name?", kv::MB_INPUT, TEXT, 20, &buffer), kv::KEY_ENTER);
  EXPECT_EQ(buffer, "abc");
}

TEST_F(BoxTest, InputBoxWaitsOnAnEmptyAnswerUnlessItsOptionLetsItEnd) {
  std::string buffer = "old";
  // Enter on the empty field does not end the box, so Esc is needed to leave it, and a cancelled
  // box keeps the caller's "old".
  keys = {ENTER, ESC};
  EXPECT_EQ(box("Name?", kv::MB_INPUT, TEXT, 20, &buffer), 27);
  EXPECT_EQ(buffer, "old");
  keys = {ENTER};
  // With this option bit, Enter on the empty field counts as an answer: the result is Enter and
  // the buffer is emptied.
  EXPECT_EQ(box("Name?", kv::MB_INPUT, TEXT | kv::MESSAGE_EMPTY_ANSWER_ENDS, 20, &buffer),
            kv::KEY_ENTER);
  EXPECT_EQ(buffer, "");
}

TEST_F(BoxTest, InputBoxCanStartWithAProposedText) {
  std::string buffer;
  keys = {ENTER};
  // Enter alone takes the proposed text over. It comes from the last argument, as the buffer
  // itself starts empty.
  EXPECT_EQ(box("Drive?", kv::MB_INPUT, 0x0001, 1, &buffer, "A"), kv::KEY_ENTER);
  EXPECT_EQ(buffer, "A");
}

TEST_F(BoxTest, InputLengthIsClampedTo130) {
  std::string buffer;
  type_later(std::string(135, 'x'));
  keys.push_back(ENTER);
  // A length of 500 is cut to 130. The last five of the 135 typed characters are dropped, and
  // Enter still ends the box normally.
  EXPECT_EQ(box("Long?", kv::MB_INPUT, TEXT, 500, &buffer), kv::KEY_ENTER);
  EXPECT_EQ(buffer, std::string(130, 'x'));
}

TEST_F(BoxTest, InputWithoutEscRefusesEsc) {
  std::string buffer;
  // Esc is answered with a beep and the box stays open, so the a and Enter after it complete the
  // answer.
  keys = {ESC, word_of('a'), ENTER};
  EXPECT_EQ(box("Must answer", kv::MB_INPUT_NO_ESC, TEXT, 8, &buffer), kv::KEY_ENTER);
  EXPECT_EQ(buffer, "a");
  EXPECT_EQ(beeps(), 1);
}

TEST_F(BoxTest, DiskPromptWaitsForAReadyDrive) {
  keys = {ENTER};
  EXPECT_EQ(box("Insert disk", kv::MB_DISK_PROMPT, 0, 'C'), 'O');
  // A: holds no diskette here: the prompt beeps and comes again.
  keys = {ENTER, ESC};
  // Enter with the drive not ready does not end the prompt; it takes the Esc after it to get 27.
  EXPECT_EQ(box("Insert disk", kv::MB_DISK_PROMPT, 0, 'A'), 27);
  EXPECT_GE(beeps(), 1);
}

// The save question.
struct SaveCase {
  uint16_t key;
  int result;
};

TEST_F(BoxTest, SaveQuestionAnswersYesNoOrCancel) {
  const SaveCase cases[] = {{word_of('y'), 'Y'}, {word_of('N'), 'N'}, {word_of('c'), 27},
                            {ESC, 27},           {ENTER, 'Y'},        {0x4D00, 0xEEEE}};
  for (const auto& c : cases) {
    // The row with Right only marks the place for a sequence of two keys. Its result is not used;
    // Right moves from Yes to No, and Enter takes it.
    if (c.key == 0x4D00) {
      keys = {RIGHT, ENTER};
      schedule();
      EXPECT_EQ(kv::ask_save_changes(0), 'N') << "Right, Enter";
      continue;
    }
    keys = {c.key};
    schedule();
    EXPECT_EQ(kv::ask_save_changes(0), c.result) << key_name(c.key);
  }
}

TEST_F(BoxTest, SaveQuestionStandsWhereTheCallerAsksAndRestoresTheItem) {
  kv::Form caller;
  kv::add_form_item(caller, 1, button(2, 16, "Field", 1));
  fill_screen();
  // The third argument draws the item highlighted when 1 and normal when 0. Column 3 of row 16
  // lies inside this item, so its colour tells the two states apart.
  kv::draw_form_item(caller, 0, 1, 0);
  const uint8_t highlighted = attribute(3, 16);
  keys = {};
  schedule();
  try {
    kv::ask_save_changes(0, 17);
  } catch (const pc::InputClosed&) {
  }
  // The frame's top is on row 17 as asked, so the title is one row below it.
  EXPECT_NE(row_text(18, 0, 80).find("Save?"), std::string::npos);
  EXPECT_NE(attribute(3, 16), highlighted) << "drawn normal while the question is up";

  // The first question was left open on the screen, so text and highlight are drawn afresh before
  // the picture for the comparison is taken.
  fill_screen();
  kv::draw_form_item(caller, 0, 1, 0);
  const Screen before = screen();
  keys = {ESC};
  schedule();
  EXPECT_EQ(kv::ask_save_changes(0, 17), 27);
  EXPECT_TRUE(screen() == before);
}

// Below the item: the box's top one row under it, centred on the item's
// columns, moved up where the item is too low for the box to fit.
TEST_F(BoxTest, SaveQuestionBelowTheItemIsCentredOnItAndStaysOnTheScreen) {
  struct Case {
    int col, row;
    int box_top;
  };
  // The first two boxes start right under their items, at 5 + 1 and 12 + 1. Under row 22 the top
  // would be 23, but the box is five rows high and is moved up to 20, so that it ends on row 24,
  // the last one.
  for (const Case c : {Case{10, 5, 6}, Case{50, 12, 13}, Case{30, 22, 20}}) {
    kv::Form caller;
    kv::add_form_item(caller, 1, button(c.col, c.row, "Field", 1));
    fill_screen();
    keys = {};
    schedule();
    try {
      kv::ask_save_changes(0, kv::SAVE_BELOW_ITEM);
    } catch (const pc::InputClosed&) {
    }
    const std::string title = row_text(c.box_top + 1, 0, 80);
    const size_t at = title.find("Save?");
    ASSERT_NE(at, std::string::npos) << c.col << "," << c.row;
    const kv::FormItem& item = *kv::get_form_item(caller, 0);
    // The item's right edge is the further of its drawn end and its clickable end.
    const int item_centre = (item.col + std::max(item.col2, item.hit_right)) / 2;
    // "Save?" has five letters, so its middle is two columns after its start. Two columns of play
    // allow for rounding when an odd width is centred.
    EXPECT_LE(std::abs(static_cast<int>(at) + 2 - item_centre), 2) << c.col << "," << c.row;
    kv::free_form(caller);
  }
}

// Esc typed in a field moves the highlight to the Esc entry of the key
// legend on its way: the entry goes back to normal for the question, and
// after a cancelled question only the field is highlighted.
TEST_F(BoxTest, SaveQuestionPutsBackTheLegendEntryTheKeyHighlighted) {
  kv::Form caller;
  // The entry becomes item 0 and the field item 1; these numbers are what the calls below refer
  // to.
  kv::add_form_item(caller, 1, button(60, 22, "Esc Exit", 27, ESC));
  kv::add_form_item(caller, 0, button(2, 16, "Field", 1));
  fill_screen();
  kv::draw_form_item(caller, 0, 0, 0);
  const uint8_t normal = attribute(61, 22);
  kv::InputEvent event;
  kv::init_input_event(event, 0);
  // The highlight starts on the field and is then moved to item 0, the way the hot key would do
  // it. The question is asked for item 1, so it has to find the changed legend entry on its own.
  event.current_item = 1;
  kv::draw_form_item(caller, 1, 1, 0);
  const uint8_t highlighted = attribute(3, 16);
  kv::move_highlight(event, 0, 0);
  ASSERT_NE(attribute(61, 22), normal) << "the hot key highlights the entry";
  uint8_t during = 0;
  auto hook = kv::input_state().idle_hook;
  // Takes the entry's colour on each poll and keeps the last one, read while the question was
  // still waiting.
  kv::input_state().idle_hook = [&](kv::InputEvent& ev) {
    during = attribute(61, 22);
    hook(ev);
  };
  keys = {ESC};
  schedule();
  EXPECT_EQ(kv::ask_save_changes(1), 27);
  EXPECT_EQ(during, normal) << "while the question is up";
  EXPECT_EQ(attribute(61, 22), normal) << "after it";
  EXPECT_EQ(attribute(3, 16), highlighted);
}

// The choice screen.
TEST_F(BoxTest, ChoiceBoxPutsThreeEntriesOnEverySecondRow) {
  const std::vector<std::string> entries = {"First", "Second", "Third"};
  const uint16_t codes[] = {0x101, 0x102, 0x103};
  const int first = kv::choice_box(form, entries, codes, "Choose", 0);
  // Items 0 to 2 are the legend and item 3 the hidden F3, so the three entries are items 4 to 6.
  // The returned number is the first entry, which run() needs as its starting item.
  EXPECT_EQ(first, 4) << "three legend items and the hidden F3";
  EXPECT_EQ(kv::form_context().first_field, 4);
  EXPECT_EQ(kv::form_context().last_field, 6);
  EXPECT_NE(row_text(10, 0, 80).find("A) First"), std::string::npos);
  EXPECT_NE(row_text(12, 0, 80).find("B) Second"), std::string::npos);
  EXPECT_NE(row_text(14, 0, 80).find("C) Third"), std::string::npos);
  EXPECT_EQ(row_text(8, 15, 1), "\xC9") << "the frame from two rows above the first";
  EXPECT_EQ(row_text(16, 64, 1), "\xBC") << "to two rows below the last";
  EXPECT_NE(row_text(3, 0, 80).find("Choose"), std::string::npos);
  EXPECT_EQ(item(0).row, 21) << "the legend's right group over rows 21 to 23";

  keys = {word_of('b')};
  schedule();
  // Choosing an entry by its letter, small or capital, gives the code from the caller's table and
  // not the entry's position.
  EXPECT_EQ(run(0, first), 0x102);
  keys = {word_of('C')};
  schedule();
  EXPECT_EQ(run(0, first), 0x103);
  keys = {0x3D00};
  schedule();
  EXPECT_EQ(run(0, first), kv::KEY_F3);
}

TEST_F(BoxTest, ChoiceBoxRowsByCount) {
  // Up to five entries stand two rows apart, more of them one row apart. Three entries take rows
  // 10, 12 and 14, and five take 8 to 16, both centred on row 12. Seven entries start at 11 - 3 =
  // 8.
  EXPECT_EQ(kv::choice_box_first_row(3, 0), 10);
  EXPECT_EQ(kv::choice_box_first_row(5, 0), 8);
  EXPECT_EQ(kv::choice_box_first_row(8, 0), 8) << "11 - 4 + 1, one row each";
  EXPECT_EQ(kv::choice_box_first_row(7, 0), 8);
  EXPECT_EQ(kv::choice_box_first_row(3, kv::CHOICE_BOX_FROM_ROW_8), 8);
  EXPECT_EQ(kv::choice_box_row_step(5), 2);
  EXPECT_EQ(kv::choice_box_row_step(6), 1);
}

TEST_F(BoxTest, ChoiceEntriesWrapUpAndDown) {
  const std::vector<std::string> entries = {"One", "Two", "Three"};
  const uint16_t codes[] = {1, 2, 3};
  const int first = kv::choice_box(form, entries, codes, "Wrap", 0);
  keys = {UP, ENTER};
  schedule();
  // The codes here equal each entry's place in the list, so 3 names the last entry.
  EXPECT_EQ(run(0, first), 3) << "Up from the first is the last";
}

}  // namespace
