/*
 * Runs the help viewer from start to finish on a simulated machine and compares what it drew,
 * beeped and returned. The fixture builds a ten-page help file from source text; keys or clicks
 * are queued before help() is called, because that call returns when the viewer is left. As the
 * viewer normally puts the old screen back on leaving, a hook on its idle polls records the screen
 * while the last event is still to come. Tests install that hook before the run and clear the
 * record before they reuse it.
 */
#include "toolkit/help_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "input_fixture.h"
#include "toolkit/form_context.h"
#include "toolkit/help_page_stack.h"
#include "toolkit/lowlevel/screen_output.h"
#include "tools/help_source.h"

namespace {

using kvtest::attr;
namespace colour = kvtest::colour;

// Keyboard words: scan code in the high byte, character in the low one, which is 0 for keys
// without a character.
constexpr uint16_t TAB = 0x0F09, ENTER = 0x1C0D, ESC = 0x011B, F2 = 0x3C00, F3 = 0x3D00;
constexpr uint16_t LEFT = 0x4B00, RIGHT = 0x4D00, UP = 0x4800, DOWN = 0x5000, KEY_X = 0x2D78;

// Links are drawn reversed, the selected one in the bar colours.
constexpr uint8_t TEXT = attr(colour::SELECTION, colour::BACKGROUND);
constexpr uint8_t LINK = attr(colour::BACKGROUND, colour::SELECTION);
constexpr uint8_t SELECTED = attr(colour::BAR_LETTER, colour::BAR);

// Pages as show_help counts them: 1 is the file's first page.
constexpr const char* HELP_SOURCE =
    "@page 1 index\n"
    "Index page\n"
    "{Second|2} and {Third|3}\n"
    "@page 2\n"
    "Page two, back to {index|index}, on to {third|3}.\n"
    "@page 3\n"
    "Page three {two|2}\n"
    "@page 4\n"
    "{ab|1} mid {cd|1} end\n"
    "@page 5\n"
    "Five\n"
    "@page 6\n"
    "Loop six {next|7}\n"
    "@page 7\n"
    "Loop seven {next|8}\n"
    "@page 8\n"
    "Loop eight {next|6}\n"
    "@page 9\n"
    "{top|1} first line\n"
    "\n"
    "\n"
    "{fourth line|2}\n"
    "@page 10\n"
    "Damaged \\xF8\\x80\\xC8 and \\xF9\\x80\n";

class HelpViewerTest : public kvtest::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    kv::input_state().use_mouse = 1;
    kv::set_help_directory("C:\\");
    // Ends a viewer that would wait for ever once nothing is left to come.
    kv::input_state().idle_hook = [this](kv::InputEvent& e) {
      // With timeout_after_ at 50 the 51st poll reports the time-out. The counter is not reset
      // between runs, so a second viewer in the same test times out on its first poll. A negative
      // value leaves the counter alone.
      if (timeout_after_ >= 0 && ++polls_ > timeout_after_) {
        idle_timers_seen_ = kv::config().idle_timers_active;
        e.code = kv::KEY_IDLE_TIMEOUT;
        e.ready = 1;
        return;
      }
      // Counts polls in a row with no event queued and no key waiting; the count starts again when
      // something is there. The 2001st throws InputClosed, which help() turns into a test failure.
      if (console->pending() == 0 && machine->keys_waiting() == 0) {
        if (++idle_polls_ > 2000) throw pc::InputClosed{};
      } else {
        idle_polls_ = 0;
      }
    };
    write_help("T.HLP", HELP_SOURCE);
  }
  void TearDown() override {
    kv::set_help_directory("");
    InputTest::TearDown();
  }

  void write_help(const std::string& name, const std::string& source) {
    const kv::HelpBuild b = kv::build_help_file(source);
    // A failed assertion in a helper leaves just the helper: the calling test goes on, without the
    // file.
    ASSERT_TRUE(b.errors.empty()) << b.errors.front().line << ": " << b.errors.front().message;
    drive_c.write(name, std::string(b.image.begin(), b.image.end()));
  }

  // Runs show_help; a viewer still waiting after the script fails the test.
  int help(int page, const char* file = "T.HLP") {
    try {
      return kv::show_help(file, page, 0);
    } catch (const pc::InputClosed&) {
      ADD_FAILURE() << "the viewer was still waiting when the script ran out";
      return 0xEEEE;
    }
  }

  std::string row(int r) const { return pc::screen_row(*machine, r); }
  bool row_has(int r, const std::string& text) const { return row(r).find(text) != std::string::npos; }
  int column_of(int r, const std::string& text) const { return static_cast<int>(row(r).find(text)); }

  // The screen while the viewer waits for its last key: the hook records
  // it on every poll while only that key is left, so the last record is
  // the screen after everything before the key was done.
  void snapshot_before_last_key() {
    // Wraps the hook set before it instead of replacing it, so the time-out and the guard against
    // endless waiting still work. The copy is captured by value because this function returns
    // before the viewer starts to poll.
    auto inner = kv::input_state().idle_hook;
    kv::input_state().idle_hook = [this, inner](kv::InputEvent& e) {
      // Recording starts once one event is left on the console and the machine's own key buffer is
      // empty. Each further poll replaces the record, so it ends up showing the page after the
      // earlier keys were handled.
      if (console->pending() == 1 && machine->keys_waiting() == 0) {
        snapshot_.clear();
        snapshot_attributes_.clear();
        for (int r = 0; r < 25; ++r) snapshot_.push_back(row(r));
        for (int r : {1, 2, 4})
          for (int c = 0; c < 80; ++c) snapshot_attributes_.push_back(attribute(c, r));
      }
      inner(e);
    };
  }
  // Attribute of (column, row 1, 2 or 4) in the snapshot.
  uint8_t seen_attribute(int column, int r) const {
    // The rows lie one after the other, 80 attributes long: row 2, column 17 is at 1 * 80 + 17 =
    // 97. Rows other than 1, 2 and 4 are not recorded and must not be asked for; at() throws if
    // nothing was recorded.
    const int block = r == 1 ? 0 : r == 2 ? 1 : 2;
    return snapshot_attributes_.at(static_cast<size_t>(block * 80 + column));
  }

  std::vector<std::string> snapshot_;
  std::vector<uint8_t> snapshot_attributes_;
  int timeout_after_ = -1;
  int idle_timers_seen_ = -1;

 private:
  int idle_polls_ = 0;
  int polls_ = 0;
};

std::vector<std::string> whole_screen(pc::Machine& m) {
  std::vector<std::string> rows;
  for (int r = 0; r < 25; ++r) rows.push_back(pc::screen_row(m, r));
  return rows;
}

TEST_F(HelpViewerTest, PageOneShowsTheFirstPageFullScreenWithoutTopAndPrevious) {
  // Something to restore: on an empty screen a viewer that merely cleared up behind itself would
  // pass as well.
  kv::put_string(0, 5, 7, 0, "the screen under the help");
  const std::vector<std::string> before = whole_screen(*machine);
  snapshot_before_last_key();
  keys_later({ESC});
  EXPECT_EQ(help(1), 27);
  ASSERT_FALSE(snapshot_.empty());
  // The frame starts in column 1 with line characters of code page 437. Page text starts in column
  // 3, and line n of a page shows on row n + 1.
  EXPECT_EQ(snapshot_[0].substr(1, 3), "\xC9\xCD\xCD") << "the pop-up covers the whole screen";
  EXPECT_EQ(snapshot_[22].substr(1, 3), "\xC7\xC4\xC4") << "the legend's separator";
  EXPECT_EQ(snapshot_[1].substr(3, 10), "Index page");
  EXPECT_NE(snapshot_[23].find("Esc Exit"), std::string::npos) << snapshot_[23];
  EXPECT_EQ(snapshot_[23].find("Top"), std::string::npos) << "F2 is hidden with one page";
  EXPECT_EQ(snapshot_[23].find("Previous Page"), std::string::npos);
  EXPECT_EQ(seen_attribute(3, 1), TEXT);
  EXPECT_EQ(seen_attribute(3, 2), SELECTED) << "the first link is selected";
  EXPECT_EQ(seen_attribute(17, 2), LINK) << "the second is drawn as a link";
  EXPECT_EQ(whole_screen(*machine), before) << "the screen is restored";
  EXPECT_EQ(kv::help_page_stack().top, -1);
}

TEST_F(HelpViewerTest, ALaterPageStandsOnTheFirstAndF2GoesBackToIt) {
  snapshot_before_last_key();
  // The viewer starts with two pages, the index and page five. The first F2 drops back to the
  // index, and the next two keys then have nowhere to go.
  keys_later({F2, F2, F3, ESC});
  EXPECT_EQ(help(5), 27);
  EXPECT_EQ(beeps(), 2) << "F2 and F3 with one page left beep";
  EXPECT_EQ(snapshot_[1].substr(3, 10), "Index page");
  EXPECT_EQ(snapshot_[23].find("Top"), std::string::npos) << "F2 is hidden again";

  snapshot_.clear();
  keys_later({ESC});
  EXPECT_EQ(help(5), 27);
  EXPECT_EQ(snapshot_[1].substr(3, 4), "Five");
  EXPECT_NE(snapshot_[23].find("F2 Top"), std::string::npos) << snapshot_[23];
  EXPECT_NE(snapshot_[23].find("F3 Previous Page"), std::string::npos) << snapshot_[23];
}

TEST_F(HelpViewerTest, ALinkToThePageBelowTheTopGoesBack) {
  // Page three over the index; "two" pushes page two; its "third" leads to
  // the page below it, so it pops; F3 then goes back to the index.
  snapshot_before_last_key();
  keys_later({ENTER, TAB, ENTER, F3, ESC});
  EXPECT_EQ(help(3), 27);
  // Counted from 0, the history is 0, 2, then 0, 2, 1, and 0, 2 again when the link leads to the
  // page below. Had that page been pushed once more, F3 would have ended on page two.
  EXPECT_EQ(snapshot_[1].substr(3, 10), "Index page");
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(snapshot_[23].find("Top"), std::string::npos) << "only the index is left";
}

TEST_F(HelpViewerTest, GoingBackSelectsTheLinkThatWasFollowed) {
  // Index: Tab to "Third", Enter; F3 back: "Third" is selected again.
  snapshot_before_last_key();
  keys_later({TAB, ENTER, F3, ESC});
  EXPECT_EQ(help(1), 27);
  EXPECT_EQ(snapshot_[1].substr(3, 10), "Index page");
  const int third = static_cast<int>(snapshot_[2].find("Third"));
  EXPECT_EQ(seen_attribute(third, 2), SELECTED);
  EXPECT_EQ(seen_attribute(3, 2), LINK);
}

// Page 1: "Second" and "Third" on line 1. Page 9: "top" on line 0,
// "fourth line" on line 3.
TEST_F(HelpViewerTest, MovesBetweenLinksWrapAroundThePage) {
  const struct {
    const char* what;
    int page;
    std::vector<uint16_t> keys;
    int row;
    const char* link;
  } cases[] = {
      {"Tab to the next", 1, {TAB}, 2, "Third"},
      {"Tab on the last wraps to the first", 1, {TAB, TAB}, 2, "Second"},
      {"Right is Tab", 1, {RIGHT}, 2, "Third"},
      {"Left on the first wraps to the last", 1, {LEFT}, 2, "Third"},
      {"Left back", 1, {TAB, LEFT}, 2, "Second"},
      {"Down to a later line", 9, {DOWN}, 4, "fourth line"},
      {"Down from the last line's link wraps to the top", 9, {DOWN, DOWN}, 1, "top"},
      {"Up on line 0 continues from line 20", 9, {UP}, 4, "fourth line"},
      {"Tab on the last link, the first on an earlier line", 9, {TAB, TAB}, 1, "top"},
  };
  snapshot_before_last_key();
  for (const auto& c : cases) {
    snapshot_.clear();
    std::vector<uint16_t> script = c.keys;
    script.push_back(ESC);
    // Keys come 300 ms apart, the first after 300, so they arrive one by one as typed keys would.
    int64_t at = 0;
    for (uint16_t w : script) console->key(w, in_ms(at += 300));
    EXPECT_EQ(help(c.page), 27) << c.what;
    ASSERT_FALSE(snapshot_.empty()) << c.what;
    const int column = static_cast<int>(snapshot_[static_cast<size_t>(c.row)].find(c.link));
    ASSERT_GE(column, 0) << c.what;
    EXPECT_EQ(seen_attribute(column, c.row), SELECTED) << c.what;
  }
  EXPECT_EQ(beeps(), 0);
}

TEST_F(HelpViewerTest, TextAfterTwoLinksMovesFourColumnsLeft) {
  snapshot_before_last_key();
  keys_later({TAB, ESC});
  EXPECT_EQ(help(4), 27);
  EXPECT_EQ(snapshot_[1].substr(3, 13), "ab mid cd end");
  EXPECT_EQ(seen_attribute(3, 1), LINK);
  // The link "cd" starts at byte 9 of the line. Unshifted it would be drawn at 3 + 9 = 12, but the
  // first link's two hidden bytes bring it to column 10, and column 12 has to be plain text.
  EXPECT_EQ(seen_attribute(10, 1), SELECTED) << "the second link drawn where it shows";
  EXPECT_EQ(seen_attribute(11, 1), SELECTED);
  EXPECT_EQ(seen_attribute(12, 1), TEXT);
}

TEST_F(HelpViewerTest, DamagedLinksAreDrawnButNeverSelected) {
  snapshot_before_last_key();
  keys_later({TAB, ENTER, DOWN, ESC});
  EXPECT_EQ(help(10), 27);
  // The bytes 0xF8 and 0xF9 are "x" and "y" with the high bit set. The first link's page byte 0xC8
  // is above 127 and the second has none, so neither can be selected, yet no stray byte shows on
  // the screen.
  EXPECT_EQ(snapshot_[1].substr(3, 15), "Damaged x and y");
  EXPECT_EQ(seen_attribute(11, 1), LINK);
  EXPECT_EQ(seen_attribute(17, 1), LINK);
  EXPECT_EQ(beeps(), 0) << "moves and Enter without a link do nothing";
}

TEST_F(HelpViewerTest, OtherKeysBeepAndAPageBeyondTheFileIsEmpty) {
  snapshot_before_last_key();
  keys_later({KEY_X, ESC});
  // Page 60 is number 59 counted from 0, far past the ten pages of the file; the viewer shows it
  // blank instead of failing.
  EXPECT_EQ(help(60), 27);
  EXPECT_EQ(beeps(), 1);
  for (int r = 1; r <= 21; ++r) EXPECT_EQ(snapshot_[static_cast<size_t>(r)].substr(3, 74), std::string(74, ' ')) << r;
  EXPECT_NE(snapshot_[23].find("F2 Top"), std::string::npos) << "page 59 stands on the first";
}

TEST_F(HelpViewerTest, AFullHistoryRefusesAFurtherLinkWithABeep) {
  // Pages 6, 7 and 8 lead round in a circle, so every Enter pushes.
  snapshot_before_last_key();
  // The history starts with two entries, 0 and 5, so 98 Enters fill it to 100 and the 99th is one
  // too many. The circle needs three pages: with two, the link would lead to the page below and
  // pop.
  std::vector<uint16_t> script(99, ENTER);
  script.push_back(ESC);
  int64_t at = 0;
  for (uint16_t w : script) console->key(w, in_ms(at += 120));
  EXPECT_EQ(help(6), 27);
  EXPECT_EQ(beeps(), 1) << "100 pages: the 99th Enter is refused";
  // 0, then 5, 6, 7, 5, ...: entry 99 is page 5 + 98 % 3.
  EXPECT_EQ(snapshot_[1].substr(3, 10), "Loop eight");
}

TEST_F(HelpViewerTest, AClickOnALinkFollowsIt) {
  // "Third" on the index shows on columns 14..18 of row 2; a click on its
  // last letter follows it.
  snapshot_before_last_key();
  click_at(18, 2, 300);
  console->key(ESC, in_ms(1500));
  EXPECT_EQ(help(1), 27);
  EXPECT_EQ(snapshot_[1].substr(3, 10), "Page three");
  EXPECT_NE(snapshot_[23].find("F2 Top"), std::string::npos);

  snapshot_.clear();
  click_at(12, 2, 300);  // " and ": no link
  console->key(ESC, in_ms(1500));
  EXPECT_EQ(help(1), 27);
  EXPECT_EQ(snapshot_[1].substr(3, 10), "Index page");
  EXPECT_EQ(beeps(), 0);
}

TEST_F(HelpViewerTest, LegendClicksGoToTheTopAndLeave) {
  snapshot_before_last_key();
  keys_later({ESC});
  ASSERT_EQ(help(2), 27);
  // The first run finds where the legend's words stand, so the clicks below follow the drawn text
  // and not fixed columns.
  const int top_col = static_cast<int>(snapshot_[23].find("Top"));
  const int exit_col = static_cast<int>(snapshot_[23].find("Exit"));
  ASSERT_GT(top_col, 0) << snapshot_[23];
  ASSERT_GT(exit_col, top_col) << snapshot_[23];

  click_at(top_col, 23, 300);
  console->key(ESC, in_ms(1500));
  EXPECT_EQ(help(2), 27);
  EXPECT_EQ(snapshot_[1].substr(3, 10), "Index page") << "F2 Top was clicked";
  EXPECT_EQ(snapshot_[23].find("Top"), std::string::npos);

  click_at(exit_col, 23, 300);
  // Comes late as a fallback: if the click fails, the Esc still ends the viewer, and the empty
  // queue then shows it.
  console->key(ESC, in_ms(5000));
  EXPECT_EQ(help(2), 27);
  EXPECT_GT(console->pending(), 0u) << "the click ended the viewer, not the Esc";
}

TEST_F(HelpViewerTest, TheTimeOutIsHandedUpAndTheCallersStateComesBack) {
  console->close_when_empty = false;  // nobody types, but input stays open
  kv::Form caller;
  kv::FormItemSetup s;
  s.data = "caller";
  kv::add_form_item(caller, 1, s);
  kv::form_context().first_field = 7;
  kv::form_context().last_field = 9;
  kv::config().idle_timers_active = 3;
  timeout_after_ = 50;
  EXPECT_EQ(help(1), kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(idle_timers_seen_, 0) << "the clock line stops while help is shown";
  EXPECT_EQ(kv::config().idle_timers_active, 3);
  EXPECT_EQ(kv::form_context().form, &caller);
  EXPECT_EQ(kv::form_context().first_field, 7);
  EXPECT_EQ(kv::form_context().last_field, 9);
}

// With blanking due before the log-off the screen has gone blank; what lay
// under the help is not put back over it.
TEST_F(HelpViewerTest, AfterTheTimeOutABlankedScreenIsNotRestored) {
  console->close_when_empty = false;  // nobody types, but input stays open
  kv::put_string(0, 5, 7, 0, "the screen under the help");
  // Blanking at 1 is due before the log-off at 2, so the help page stays on the screen; at 3 below
  // it is due after, and the old screen comes back.
  kv::config().blanking_time = 1;
  kv::config().auto_log_off_time = 2;
  timeout_after_ = 50;
  EXPECT_EQ(help(1), kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(row(1).substr(3, 10), "Index page");

  // Blanking due after the log-off: the screen was never blanked.
  kv::clear_screen(7, 0);
  // Put where "Index page" is drawn, so the one check on row 1 tells a restored screen from one
  // left alone.
  kv::put_string(3, 1, 7, 0, "the screen under the help");
  kv::config().blanking_time = 3;
  EXPECT_EQ(help(1), kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(row(1).substr(3, 25), "the screen under the help");
}

TEST_F(HelpViewerTest, AMissingFileGivesAMessageAndNoFile) {
  const std::vector<std::string> before = whole_screen(*machine);
  snapshot_before_last_key();
  keys_later({ENTER});
  EXPECT_EQ(help(1, "NONE.HLP"), 'O');
  EXPECT_EQ(beeps(), 1);
  ASSERT_FALSE(snapshot_.empty());
  bool found = false, name = false;
  for (const std::string& r : snapshot_) {
    found = found || r.find("Unable To Find") != std::string::npos;
    name = name || r.find("Help File: NONE.HLP") != std::string::npos;
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(name);
  EXPECT_EQ(whole_screen(*machine), before);
  EXPECT_FALSE(std::filesystem::exists(drive_c / "NONE.HLP"));
}

TEST_F(HelpViewerTest, AFileThatCannotBeOpenedGivesOneErrorLine) {
  const std::string path = "C:\\NOWHERE\\" + std::string(80, 'X');
  // Goes straight to the viewer, past the message show_help gives for a missing file. The text
  // starts in column 10 and takes 23 columns, which leaves 80 - 33 = 47 for a path of 91
  // characters.
  EXPECT_EQ(kv::help_viewer(path, 0, 1, 0), 0);
  EXPECT_EQ(row(10).substr(10, 23), "ERROR: Opening File => ");
  EXPECT_EQ(row(10).substr(33, 12), "C:\\NOWHERE\\X");
  EXPECT_EQ(row(11).find('X'), std::string::npos) << "the line is cut at the row's end";
  EXPECT_EQ(attribute(10, 10), TEXT);
}

TEST_F(HelpViewerTest, TheHelpDirectoryComesFromTheProgram) {
  drive_c.mkdir("KV");
  write_help("KV/S.HLP", "@page 1\nIn the program folder\n");
  // Given without a trailing backslash: help_file_path adds one, but leaves the bare name alone
  // when the directory is empty.
  kv::set_help_directory("C:\\KV");
  EXPECT_EQ(kv::help_file_path("S.HLP"), "C:\\KV\\S.HLP");
  snapshot_before_last_key();
  keys_later({ESC});
  EXPECT_EQ(help(1, "S.HLP"), 27);
  EXPECT_EQ(snapshot_[1].substr(3, 21), "In the program folder");
  kv::set_help_directory("");
  EXPECT_EQ(kv::help_file_path("S.HLP"), "S.HLP");
}

}  // namespace
