// The librarian's message window, its Y/N question and its pop-up windows.

#include <gtest/gtest.h>

#include <string>

#include "librarian/librarian_messages.h"
#include "librarian/popup_window.h"
#include "librarian_fixture.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/screen_output.h"
#include "librarian/librarian_screen.h"

namespace {

// Runs the message window, the Y/N question and the small screen helpers on the emulated PC, then
// checks what is left in its text screen, colour attributes and speaker tones. The calls under
// test block for keys, so a test first sets on_wait or queues keys, and the fixture's idle hook
// calls on_wait at each wait. A call that wants more keys than it was given ends in
// pc::InputClosed, so it fails instead of hanging. The first fixture scripts answers and records
// the open window; the second needs no more than the base class.
class LibrarianMessagesTest : public kvtest::LibrarianTest {
 protected:
  // Types the keys one at a time, each once the screen waits; keeps the
  // screen rows 12 to 14 as the first wait saw them.
  void answer_with(std::vector<uint16_t> keys) {
    // The hook runs after this method has returned, so it holds its own copy of the keys and of
    // the position; references to them would dangle.
    on_wait = [this, keys, next = size_t{0}]() mutable {
      // A key still in a queue has not been taken yet, so no other is typed over it. With all keys
      // used nothing is added, and the fixture ends the wait.
      if (machine->keys_waiting() != 0 || console->pending() != 0 || next >= keys.size()) return;
      // The window is closed by the time the call returns, so its rows and cursor can only be read
      // during a wait.
      if (next == 0) {
        seen = {row(12), row(13), row(14)};
        kv::get_cursor_position(cursor_column, cursor_row);
      }
      console->key(keys[next++]);
    };
  }
  // Counts the 700 Hz error beep alone; the short beep sounds at 500 Hz and is left out.
  int beeps() const {
    int n = 0;
    for (const pc::Tone& t : machine->speaker.tones) n += t.frequency_hz == 700 ? 1 : 0;
    return n;
  }
  std::vector<std::string> seen;
  int cursor_column = -1, cursor_row = -1;
};

TEST_F(LibrarianMessagesTest, TheDeleteQuestionShowsItsDefaultAnswerBetweenTheBrackets) {
  const std::string before = row(13);
  answer_with({0x1579});  // y
  EXPECT_EQ(kv::librarian_message(0, kv::MESSAGE_YES_NO), kv::ANSWER_YES);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].find('\xC9'), 17u);
  EXPECT_EQ(seen[0].find('\xBB'), 61u);
  // The text is 40 characters from column 19, which puts the blank between its brackets at column
  // 57, where the default N and the cursor belong.
  EXPECT_EQ(seen[1].substr(19, 40), "Delete this record permanently Y/N?  [N]");
  EXPECT_EQ(seen[1][57], 'N');
  EXPECT_EQ(cursor_column, 57) << "the cursor waits on the answer";
  EXPECT_EQ(cursor_row, 13);
  // Closed again: the screen under it is back.
  EXPECT_EQ(row(13), before);
}

TEST_F(LibrarianMessagesTest, TheYesNoQuestionTakesOnlyItsKeys) {
  struct Case {
    std::vector<uint16_t> keys;
    int result;
    int beeps;
  };
  // Key words hold the scan code in the high byte and the character in the low one: 0x1559 is Y.
  // Each refused key costs one beep and the question goes on waiting.
  const std::vector<Case> cases = {
      {{0x1C0D}, 0x0D, 0},                          // Enter, not the default answer
      {{0x011B}, 0x1B, 0},                          // Esc
      {{0x1559}, kv::ANSWER_YES, 0},                // Y
      {{0x1E61, 0x314E}, kv::ANSWER_NO, 1},         // a, then N
      {{0x3920, 0x3B00, 0x316E}, kv::ANSWER_NO, 2}, // blank, F1, then n
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // The tones pile up over the cases; without this the last case would count 3 beeps, not 2.
    machine->speaker.tones.clear();
    answer_with(c.keys);
    int answer = -1;
    EXPECT_EQ(kv::read_yes_no(&answer), c.result);
    EXPECT_EQ(beeps(), c.beeps);
    // Enter and Esc come back as their characters and must leave the answer place at its -1.
    const int want = c.result == kv::ANSWER_NO ? 0 : c.result == kv::ANSWER_YES ? 1 : -1;
    EXPECT_EQ(answer, want) << "the answer place";
  }
}

TEST_F(LibrarianMessagesTest, AMessageThatStaysIsClosedThroughTheMessageWindow) {
  kv::put_string(0, 13, 7, 0, "under the window");
  EXPECT_EQ(kv::librarian_message(4, kv::MESSAGE_STAYS), 0);
  EXPECT_NE(row(13).find("Deleting..."), std::string::npos);
  ASSERT_TRUE(kv::librarian_state().message_window);
  // Closing takes the state's own window holder and must leave it empty.
  kv::close_popup_window(kv::librarian_state().message_window);
  EXPECT_FALSE(kv::librarian_state().message_window);
  EXPECT_EQ(row(13).substr(0, 16), "under the window");
}

}  // namespace

namespace {

class LibrarianHelpersTest : public kvtest::LibrarianTest {};

TEST_F(LibrarianHelpersTest, TheMessageTableHoldsTheTextsOfTheScreens) {
  const std::vector<std::string> want = {
      "Delete this record permanently Y/N?  [ ]",
      "",
      "Executable, Description and Class fields must be filled in.",
      "One Moment for re-indexing.",
      "Deleting...",
      "Updating...",
      "No database found.",
      "Building database.  One moment please.",
      "The Merge file specified does not exist.",
      "That is not a valid category.",
      "Unable To Write To The File!",
      "Insufficient Disk Space.",
      "Insufficient Disk Space.  The database could not be brought up to date.",
      "The database is in use by another program.",
  };
  // The position in the list is the message number that callers pass, so a text put in between
  // would shift those after it. Numbers outside 0 to 13 give an empty text.
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(kv::librarian_message_text(static_cast<int>(i)), want[i]) << i;
  EXPECT_EQ(kv::librarian_message_text(14), "");
  EXPECT_EQ(kv::librarian_message_text(-1), "");
}

TEST_F(LibrarianHelpersTest, AMessageWindowIsCentredOnItsText) {
  // "Deleting..." has 11 characters: a window from column 32 to 47, the text from 34.
  kv::librarian_message(4, kv::MESSAGE_STAYS);
  EXPECT_EQ(text(32, 12, 16), "\xC9" + std::string(14, '\xCD') + "\xBB");
  EXPECT_EQ(text(32, 13, 16), "\xBA Deleting...  \xBA");
  EXPECT_EQ(text(32, 14, 16), "\xC8" + std::string(14, '\xCD') + "\xBC");
}

TEST_F(LibrarianHelpersTest, TheKeyBarSpreadsItsEntriesWithEqualGaps) {
  struct Case {
    std::vector<std::string_view> keys, labels;
    std::string row;
  };
  // The bar has 76 columns. In the first case the entries take 37, and the 39 left over six gaps
  // give 6 each, so F1 starts at column 2 + 6 = 8.
  const Case cases[] = {
      {{"F1", "F2", "F3", "F4", "F10"},
       {"Add", "Delete", "Edit", "Sort", "Exit"},
       "        F1 Add      F2 Delete      F3 Edit      F4 Sort      F10 Exit"},
      {{"F10", "Esc"}, {"Save Edits and return", "Discard Changes"},
       "            F10 Save Edits and return          Esc Discard Changes"},
      {{"A"}, {"b"}, std::string(38, ' ') + "A b"},
  };
  for (const Case& c : cases) {
    // The x filling shows which cells the bar writes: columns 0, 1, 78 and 79 must keep theirs.
    kv::put_string(0, 20, 7, 0, std::string(80, 'x'));
    kv::draw_key_help_bar(c.keys, c.labels, 20, 0x0F, 0x0E, 0x01);
    std::string want = c.row;
    want.resize(78, ' ');
    EXPECT_EQ(row(20), "xx" + want.substr(2) + "xx") << c.row << ": blanked from column 2 to 77";
    const size_t key = want.find_first_not_of(' ');
    // An attribute is the background times 16 plus the foreground: 0x01 and 0x0F make 0x1F.
    EXPECT_EQ(pc::screen_attribute(*machine, static_cast<int>(key), 20), 0x1F);
    EXPECT_EQ(pc::screen_attribute(*machine, static_cast<int>(key + c.keys[0].size() + 1), 20), 0x1E);
    EXPECT_EQ(pc::screen_attribute(*machine, 2, 20), 0x1E) << "the blanks in the label colour";
  }
}

TEST_F(LibrarianHelpersTest, CharIndexAndPrintLines) {
  struct Case {
    char c;
    const char* text;
    int want;
  };
  for (const Case& c : {Case{'/', "/BIOS", 0}, Case{'/', "A/B", 1}, Case{'/', "BIOS", -1}, Case{'x', "", -1},
                        Case{'a', "banana", 1}}) {
    EXPECT_EQ(kv::char_index(c.c, c.text), c.want) << c.c << " in \"" << c.text << '"';
  }
  const std::vector<std::string_view> lines = {"one", "two", "three"};
  kv::print_lines(5, 2, 0x0E, 0x01, lines);
  EXPECT_EQ(text(5, 2, 3), "one");
  EXPECT_EQ(text(5, 4, 5), "three");
  EXPECT_EQ(pc::screen_attribute(*machine, 5, 3), 0x1E);
}

TEST_F(LibrarianHelpersTest, WaitKeySleepsInTheKeyboardUntilAKeyComes) {
  int waits = 0;
  on_wait = [&] { ++waits; };
  console->key(0x3B00, 5'000'000);  // F1, five seconds on
  EXPECT_EQ(kv::wait_key(), 0x3B00);
  EXPECT_EQ(waits, 1) << "no loop of polls while it waits";
  // The second argument is a time on the clock, not a delay, so it is counted from now.
  console->key(0x1C0D, clock->monotonic_us() + 1'000'000);
  EXPECT_EQ(kv::wait_key(), 0x0D) << "an ordinary key as its character";
}

TEST_F(LibrarianHelpersTest, WaitKeyDropsCtrlCWithTheErrorBeep) {
  console->key(0x2E03);
  console->key(0x1E61, clock->monotonic_us() + 1'000'000);  // after the beep has emptied the buffer
  EXPECT_EQ(kv::wait_key(), 'a');
  int beeps = 0;
  for (const pc::Tone& t : machine->speaker.tones) beeps += t.frequency_hz == 700 ? 1 : 0;
  EXPECT_EQ(beeps, 1);
}

TEST_F(LibrarianHelpersTest, TheInsertLockAndTheShortBeep) {
  machine->memory.write8(0x417, 0x80);
  EXPECT_EQ(kv::insert_mode_on(), 1);
  // Every bit but the insert bit is set, so the other keyboard flags must not count.
  machine->memory.write8(0x417, 0x7F);
  EXPECT_EQ(kv::insert_mode_on(), 0);
  kv::config().display_flags = 0;  // no "beep on error": the short beep sounds all the same
  kv::short_beep();
  ASSERT_EQ(machine->speaker.tones.size(), 1u);
  EXPECT_EQ(machine->speaker.tones[0].frequency_hz, 500u);
}

}  // namespace
