// The text editor of custom applications and help screens: loading a
// chain, the screen, the line keys with their questions, what leaving
// reports and stores, a store that fails, and the Tree.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/text_chain_record.h"
#include "text_editor_fixture.h"
#include "maint/custom_text_editor.h"
#include "maint/custom_text_lines.h"
#include "maint/maintenance_main.h"
#include "maint/menu_edit_state.h"
#include "support/screen_assert.h"
#include "toolkit/key_codes.h"

namespace {

using kvtest::numbered_lines;
using kvtest::TextEditorTest;
using kvtest::key_of;
using kvtest::keys;
using kvtest::typed;

// ---- Loading --------------------------------------------------------------------

// The chains of the loading cases: 1 two lines, 2 an empty chain, 3 a line
// of 75 characters, then 25 lines, one whose second record is free, one
// that loops and one whose only record has lost its end mark.
class LoadText : public TextEditorTest {
 protected:
  // The order of the chains is part of the test: the case table names records 1, 2 and 3 outright,
  // so a chain added ahead of these would shift the numbers. The later chains keep the number that
  // add_chain returns.
  void SetUp() override {
    TextEditorTest::SetUp();
    custom.add_chain({"ABC", "DEF"});
    custom.add_chain({});
    custom.add_chain({std::string(75, 'x')});
    first_of_many = custom.add_chain(numbered_lines(25));
    // The 120 characters need a second record, the one after the first. Freeing it leaves a chain
    // whose link leads to a free record, after the first record has already given enough text for
    // a full line of 69 characters.
    const uint16_t freed = custom.add_chain({std::string(120, 'f')});
    custom.free_record(static_cast<uint16_t>(freed + 1));
    first_freed = freed;
    // A record without separator or end mark that links to itself.
    looped = custom.add_chain({"abc"});
    // "abc" fills offsets 0 to 2 of the piece, so its separator is at 3 and its end mark at 4.
    // With both zeroed and the link leading back to the same record, nothing in the chain itself
    // ends the loading.
    custom.record(looped).text[kv::TEXT_PIECE_FIRST + 3] = 0;
    custom.record(looped).text[kv::TEXT_PIECE_FIRST + 4] = 0;
    custom.record(looped).next_record = looped;
    open_end = custom.add_chain({"open"});
    // "open" fills offsets 0 to 3 and its separator offset 4, which puts the end mark at 5.
    custom.record(open_end).text[kv::TEXT_PIECE_FIRST + 5] = 0;  // the end mark gone
    // Comes last, because the bytes and links changed above must be in the images when the files
    // are written.
    write_menu_files();
  }
  // First records of the later chains. They depend on how many records the chains before them
  // take, so the case table reads them from here instead of using constants.
  uint16_t first_of_many = 0;
  uint16_t first_freed = 0;
  uint16_t looped = 0;
  uint16_t open_end = 0;
};

// Calls the loader directly, without an editor on the screen. Each case checks three things: the
// result code, that the file is closed again, and which lines were left in the vector, also when
// the loading failed halfway.
TEST_F(LoadText, ChainsBecomeLinesWithinTheirLimits) {
  start_program();
  const std::string path = kv::maintenance_file_paths().custom;
  struct Case {
    const char* name;
    uint16_t record;
    // The number of lines the caller offers, passed as the size of the vector: 30 for an
    // application, 19 for a help screen.
    size_t limit;
    int result;
    std::vector<std::string> lines;
  };
  // Held in one vector because the help screen case takes a begin and an end from it; iterators
  // from two calls of numbered_lines would belong to different vectors.
  const std::vector<std::string> many = numbered_lines(25);
  const Case cases[] = {
      {"a chain of two lines", 1, 30, kv::TEXT_LOADED, {"ABC", "DEF"}},
      {"an empty chain", 2, 30, kv::TEXT_EMPTY, {}},
      {"record 0 is no chain", 0, 30, kv::TEXT_NOT_LOADED, {}},
      {"a line is cut to 69 characters", 3, 30, kv::TEXT_LOADED, {std::string(69, 'x')}},
      {"a help screen takes 19 lines", first_of_many, 19, kv::TEXT_LOADED,
       std::vector<std::string>(many.begin(), many.begin() + 19)},
      {"a free record ends the loading, the lines read stay", first_freed, 30, kv::TEXT_NOT_LOADED,
       {std::string(69, 'f')}},
      {"a loop ends after as many records as the file holds", looped, 30, kv::TEXT_NOT_LOADED,
       {"abc"}},
      {"text after the last separator is a line", open_end, 30, kv::TEXT_LOADED, {"open"}},
      {"a record outside the file", 99, 30, kv::TEXT_NOT_LOADED, {}},
  };
  for (const Case& c : cases) {
    // Filled with "stale" so that an entry the loader forgets to clear shows up in the comparison.
    // For record 0 the expected list is empty, which means all 30 entries must have been emptied
    // although nothing was loaded.
    std::vector<std::string> lines(c.limit, "stale");
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    EXPECT_EQ(kv::load_custom_text(path, handle, c.record, lines), c.result) << c.name;
    EXPECT_EQ(handle, kv::CLOSED_HANDLE) << c.name << ": the file is closed again";
    // Empty entries are dropped before comparing, so a case lists its text without padding up to
    // the limit. The order of the lines is still checked, their exact positions are not.
    std::vector<std::string> with_text;
    for (const std::string& line : lines) {
      if (!line.empty()) with_text.push_back(line);
    }
    EXPECT_EQ(with_text, c.lines) << c.name;
  }
}

// ---- The screen -----------------------------------------------------------------

TEST_F(TextEditorTest, TheTitleTheNumberedLinesAndTheLegendOfEachMode) {
  const uint16_t record = custom.add_chain({"echo one", "echo two"});
  help.add_chain({"Some help"});
  write_menu_files();
  // Not returned means that the editor was still waiting for a key when the given ones were used
  // up. The tests rely on this to look at the screen while the editor is open.
  ASSERT_FALSE(edit({}, record).returned);
  EXPECT_NE(row(2).find("Custom Application For 'Backup'"), std::string::npos) << screen();
  EXPECT_TRUE(kvtest::text_at(*machine, 2, 5, "  1) echo one"));
  EXPECT_TRUE(kvtest::text_at(*machine, 2, 6, "  2) echo two"));
  EXPECT_TRUE(kvtest::text_at(*machine, 2, 19, " 15)"));
  // The number with its bracket and blank takes columns 2 to 6, so the text starts in column 7.
  // The bar is 69 cells wide, the same as the longest line the loader keeps.
  EXPECT_TRUE(kvtest::span_attribute(*machine, 7, 5, 69, bar_attribute())) << "line 1 is highlighted";
  for (const char* key : {"F2 Insert", "F3 Delete", "F4 Move", "F5 Import", "F6 Export", "F7 Tree"}) {
    EXPECT_NE(row_of(key), -1) << key;
  }
  // Record 1 is the help chain added above; the help file numbers its records apart from the
  // application file. The last argument switches the editor to the help screen mode.
  ASSERT_FALSE(edit({}, 1, true).returned);
  EXPECT_NE(row(2).find("Help Screen For 'Backup'"), std::string::npos) << screen();
  EXPECT_TRUE(kvtest::text_at(*machine, 2, 5, "  1) Some help"));
  // A help screen offers neither Import nor Tree, and row_of gives -1 for a text that is not on
  // the screen.
  EXPECT_EQ(row_of("F5 Import"), -1);
  EXPECT_EQ(row_of("F7 Tree"), -1);
}

TEST_F(TextEditorTest, PgDnScrollsTheLinesAndEnterOnTheLastLineBeeps) {
  const uint16_t record = custom.add_chain(numbered_lines(30));
  write_menu_files();
  // Two pages down reach the end of the 30 lines: the 15 rows then show 16 to 30, and the bar is
  // on the bottom row.
  ASSERT_FALSE(edit({kv::KEY_PGDN, kv::KEY_PGDN}, record).returned);
  EXPECT_TRUE(kvtest::text_at(*machine, 2, 5, " 16) L16")) << screen();
  EXPECT_TRUE(kvtest::text_at(*machine, 2, 19, " 30) L30"));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 7, 19, 69, bar_attribute()));
  // Taken after the first edit, so that beeps from the paging above do not count.
  const int before = beeps();
  ASSERT_FALSE(edit({kv::KEY_END, kv::KEY_ENTER}, record).returned);
  EXPECT_GT(beeps(), before);
  EXPECT_TRUE(kvtest::span_attribute(*machine, 7, 19, 69, bar_attribute())) << "still on line 30";
}

// ---- The line keys ----------------------------------------------------------------

struct LineCase {
  const char* name;
  bool help;
  std::vector<std::string> lines;
  std::vector<uint16_t> keys;      // up to a question, when there is one
  const char* question;            // "" when none is asked
  std::vector<uint16_t> answer;    // after the question; then F10
  std::vector<std::string> stored;
};

// Google Test finds this by the type of its argument and prints the name when a case fails,
// instead of the bytes of the struct. The names hold blanks and commas, which a test name may not,
// so the suite numbers its cases.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class TextLineKeys : public TextEditorTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TextLineKeys, AskWhereTextWouldGoAndMoveTheLines) {
  const LineCase& c = GetParam();
  kvtest::TextFileImage& file = c.help ? help : custom;
  const uint16_t record = file.add_chain(c.lines);
  write_menu_files();
  // This run stops at the question, if there is one, and stores nothing. The text in the file is
  // therefore still c.lines when the second run begins.
  ASSERT_FALSE(edit(c.keys, record, c.help).returned);
  if (*c.question != '\0') {
    EXPECT_NE(screen().find(c.question), std::string::npos) << screen();
  } else {
    // Without a question, no piece of the delete or insert question nor of the move question may
    // be on the screen.
    EXPECT_EQ(screen().find("Sure"), std::string::npos) << screen();
    EXPECT_EQ(screen().find("Where Would You Like"), std::string::npos) << screen();
  }
  // A new editor session, so the keys before the question have to be typed again ahead of the
  // answer. F10 then stores, which makes the result visible in the file.
  const Edit e = edit(keys({c.keys, c.answer, {kv::KEY_F10}}), record, c.help);
  ASSERT_TRUE(e.returned) << screen();
  EXPECT_EQ(e.code, kv::KEY_F10);
  EXPECT_EQ(stored(record, c.help), c.stored);
}

// Gives a text of `count` lines with `last` as the final one; the gap is filled with empty lines.
// with_last({"A"}, 30, "   ") is "A", 28 empty lines and the blanks. The count must be at least 1,
// since count - 1 would wrap round at 0.
std::vector<std::string> with_last(std::vector<std::string> lines, size_t count, const std::string& last) {
  lines.resize(count - 1);
  lines.push_back(last);
  return lines;
}

const std::vector<std::string> THIRTY = numbered_lines(30);
const std::vector<std::string> THIRTY_INSERTED = [] {
  std::vector<std::string> lines = numbered_lines(29);
  lines.insert(lines.begin(), "");
  return lines;
}();

INSTANTIATE_TEST_SUITE_P(
    Keys, TextLineKeys,
    ::testing::Values(
        LineCase{"insert with line 30 in use asks; Yes loses it", false, THIRTY, {kv::KEY_F2},
                 "Cause Line '30' To Be Deleted.", {key_of('y')}, THIRTY_INSERTED},
        LineCase{"insert answered No changes nothing", false, THIRTY, {kv::KEY_F2}, "Are Yow Sure?", {key_of('n')},
                 THIRTY},
        LineCase{"insert when the last line holds only blanks asks nothing and drops them", false,
                 with_last({"A"}, 30, "   "), {kv::KEY_F2}, "", {}, {"", "A"}},
        LineCase{"a help screen's insert asks about line 19", true, numbered_lines(19), {kv::KEY_F2},
                 "Cause Line '19' To Be Deleted.", {key_of('y')},
                 [] {
                   // The same shift at the limit of a help screen: 18 lines behind an empty one
                   // make 19, and L19 is lost.
                   std::vector<std::string> lines = numbered_lines(18);
                   lines.insert(lines.begin(), "");
                   return lines;
                 }()},
        LineCase{"delete asks for a line with text", false, {"A", "B"}, {kv::KEY_F3}, "To Delete Line '1'?",
                 {key_of('y')}, {"B"}},
        LineCase{"an empty line is deleted without a question", false, {"", "B"}, {kv::KEY_F3}, "", {}, {"B"}},
        LineCase{"move asks again for a number outside the text", false, {"A"},
                 keys({{kv::KEY_F4}, typed("31"), {kv::KEY_ENTER}}), "To Move Line '1'To?",
                 keys({typed("5"), {kv::KEY_ENTER}}), {"", "", "", "", "A"}},
        LineCase{"a help screen's lines are 1-19", true, {"A"}, keys({{kv::KEY_F4}, typed("20"), {kv::KEY_ENTER}}),
                 "(1-19)", keys({typed("19"), {kv::KEY_ENTER}}), with_last({}, 19, "A")},
        LineCase{"move to a line with text is refused", false, {"A", "B"},
                 keys({{kv::KEY_F4}, typed("2"), {kv::KEY_ENTER}}), "Line '2' Is Not Empty.", {kv::KEY_ESC},
                 {"A", "B"}},
        LineCase{"move of an empty line beeps and asks nothing", false, {"", "B"}, {kv::KEY_F4}, "", {}, {"", "B"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return "case" + std::to_string(info.index); });

// ---- Leaving --------------------------------------------------------------------

struct LeaveCase {
  const char* name;
  bool help;
  std::vector<std::string> lines;  // the stored text; none: a new, empty chain
  std::vector<uint16_t> keys;
  uint16_t code;
  // Tells the caller which target turned out empty, the application or the help screen, or
  // EMPTY_TARGET_NONE when the text is to be kept.
  uint8_t empty_target;
  std::vector<std::string> stored;
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class TextLeave : public TextEditorTest, public ::testing::WithParamInterface<LeaveCase> {};

// The report and the file are checked together because they can differ: a text may be reported
// empty while the file still holds the old one.
TEST_P(TextLeave, ReportsAnEmptyTextAndStoresOnlyWhenAsked) {
  const LeaveCase& c = GetParam();
  kvtest::TextFileImage& file = c.help ? help : custom;
  const uint16_t record = file.add_chain(c.lines);
  write_menu_files();
  const Edit e = edit(c.keys, record, c.help);
  ASSERT_TRUE(e.returned) << screen();
  EXPECT_EQ(e.code, c.code);
  EXPECT_EQ(e.empty_target, c.empty_target);
  EXPECT_EQ(stored(record, c.help), c.stored);
}

const std::vector<uint16_t> CLEAR_OLD = {kv::KEY_BACKSPACE, kv::KEY_BACKSPACE, kv::KEY_BACKSPACE};

// After No, the stored text decides and not the screen: "Old" cleared on the screen is still there
// and not reported, while a new chain with "x" typed counts as empty. Clearing a help screen and
// pressing F10 reports it empty, but its chain keeps "Old".
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLeave,
    ::testing::Values(
        LeaveCase{"Esc on a new text left empty asks nothing and reports it empty", false, {}, {kv::KEY_ESC},
                  kv::KEY_ESC, kv::EMPTY_TARGET_MENU, {}},
        LeaveCase{"Esc without a change keeps a stored text", false, {"Old"}, {kv::KEY_ESC}, kv::KEY_ESC,
                  kv::EMPTY_TARGET_NONE, {"Old"}},
        LeaveCase{"a help screen cleared and stored with F10 is empty", true, {"Old"},
                  keys({CLEAR_OLD, {kv::KEY_F10}}), kv::KEY_F10, kv::EMPTY_TARGET_HELP, {"Old"}},
        LeaveCase{"No after clearing a stored text keeps it", false, {"Old"},
                  keys({CLEAR_OLD, {kv::KEY_ESC, key_of('n')}}), kv::KEY_ESC, kv::EMPTY_TARGET_NONE, {"Old"}},
        LeaveCase{"No on a new text reports it empty", false, {}, keys({typed("x"), {kv::KEY_ESC, key_of('n')}}),
                  kv::KEY_ESC, kv::EMPTY_TARGET_MENU, {}},
        LeaveCase{"Yes stores", false, {"Old"}, keys({typed("!"), {kv::KEY_ESC, key_of('y')}}), kv::KEY_ESC,
                  kv::EMPTY_TARGET_NONE, {"Old!"}},
        LeaveCase{"F10 stores", false, {"Old"}, keys({typed("!"), {kv::KEY_DOWN}, typed("two"), {kv::KEY_F10}}),
                  kv::KEY_F10, kv::EMPTY_TARGET_NONE, {"Old!", "two"}}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(TextEditorTest, ATextThatCannotBeReadIsNotTakenForAnEmptyOne) {
  custom.add_chain({"Old"});
  write_menu_files();
  // The file holds a single short chain, so record 9 lies outside it and the loading fails. The
  // editor then has no text to show, yet Esc must not report an empty target as it does for a new
  // chain.
  const Edit e = edit({kv::KEY_ESC}, 9);
  ASSERT_TRUE(e.returned);
  EXPECT_EQ(e.empty_target, kv::EMPTY_TARGET_NONE) << "the line keeps what it names";
}

TEST_F(TextEditorTest, AStoreThatFailsSaysSoAndTheEditorStaysWithTheText) {
  const uint16_t record = custom.add_chain({"Old"});
  write_menu_files();
  ::chmod((drive_c / "KV/MENU.CUS").c_str(), 0444);
  // The bytes to compare with after the attempts below. They cover the whole file, so a store that
  // wrote one record before failing would be noticed too.
  const auto before = host_bytes("KV/MENU.CUS");
  ASSERT_FALSE(edit(keys({typed("!"), {kv::KEY_F10}}), record).returned);
  EXPECT_NE(row_of("Unable To Write To The File!"), -1) << screen();
  // Enter closes the message. The text must then be "Old!", with the typed character still in the
  // editor, so that the user can try again.
  ASSERT_FALSE(edit(keys({typed("!"), {kv::KEY_F10, kv::KEY_ENTER}}), record).returned) << "the editor stays";
  EXPECT_TRUE(kvtest::text_at(*machine, 2, 5, "  1) Old!")) << screen();
  // Esc with Yes goes through the same store, so a failure there must keep the editor open as
  // well; leaving would throw the text away.
  ASSERT_FALSE(edit(keys({typed("!"), {kv::KEY_ESC, key_of('y')}}), record).returned) << "Yes stays too";
  EXPECT_NE(row_of("Unable To Write To The File!"), -1) << screen();
  EXPECT_EQ(host_bytes("KV/MENU.CUS"), before);
}

// ---- The Tree -------------------------------------------------------------------

struct TreeCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<uint16_t> keys;  // before F7
  bool chosen;
  std::string directory;
  std::string file;
  const char* shown;           // a text shown afterwards, "" none
  std::vector<uint16_t> answer;
  std::vector<std::string> stored;
};

void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.name; }

class TextTree : public TextEditorTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(TextTree, WritesTheDriveTheDirectoryAndTheProgram) {
  const TreeCase& c = GetParam();
  fake_browser();
  browse.chosen = c.chosen;
  // Differs from the C: of the owning line, so a "D:" in the stored text can only have come from
  // the browser's answer.
  browse.drive = 'D';
  browse.directory = c.directory;
  browse.file = c.file;
  const uint16_t record = custom.add_chain(c.lines);
  write_menu_files();
  ASSERT_FALSE(edit(keys({c.keys, {kv::KEY_F7}}), record).returned);
  // Checked before the second edit, which presses F7 again and calls the browser once more. It is
  // fatal, because the checks below look at what that call was given.
  ASSERT_EQ(browse.calls, 1);
  EXPECT_FALSE(browse.had_description);
  EXPECT_EQ(browse.drive_in, 'C') << "from the owning line";
  EXPECT_EQ(browse.directory_in, "\\APPS");
  if (*c.shown != '\0') {
    EXPECT_NE(screen().find(c.shown), std::string::npos) << screen();
  }
  const Edit e = edit(keys({c.keys, {kv::KEY_F7}, c.answer, {kv::KEY_F10}}), record);
  ASSERT_TRUE(e.returned) << screen();
  EXPECT_EQ(stored(record), c.stored);
}

const std::vector<uint16_t> TO_LINE_30 = {kv::KEY_END};

INSTANTIATE_TEST_SUITE_P(
    Choices, TextTree,
    ::testing::Values(
        TreeCase{"a program on the lines from the current one", {"first"}, {kv::KEY_DOWN}, true, "\\UTIL", "WP.EXE",
                 "", {}, {"first", "D:", "CD \\UTIL", "WP.EXE"}},
        TreeCase{"a batch file after BATCH", {}, {}, true, "\\UTIL", "MENU.BAT", "", {},
                 {"D:", "CD \\UTIL", "BATCH MENU.BAT"}},
        TreeCase{"a directory alone takes two lines", {}, {}, true, "\\UTIL", "", "", {}, {"D:", "CD \\UTIL"}},
        TreeCase{"no room on line 30 for a directory", {"keep"}, TO_LINE_30, true, "\\UTIL", "",
                 "Please Try Again Before Line 30.", {kv::KEY_ESC}, {"keep"}},
        TreeCase{"no room on line 30 for a program names line 29", {"keep"}, TO_LINE_30, true, "\\UTIL", "WP.EXE",
                 "Please Try Again Before Line 29.", {kv::KEY_ESC}, {"keep"}},
        TreeCase{"lines with text are asked about; No keeps them", {"keep"}, {}, true, "\\UTIL", "WP.EXE",
                 "The Information On Lines 1-3?", {key_of('n')}, {"keep"}},
        TreeCase{"Yes writes over them", {"keep"}, {}, true, "\\UTIL", "WP.EXE", "The Information On Lines 1-3?",
                 {key_of('y')}, {"D:", "CD \\UTIL", "WP.EXE"}},
        TreeCase{"Esc in the browser changes nothing", {"keep"}, {}, false, "", "", "", {}, {"keep"}},
        TreeCase{"a directory too long for its CD line is refused", {"keep"}, {kv::KEY_DOWN}, true,
                 "\\" + std::string(66, 'A'), "", "The Directory Is Too Long", {kv::KEY_ENTER}, {"keep"}}),
    [](const ::testing::TestParamInfo<TreeCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
