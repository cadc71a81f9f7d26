// The sub-menu editor with the file browser and the program-line checks
// it is built with, as KVSETUP runs them, on the keys a user types: the
// browser opened on a line fills it and the line is checked when it is
// left; lines typed by hand are checked, a missing program is searched
// for through the browser, a directory made from a question shows in the
// next browse; and the tree caches the browser writes are there while
// KVSETUP runs and gone when it ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_fixture.h"
#include "maint/maintenance_state.h"
#include "maint/program_line_tools.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::key_of;
using kvtest::keys;
using kvtest::option_line;
using kvtest::typed;
using namespace kv;

constexpr int FIRST_ROW = 7;  // line A of the grid
constexpr int FILE_COLUMN = 51;

// C:\UTIL holds a program and a data file, C:\BATS a batch file and
// C:\TOOLS a program that no line names; the tree is C:\, BATS, KV, TOOLS,
// UTIL.
class GridTools : public kvtest::GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    install_program_line_tools();
    drive_c.mkdir("UTIL");
    drive_c.write("UTIL/WP.EXE", "program");
    drive_c.write("UTIL/LETTER.DOC", "text");
    drive_c.mkdir("BATS");
    drive_c.write("BATS/GO.BAT", "@ECHO OFF\r\n");
    drive_c.mkdir("TOOLS");
    drive_c.write("TOOLS/FINDME.EXE", "program");
    games({option_line('A', "Chess")});
  }
  // A run of KVSETUP as a new process: nothing kept from an earlier run
  // but the files.
  kvtest::SetupRun new_run(const std::vector<uint16_t>& typed_keys) {
    reset_maintenance_state();
    return run_setup(typed_keys);
  }
  // The keys into the grid's line B and its browser.
  static std::vector<uint16_t> browse_line_b() { return keys({into_games(), {KEY_DOWN, KEY_F7}}); }
  std::string grid_line(char letter) const { return row(FIRST_ROW + (letter - 'A')); }
  bool cache_of_c() const { return host_exists("KV/CDIRFILE.KV5"); }
};

// A file chosen in the browser (the tree moved down to its directory, the
// file pane entered, Enter) fills line B; leaving the line checks its
// command, with the BATCH question for a batch file; F10 saves.
struct ChoiceCase {
  const char* name;
  int downs;  // from C:\ in the tree
  const char* filled;
  std::vector<uint16_t> answers;  // to the questions of the check
  const char* command;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class GridChoice : public GridTools, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(GridChoice, FillsTheLineWhichIsCheckedWhenLeft) {
  const ChoiceCase& c = GetParam();
  std::vector<uint16_t> to_file(static_cast<size_t>(c.downs), KEY_DOWN);
  to_file.push_back(KEY_RIGHT);
  ASSERT_TRUE(new_run(browse_line_b()).waiting);
  EXPECT_NE(row_of("Directory Of Drive C:"), -1) << "the browser\n" << screen();

  const std::vector<uint16_t> chosen = keys({browse_line_b(), to_file, {KEY_ENTER}});
  ASSERT_TRUE(new_run(chosen).waiting);
  EXPECT_EQ(row_of("Directory Of Drive C:"), -1) << "back in the grid\n" << screen();
  const std::string line = grid_line('B');
  EXPECT_NE(line.find("B) " + std::string(c.filled, std::string(c.filled).find('.'))), std::string::npos) << line;
  EXPECT_EQ(line.substr(FILE_COLUMN, std::string(c.filled).size()), c.filled) << line;

  ASSERT_TRUE(new_run(keys({chosen, {KEY_DOWN}, c.answers})).waiting) << screen();
  EXPECT_EQ(grid_line('B').substr(FILE_COLUMN, std::string(c.command).size() + 1), std::string(c.command) + " ")
      << screen();
  EXPECT_TRUE(maintenance_state().statistics_requested);

  ASSERT_TRUE(new_run(keys({chosen, {KEY_DOWN}, c.answers, {KEY_F10}})).ended) << screen();
  const MenuLine b = line_on_disk(1500, 'B');
  EXPECT_EQ(text_of(b.description), std::string(c.filled).substr(0, std::string(c.filled).find('.')));
  EXPECT_EQ(b.drive, 'C');
  EXPECT_EQ(text_of(b.directory), c.downs == 1 ? "\\BATS" : "\\UTIL");
  EXPECT_EQ(text_of(b.command), c.command);
  EXPECT_EQ((b.option_word & OPTION_BATCH_ASKED) != 0, !c.answers.empty());
  expect_valid();
}

INSTANTIATE_TEST_SUITE_P(
    Choices, GridChoice,
    ::testing::Values(ChoiceCase{"a program loses its extension", 4, "WP.EXE", {}, "WP"},
                      ChoiceCase{"a batch file takes BATCH on Y", 1, "GO.BAT", {key_of('y')}, "BATCH GO"},
                      ChoiceCase{"a batch file without BATCH on N", 1, "GO.BAT", {key_of('n')}, "GO"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return "case" + std::to_string(info.index); });

// A directory chosen alone (Enter in the tree) keeps the line's command,
// which is then looked for in the new directory.
TEST_F(GridTools, ADirectoryChosenAloneKeepsTheCommandForTheCheck) {
  const std::vector<uint16_t> typed_line =
      keys({into_games(), {KEY_DOWN}, typed("Writer"), {KEY_TAB}, typed("c"), {KEY_TAB}, typed("\\KV"), {KEY_TAB},
            typed("wp.exe /x"), {KEY_F7}});
  // The browser looks for WP in C:\KV only, says it is not there and
  // stays on KV in the tree; two down is UTIL, chosen with Enter.
  ASSERT_TRUE(new_run(typed_line).waiting);
  EXPECT_NE(row_of("File Not Found"), -1) << screen();
  const std::vector<uint16_t> chosen = keys({typed_line, {KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER}});
  ASSERT_TRUE(new_run(keys({chosen, {KEY_DOWN}})).waiting) << screen();
  EXPECT_EQ(row_of("cannot be found"), -1) << "WP.EXE is in the directory chosen\n" << screen();
  ASSERT_TRUE(new_run(keys({chosen, {KEY_DOWN, KEY_F10}})).ended) << screen();
  const MenuLine b = line_on_disk(1500, 'B');
  EXPECT_EQ(text_of(b.description), "Writer");
  EXPECT_EQ(text_of(b.directory), "\\UTIL");
  EXPECT_EQ(text_of(b.command), "WP /x");
}

// Lines typed by hand: the command is checked when the line is left, a
// program that is not there is offered a search, which runs the browser
// over the drive and takes the directory it is found in.
struct TypedCase {
  const char* name;
  const char* directory;
  const char* command;
  std::vector<uint16_t> answers;
  const char* stored_directory;
  const char* stored_command;
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class GridTyped : public GridTools, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(GridTyped, IsCheckedWhenLeft) {
  const TypedCase& c = GetParam();
  const std::vector<uint16_t> line = keys({into_games(), {KEY_DOWN}, typed("Job"), {KEY_TAB}, typed("c"), {KEY_TAB},
                                           typed(c.directory), {KEY_TAB}, typed(c.command), {KEY_DOWN}, c.answers});
  ASSERT_TRUE(new_run(keys({line, {KEY_F10}})).ended) << screen();
  const MenuLine b = line_on_disk(1500, 'B');
  EXPECT_EQ(text_of(b.directory), c.stored_directory);
  EXPECT_EQ(text_of(b.command), c.stored_command);
  expect_valid();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GridTyped,
    ::testing::Values(
        TypedCase{"a program in the line's directory", "\\UTIL", "wp.exe /x", {}, "\\UTIL", "WP /x"},
        TypedCase{"an internal command needs no file", "\\UTIL", "dir /w", {}, "\\UTIL", "DIR /w"},
        TypedCase{"a data file asks for its program", "\\UTIL", "letter.doc", typed("wp.exe\r"), "\\UTIL",
                  "WP LETTER.DOC"},
        TypedCase{"a missing program found by the search", "\\UTIL", "findme", {key_of('y'), KEY_ENTER}, "\\TOOLS",
                  "FINDME"},
        TypedCase{"a missing program not searched for", "\\UTIL", "findme", {key_of('n')}, "\\UTIL", "FINDME"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return "case" + std::to_string(info.index); });

// A directory typed on a line that is not there is made on Y; the drive's
// tree, cached by a browse before, is read again at the next browse.
TEST_F(GridTools, ADirectoryMadeFromTheQuestionShowsInTheNextBrowse) {
  const std::vector<uint16_t> made = keys({browse_line_b(), {KEY_ESC}, typed("New"), {KEY_TAB}, typed("c"),
                                           {KEY_TAB}, typed("\\ZEBRA"), {KEY_TAB}});
  ASSERT_TRUE(new_run(made).waiting);
  EXPECT_NE(row_of("\"C:\\ZEBRA\""), -1) << screen();
  EXPECT_TRUE(cache_of_c()) << "written by the first browse";
  ASSERT_TRUE(new_run(keys({made, {key_of('y'), KEY_F7}})).waiting) << screen();
  EXPECT_TRUE(host_exists("ZEBRA"));
  EXPECT_NE(screen().find("ZEBRA"), std::string::npos) << "the tree read again\n" << screen();
}

// The browser's cache of drive C: is there while KVSETUP runs and is
// deleted, with "menutree.kv5", when it ends; files of an earlier run that
// this run did not browse are left alone, and never shown.
TEST_F(GridTools, TheTreeCachesGoWhenKvsetupEndsAndOnlyThisRunsFilesAreUsed) {
  ASSERT_TRUE(new_run(keys({browse_line_b(), {KEY_ESC}})).waiting);
  EXPECT_TRUE(cache_of_c());
  drive_c.write("KV/MENUTREE.KV5", "never made by the system");
  ASSERT_TRUE(new_run(keys({browse_line_b(), {KEY_ESC, KEY_F10}})).ended) << screen();
  EXPECT_FALSE(cache_of_c());
  EXPECT_FALSE(host_exists("KV/MENUTREE.KV5"));

  // An earlier run's files, not browsed: kept.
  ASSERT_TRUE(new_run(keys({browse_line_b(), {KEY_ESC}})).waiting);
  const auto earlier = host_bytes("KV/CDIRFILE.KV5");
  drive_c.write("KV/MENUTREE.KV5", "never made by the system");
  ASSERT_TRUE(new_run(keys({into_games(), {KEY_F10}})).ended) << screen();
  EXPECT_EQ(host_bytes("KV/CDIRFILE.KV5"), earlier);
  EXPECT_TRUE(host_exists("KV/MENUTREE.KV5"));

  // Browsed in a new run, the drive is scanned again.
  drive_c.mkdir("ZEBRA");
  ASSERT_TRUE(new_run(browse_line_b()).waiting);
  EXPECT_NE(screen().find("ZEBRA"), std::string::npos) << screen();
}

}  // namespace
