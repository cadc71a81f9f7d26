// Option help on the headless screen: the pop-up's size and place by the
// text and the title, the lines where they stand, the limits of a long
// text, and every reason that nothing can be shown.

#include "shell/option_help.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/text_chain_file.h"
#include "common/text_chain_store.h"
#include "log_on_screen_fixture.h"
#include "support/screen_assert.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::KEY_WORD_ENTER;
using kvtest::KEY_WORD_ESC;

class OptionHelpTest : public kvtest::LogOnScreenTest {
 protected:
  void SetUp() override {
    LogOnScreenTest::SetUp();
    kv::set_text(user.menu_name, "MENU");
    kv::set_text(line.description, "Word Processor");
    line.option_word = kv::OPTION_USER_HELP;
  }
  // Stores the text as the first chain of a new MENU.KVH.
  void store_help(const std::vector<std::string>& lines) {
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    uint16_t head = 0;
    ASSERT_EQ(kv::store_custom_text("C:\\DATA\\MENU.KVH", handle, head, lines, static_cast<int>(lines.size())), 1);
    line.help_record = 1;
  }
  // Shows the help, takes a picture of the screen while it is up, then
  // closes it with `close`.
  int show(uint16_t close = KEY_WORD_ESC) {
    rows.clear();
    on_idle = [&](kv::InputEvent&) {
      if (rows.empty() && console->pending() > 0)
        for (int r = 0; r < 25; ++r) rows.push_back(row_text(r));
    };
    keys({close});
    return run([this] { return kv::show_option_help(user, line); });
  }
  // The frame's corners in the picture: top, bottom, left, right.
  struct Box {
    int top = -1, bottom = -1, left = -1, right = -1;
  };
  Box box_of() const {
    Box b;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const size_t at = rows[static_cast<size_t>(r)].find('\xC9');
      if (at != std::string::npos && b.top < 0) {
        b.top = r;
        b.left = static_cast<int>(kvtest_column(rows[static_cast<size_t>(r)], at));
        b.right = static_cast<int>(kvtest_column(rows[static_cast<size_t>(r)], rows[static_cast<size_t>(r)].find('\xBB')));
      }
      if (rows[static_cast<size_t>(r)].find('\xC8') != std::string::npos) b.bottom = r;
    }
    return b;
  }
  // Rows are code page 437 text, one byte a column.
  static size_t kvtest_column(const std::string&, size_t offset) { return offset; }

  kv::UserRecord user{};
  kv::MenuLine line{};
  std::vector<std::string> rows;
};

TEST_F(OptionHelpTest, TheTextStandsInACentredPopUpUnderItsTitle) {
  store_help({"First line", "", "Third line"});
  EXPECT_EQ(show(), kv::KEY_ESC);
  ASSERT_EQ(rows.size(), 25u);
  // Longest is the title, "Help for 'Word Processor'" (25): 25 + 4 + 4 =
  // 33 columns inside; 3 + 4 = 7 rows inside, from row 11 - 7 / 2.
  const Box b = box_of();
  EXPECT_EQ(b.top, 8);
  EXPECT_EQ(b.bottom, 8 + 8);
  EXPECT_EQ(b.right - b.left + 1, 33 + 2) << "the frame and a blank column each side";
  EXPECT_NE(rows[9].find("Help for 'Word Processor'"), std::string::npos) << rows[9];
  EXPECT_EQ(kvtest_column(rows[11], rows[11].find("First line")), static_cast<size_t>(b.left + 4));
  EXPECT_EQ(rows[12].substr(static_cast<size_t>(b.left + 2), 20), std::string(20, ' ')) << "an empty line";
  EXPECT_NE(rows[13].find("Third line"), std::string::npos);
  EXPECT_NE(rows[static_cast<size_t>(b.bottom - 2)].find('\xC7'), std::string::npos);
  EXPECT_NE(rows[static_cast<size_t>(b.bottom - 1)].find("Esc"), std::string::npos);
}

TEST_F(OptionHelpTest, EnterClosesAsEsc) {
  store_help({"Text"});
  EXPECT_EQ(show(KEY_WORD_ENTER), kv::KEY_ESC);
}

TEST_F(OptionHelpTest, TheScreenUnderThePopUpComesBack) {
  store_help({"Text"});
  for (int r = 0; r < 25; ++r) kv::put_string(0, r, 7, 1, std::string(80, static_cast<char>('a' + r)));
  std::vector<std::string> before;
  for (int r = 0; r < 25; ++r) before.push_back(row_text(r));
  show();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row_text(r), before[static_cast<size_t>(r)]) << "row " << r;
}

TEST_F(OptionHelpTest, TheWidthFollowsTheLongestLine) {
  const struct {
    size_t longest;
    int inside;  // columns of the pop-up's text area
  } cases[] = {{40, 48}, {68, 76}, {69, 76}};
  for (const auto& c : cases) {
    std::remove((drive_c / "DATA/MENU.KVH").c_str());
    store_help({std::string(c.longest, 'w')});
    show();
    const Box b = box_of();
    EXPECT_EQ(b.right - b.left + 1, c.inside + 2) << "longest " << c.longest;
  }
}

TEST_F(OptionHelpTest, ALongTextShowsWhatFitsAboveTheLegend) {
  std::vector<std::string> text;
  for (int i = 0; i < 25; ++i) text.push_back("Line " + std::to_string(i + 1));
  store_help(text);
  show();
  const Box b = box_of();
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.bottom, 24);
  EXPECT_NE(rows[21].find("Line 19"), std::string::npos) << rows[21];
  std::string all;
  for (const std::string& r : rows) all += r;
  EXPECT_EQ(all.find("Line 20"), std::string::npos);
  EXPECT_NE(rows[22].find('\xC7'), std::string::npos);
  EXPECT_NE(rows[23].find("Esc"), std::string::npos);
}

TEST_F(OptionHelpTest, NothingToShowGivesZero) {
  store_help({"Text"});
  const struct {
    uint16_t option_word;
    uint16_t help_record;
    const char* menu;
    const char* note;
  } cases[] = {
      {0, 1, "MENU", "no user help"},
      {kv::OPTION_USER_HELP, 0, "MENU", "no help record"},
      {kv::OPTION_USER_HELP, 1, "OTHER", "no help file"},
  };
  for (const auto& c : cases) {
    line.option_word = c.option_word;
    line.help_record = c.help_record;
    kv::set_text(user.menu_name, c.menu);
    EXPECT_EQ(run([this] { return kv::show_option_help(user, line); }), 0) << c.note;
  }
  EXPECT_FALSE(std::ifstream(drive_c / "DATA/OTHER.KVH").good()) << "a missing help file is not created";
}

TEST_F(OptionHelpTest, AnEmptyTextGivesZero) {
  store_help({"x"});
  // Record 1 holding only the end mark.
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  uint16_t head = 0;
  ASSERT_EQ(kv::open_text_file("C:\\DATA\\MENU.KVH", handle, head), 1);
  kv::TextChainRecord record{};
  ASSERT_EQ(kv::read_text_record(handle, 1, record), 1);
  record.text[1] = 0xFE;
  ASSERT_EQ(kv::write_text_record(handle, 1, record), 1);
  kv::close_handle(handle);
  EXPECT_EQ(run([this] { return kv::show_option_help(user, line); }), 0);
}

// A chain whose link leads out of the file is damaged: none of it is shown
// as if it were the whole text.
TEST_F(OptionHelpTest, ADamagedChainGivesZero) {
  store_help({"The first line of a text long enough for two records of the chain",
              "and a second line to fill the first record past its end"});
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  uint16_t head = 0;
  ASSERT_EQ(kv::open_text_file("C:\\DATA\\MENU.KVH", handle, head), 1);
  kv::TextChainRecord record{};
  ASSERT_EQ(kv::read_text_record(handle, 1, record), 1);
  ASSERT_NE(record.next_record, 0) << "the text takes two records";
  record.next_record = 99;
  ASSERT_EQ(kv::write_text_record(handle, 1, record), 1);
  kv::close_handle(handle);
  EXPECT_EQ(run([this] { return kv::show_option_help(user, line); }), 0);
}

TEST_F(OptionHelpTest, TheAutomaticLogOffClosesTheHelp) {
  store_help({"Text"});
  kv::config().log_on_flags = kv::LOG_ON_LOGGED_ON | kv::LOG_ON_USER_NAME;
  kv::config().auto_log_off_time = 1;
  kv::InputEvent restart;
  restart.code = kv::KEY_RESTART_IDLE_TIMERS;
  kv::check_idle_timers(restart);
  console->close_when_empty = false;  // nobody types, but input stays open
  idle_step_ms = 1000;
  EXPECT_EQ(run([this] { return kv::show_option_help(user, line); }), kv::KEY_IDLE_TIMEOUT);
}

}  // namespace
