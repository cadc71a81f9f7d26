// The librarian's message window, its Y/N question and its pop-up windows.

#include <gtest/gtest.h>

#include <string>

#include "librarian/librarian_messages.h"
#include "librarian/popup_window.h"
#include "librarian_fixture.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

class LibrarianMessagesTest : public kvtest::LibrarianTest {
 protected:
  // Types the keys one at a time, each once the screen waits; keeps the
  // screen rows 12 to 14 as the first wait saw them.
  void answer_with(std::vector<uint16_t> keys) {
    on_wait = [this, keys, next = size_t{0}]() mutable {
      if (machine->keys_waiting() != 0 || console->pending() != 0 || next >= keys.size()) return;
      if (next == 0) {
        seen = {row(12), row(13), row(14)};
        kv::get_cursor_position(cursor_column, cursor_row);
      }
      console->key(keys[next++]);
    };
  }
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
  const std::vector<Case> cases = {
      {{0x1C0D}, 0x0D, 0},                          // Enter, not the default answer
      {{0x011B}, 0x1B, 0},                          // Esc
      {{0x1559}, kv::ANSWER_YES, 0},                // Y
      {{0x1E61, 0x314E}, kv::ANSWER_NO, 1},         // a, then N
      {{0x3920, 0x3B00, 0x316E}, kv::ANSWER_NO, 2}, // blank, F1, then n
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    machine->speaker.tones.clear();
    answer_with(c.keys);
    int answer = -1;
    EXPECT_EQ(kv::read_yes_no(&answer), c.result);
    EXPECT_EQ(beeps(), c.beeps);
    const int want = c.result == kv::ANSWER_NO ? 0 : c.result == kv::ANSWER_YES ? 1 : -1;
    EXPECT_EQ(answer, want) << "the answer place";
  }
}

TEST_F(LibrarianMessagesTest, AMessageThatStaysIsClosedThroughTheMessageWindow) {
  kv::put_string(0, 13, 7, 0, "under the window");
  EXPECT_EQ(kv::librarian_message(4, kv::MESSAGE_STAYS), 0);
  EXPECT_NE(row(13).find("Deleting..."), std::string::npos);
  ASSERT_TRUE(kv::librarian_state().message_window);
  kv::close_popup_window(kv::librarian_state().message_window);
  EXPECT_FALSE(kv::librarian_state().message_window);
  EXPECT_EQ(row(13).substr(0, 16), "under the window");
}

}  // namespace
