// The sub-menu editor as the user drives it from the maintenance menu: its
// screen, moving and scrolling through the 26 lines, nesting to five
// levels, leaving a level and the editor, the lines that come back empty,
// and the excursions into the text editor, the browser and the options.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/menu_page.h"
#include "common/text_chain_record.h"
#include "grid_fixture.h"
#include "maint/menu_editor_screens.h"
#include "platform/dos.h"
#include "platform/profile.h"
#include "support/screen_assert.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::custom_line;
using kvtest::GridTest;
using kvtest::key_of;
using kvtest::keys;
using kvtest::option_line;
using kvtest::program_line;
using kvtest::sub_menu_line;
using kvtest::typed;

// Screen rows and columns count from 0. The window shows 13 of the 26 lines, on rows 7 to 19, so
// with A at the top M stands on row 19, and the second full window runs from N to Z.
constexpr int FIRST_ROW = 7;
constexpr int DESCRIPTION_COLUMN = 6;
// The fields follow from the widths in the heading's dashes: description 6 to 28, drive 30,
// directory 32 to 49, file 51 to 75, with one blank cell between neighbours.
constexpr int FILE_COLUMN = 51;

TEST_F(GridTest, TheScreenShowsTheTitleTheHeadingAndTheFourFieldsOfEachLine) {
  // The images are filled before games is called, here and in the other tests. Menu pages are
  // named by their offset, 1500 apart: the main menu is at 0, Games at 1500 and the next sub-menu
  // at 3000. The 1 given to custom_line is the number of the chain added first.
  custom.add_chain({"echo backup"});
  menu.put_menu(3000, 1500, 2, {option_line('A', "Poker")});
  games({program_line('A', "Chess", 'C', "\\GAMES", "CHESS"), sub_menu_line('B', "Cards", 3000),
         custom_line('C', "Backup", 1)});
  ASSERT_TRUE(run_setup(into_games()).waiting);
  EXPECT_TRUE(kvtest::text_at(*machine, 17, 1, "C R E A T E / M O D I F Y   S U B - M E N U S")) << screen();
  EXPECT_NE(row(3).find("The Title Of This Sub-Menu Is 'Games'.    (2nd Level)"), std::string::npos) << screen();
  EXPECT_TRUE(kvtest::text_at(*machine, 4, 5, "   Program Description  Drive    Directory          Filename"));
  EXPECT_TRUE(kvtest::text_at(*machine, 6, 6, std::string(23, '-') + " - " + std::string(18, '-') + " " +
                                                  std::string(25, '-')));
  EXPECT_TRUE(kvtest::text_at(*machine, 3, FIRST_ROW, "A) Chess"));
  EXPECT_TRUE(kvtest::text_at(*machine, 30, FIRST_ROW, "C \\GAMES"));
  EXPECT_TRUE(kvtest::text_at(*machine, FILE_COLUMN, FIRST_ROW, "CHESS"));
  EXPECT_TRUE(kvtest::text_at(*machine, FILE_COLUMN, FIRST_ROW + 1, "Sub-Menu"));
  EXPECT_TRUE(kvtest::text_at(*machine, FILE_COLUMN, FIRST_ROW + 2, "Custom Application"));
  EXPECT_TRUE(kvtest::text_at(*machine, 3, FIRST_ROW + 12, "M)"));
  // The bar must cover exactly the field: cells 6 to 28 have its colours, and cell 29, checked
  // next, must not.
  EXPECT_TRUE(kvtest::span_attribute(*machine, DESCRIPTION_COLUMN, FIRST_ROW, 23, bar_attribute()))
      << "line A's description is highlighted";
  EXPECT_NE(attribute(DESCRIPTION_COLUMN + 23, FIRST_ROW), bar_attribute());
  // In the PC's character set 24 is the up arrow and 25 the down arrow. They stand beside the
  // window's first and last line, and the mouse tests below click on these same two cells.
  EXPECT_EQ(pc::screen_char(*machine, 77, FIRST_ROW), 24) << "the scroll bar's arrows";
  EXPECT_EQ(pc::screen_char(*machine, 77, FIRST_ROW + 12), 25);
  for (const char* key : {"F2 Insert", "F5 Custom", "F7 Tree", "F8 Options", "F9 Sub-Menu", "Esc Exit"}) {
    EXPECT_NE(row_of(key), -1) << key << "\n" << screen();
  }
}

// Where a key leaves the cursor: the line and field a typed "x" lands in,
// and the line on the window's first row.
struct MoveCase {
  // The name is a sentence for the failure message; line and top are letters, and column is the
  // first column of the field that the cursor should be in.
  const char* name;
  std::vector<uint16_t> keys;
  char line;
  char top;
  int column;
};

// GoogleTest finds this function through the type's namespace and prints the sentence with a
// failure. The sentence cannot be the test's own name, which may hold only letters, digits and
// underscores, so the tests are called case0, case1 and so on.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class GridMoves : public GridTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(GridMoves, TheCursorAndTheWindowFollowTheKeys) {
  const MoveCase& c = GetParam();
  games({option_line('A', "Chess")});
  // The cursor is located by its effect: wherever the x appears is where the keys led. Nothing is
  // saved, since the run stops as soon as the x has been read.
  ASSERT_TRUE(run_setup(keys({into_games(), c.keys, typed("x")})).waiting);
  // For example, line N with B at the top is 12 rows down, on row 19; line A with A at the top is
  // on row 7.
  const int line_row = FIRST_ROW + (c.line - c.top);
  EXPECT_TRUE(kvtest::text_at(*machine, 3, FIRST_ROW, std::string{c.top, ')'})) << screen();
  EXPECT_TRUE(kvtest::text_at(*machine, 3, line_row, std::string{c.line, ')'}));
  // Line A's description is the one field here that already holds text, and typing goes on at its
  // end, hence "Chessx". Elsewhere the x stands alone, line A's file field included.
  EXPECT_TRUE(kvtest::text_at(*machine, c.column, line_row, c.line == 'A' && c.column == DESCRIPTION_COLUMN
                                                                 ? "Chessx"
                                                                 : "x"))
      << screen();
}

// Two of the longer cases, step by step. Shift-Tab: PgDn goes to M, Down scrolls so that B is on
// top and N current, PgUp goes to B on the first row, and Shift-Tab then has to scroll back to
// reach A's file field. Tab: PgDn goes to M, three Tabs pass its drive, directory and file, and
// the fourth scrolls one line to N's description, which leaves B on top.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridMoves,
    ::testing::Values(
        MoveCase{"PgDn on line B goes to the window's last line", {kv::KEY_DOWN, kv::KEY_PGDN}, 'M', 'A',
                 DESCRIPTION_COLUMN},
        MoveCase{"PgDn again shows lines N-Z and goes to Z", {kv::KEY_DOWN, kv::KEY_PGDN, kv::KEY_PGDN}, 'Z', 'N',
                 DESCRIPTION_COLUMN},
        MoveCase{"PgUp goes to the window's first line", {kv::KEY_END, kv::KEY_PGUP}, 'N', 'N', DESCRIPTION_COLUMN},
        MoveCase{"PgUp on the window's first line acts as Home", {kv::KEY_END, kv::KEY_PGUP, kv::KEY_PGUP}, 'A', 'A',
                 DESCRIPTION_COLUMN},
        MoveCase{"Down on the window's last line scrolls one line", {kv::KEY_PGDN, kv::KEY_DOWN}, 'N', 'B',
                 DESCRIPTION_COLUMN},
        MoveCase{"Enter on the window's last line scrolls one line", {kv::KEY_PGDN, kv::KEY_ENTER}, 'N', 'B',
                 DESCRIPTION_COLUMN},
        MoveCase{"Up on the window's first line scrolls back", {kv::KEY_END, kv::KEY_PGUP, kv::KEY_UP}, 'M', 'M',
                 DESCRIPTION_COLUMN},
        MoveCase{"Enter goes to the next line's description from any field", {kv::KEY_TAB, kv::KEY_TAB, kv::KEY_ENTER},
                 'B', 'A', DESCRIPTION_COLUMN},
        MoveCase{"End keeps the field", {kv::KEY_TAB, kv::KEY_TAB, kv::KEY_TAB, kv::KEY_END}, 'Z', 'N', FILE_COLUMN},
        MoveCase{"Shift-Tab from a description on the first row goes to the file above",
                 {kv::KEY_PGDN, kv::KEY_DOWN, kv::KEY_PGUP, kv::KEY_SHIFT_TAB}, 'A', 'A', FILE_COLUMN},
        MoveCase{"Tab from a file on the last row goes to the next description",
                 {kv::KEY_PGDN, kv::KEY_TAB, kv::KEY_TAB, kv::KEY_TAB, kv::KEY_TAB}, 'N', 'B', DESCRIPTION_COLUMN}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(GridTest, EnterOnLineZBeepsAndStaysOnTheLine) {
  games({option_line('A', "Chess")});
  // End brings up the window N to Z with the cursor on Z, which has no line below it. The x then
  // shows as a capital because the drive field turns letters into capitals; in the description it
  // would have stayed small.
  ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_END, kv::KEY_ENTER}, typed("x")})).waiting);
  EXPECT_GE(beeps(), 1);
  EXPECT_TRUE(kvtest::text_at(*machine, 3, FIRST_ROW, "N)")) << screen();
  EXPECT_TRUE(kvtest::text_at(*machine, 3, FIRST_ROW + 12, "Z)"));
  EXPECT_TRUE(kvtest::text_at(*machine, 30, FIRST_ROW + 12, "X")) << "on to its drive, no further";
}


TEST_F(GridTest, F10SavesTheLinesAndEndsKvsetup) {
  games({option_line('A', "Chess")});
  // F10 is pressed while the cursor is still in the file field, so the text being edited must
  // reach the file without an Enter or Tab to close it. The drive is typed small and stored as a
  // capital, and the command keeps its parameter.
  const kvtest::SetupRun run = run_setup(keys({into_games(), {kv::KEY_DOWN}, typed("Cards"), {kv::KEY_TAB},
                                               typed("d"), {kv::KEY_TAB}, typed("\\CARDS"), {kv::KEY_TAB},
                                               typed("SOL /E"), {kv::KEY_F10}}));
  ASSERT_TRUE(run.ended) << screen();
  const kv::MenuLine cards = line_on_disk(1500, 'B');
  EXPECT_EQ(kv::text_of(cards.description), "Cards");
  EXPECT_EQ(cards.drive, 'D');
  EXPECT_EQ(kv::text_of(cards.directory), "\\CARDS");
  EXPECT_EQ(kv::text_of(cards.command), "SOL /E");
  // The line that was not touched must come through the save unchanged.
  EXPECT_EQ(kv::text_of(line_on_disk(1500, 'A').description), "Chess");
  expect_valid();
}

// Esc with changes asks; Yes saves, No drops, Cancel and Esc stay; without
// a change nothing is asked.
struct LeaveCase {
  // in_grid counts only when the run has not ended. line_b is the description in the file, not on
  // the screen: after Cancel the grid still shows "Cardss" while the file holds "Cards".
  const char* name;
  std::vector<uint16_t> keys;
  bool ended;
  bool in_grid;
  const char* line_b;
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class GridLeave : public GridTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(GridLeave, EscAsksOnlyAfterAChange) {
  const LeaveCase& c = GetParam();
  games({option_line('A', "Chess"), option_line('B', "Cards")});
  const kvtest::SetupRun run = run_setup(keys({into_games(), c.keys}));
  EXPECT_EQ(run.ended, c.ended) << screen();
  if (!c.ended) {
    // Exactly one of the two screens may be showing: the grid's title if the editor stayed, the
    // chooser's question if it was left. The save question must be gone in both cases.
    EXPECT_EQ(row_of("The Title Of This Sub-Menu Is") != -1, c.in_grid) << screen();
    EXPECT_EQ(row_of("Which Menu Would You Like To Modify?") != -1, !c.in_grid) << screen();
    EXPECT_EQ(row_of("Save?"), -1);
  }
  EXPECT_EQ(kv::text_of(line_on_disk(1500, 'B').description), c.line_b);
  expect_valid();
}

// Typed at the end of "Cards", this makes "Cardss", one character that tells a saved line from a
// dropped one.
const std::vector<uint16_t> TYPE_ON_B = keys({{kv::KEY_DOWN}, typed("s")});

// In the two Esc cases the first Esc raises the question and the second answers it. In the insert
// case F2 on line A pushes Chess down to B, so after the save B reads "Chess" where "Cards" was,
// without a character having been typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridLeave,
    ::testing::Values(
        LeaveCase{"moving only asks nothing", {kv::KEY_DOWN, kv::KEY_UP, kv::KEY_ESC}, false, false, "Cards"},
        LeaveCase{"Yes saves", keys({TYPE_ON_B, {kv::KEY_ESC, key_of('y')}}), false, false, "Cardss"},
        LeaveCase{"No drops the change", keys({TYPE_ON_B, {kv::KEY_ESC, key_of('n')}}), false, false, "Cards"},
        LeaveCase{"Cancel stays", keys({TYPE_ON_B, {kv::KEY_ESC, key_of('c')}}), false, true, "Cards"},
        LeaveCase{"Esc stays", keys({TYPE_ON_B, {kv::KEY_ESC, kv::KEY_ESC}}), false, true, "Cards"},
        LeaveCase{"an insert counts as a change", {kv::KEY_F2, kv::KEY_ESC, key_of('y')}, false, false, "Chess"}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return "case" + std::to_string(info.index); });

// The same in the grid: after a cancelled save question the line is
// highlighted, the legend's Esc entry that the key went through is not.
TEST_F(GridTest, ACancelledSaveQuestionLeavesTheEscEntryNormal) {
  games({option_line('A', "Chess"), option_line('B', "Cards")});
  const kvtest::SetupRun run = run_setup(keys({into_games(), TYPE_ON_B, {kv::KEY_ESC, key_of('c')}}));
  ASSERT_TRUE(run.waiting) << screen();
  EXPECT_EQ(row_of("Save?"), -1) << screen();
  // This guard is needed: shown_highlighted is also false for text that is missing, so without it
  // the next check would pass on a screen that has no legend at all.
  ASSERT_GE(row_of("Esc Exit"), 0) << screen();
  EXPECT_FALSE(shown_highlighted("Esc Exit")) << screen();
  EXPECT_TRUE(shown_highlighted("Cardss")) << screen();
}

TEST_F(GridTest, ASaveThatFailsSaysSoAndStays) {
  games({option_line('A', "Chess")});
  ::chmod((drive_c / "KV/MENU.DAT").c_str(), 0444);
  // Mode 0444, set just above, still lets the menu be read, so the editor opens normally and only
  // the save fails. The typed s is there to make a change, without which Esc would not ask.
  // Comparing the whole file shows that the failed save left no partial write behind.
  const auto before = host_bytes("KV/MENU.DAT");
  ASSERT_TRUE(run_setup(keys({into_games(), typed("s"), {kv::KEY_ESC, key_of('y')}})).waiting);
  EXPECT_NE(row_of("Unable To Write To The File!"), -1) << screen();
  EXPECT_NE(row_of("The Title Of This Sub-Menu Is 'Games'"), -1) << "the editor stays";
  EXPECT_EQ(host_bytes("KV/MENU.DAT"), before);
}

// A sub-menu whose page the file holds only in part is shown empty, with
// the message the shell gives for it; leaving it without a change keeps
// its line's sub-menu and writes nothing, so the file can still be mended.
TEST_F(GridTest, ASubMenuThatCannotBeReadSaysSoAndKeepsItsLine) {
  games({option_line('A', "Chess"), option_line('B', "Cards")});
  // Cuts the file to 2206 bytes: the 6 bytes ahead of the first page, the whole main menu page of
  // 1500, and only 700 of the 1500 bytes of the Games page.
  std::filesystem::resize_file(drive_c / "KV/MENU.DAT", 6 + 1500 + 700);
  const auto before = host_bytes("KV/MENU.DAT");
  ASSERT_TRUE(run_setup(into_games()).waiting);
  EXPECT_NE(row_of("Unable To Read The File!"), -1) << screen();
  EXPECT_NE(row_of("MENU.DAT"), -1) << screen();
  EXPECT_NE(row_of("Program Description"), -1) << "over the grid";
  // Esc back to the maintenance menu and out, or F10 out at once.
  for (const std::vector<uint16_t>& leave :
       {std::vector<uint16_t>{kv::KEY_ESC, kv::KEY_ESC, kv::KEY_ESC}, std::vector<uint16_t>{kv::KEY_F10}}) {
    // Enter closes the message first, then the keys leave. Both rounds work on the same file, and
    // the second meets the same damage only because the first wrote nothing, which the comparison
    // below confirms.
    ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_ENTER}, leave})).ended) << screen();
    EXPECT_EQ(host_bytes("KV/MENU.DAT"), before);
    const kv::MenuLine games_line = line_on_disk(0, 'A');
    // Line A of the main menu must still own the page: its sub-menu bit is set and its target is
    // still 1500. Losing either would leave the damaged page without an owner.
    EXPECT_EQ(games_line.option_word & kv::OPTION_SUB_MENU, kv::OPTION_SUB_MENU);
    EXPECT_EQ(games_line.target, 1500u);
  }
  // A line typed there and saved makes the page whole again.
  ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_ENTER}, typed("Go"), {kv::KEY_F10}})).ended) << screen();
  EXPECT_EQ(kv::text_of(line_on_disk(1500, 'A').description), "Go");
  EXPECT_EQ(line_on_disk(0, 'A').target, 1500u);
  expect_valid();
}

// Five levels of sub-menus below the main menu, each line A opening the
// next.
class DeepGrid : public GridTest {
 protected:
  // The chain of pages is Games at 1500, Level2 at 3000, Level3 at 4500, Level4 at 6000 and Level5
  // at 7500. A menu takes its title from the line that opens it, so the line "Level3" stands on
  // the page titled Level2. The deepest page has a custom application on line B, for the test of
  // F5 at that depth.
  void SetUp() override {
    GridTest::SetUp();
    custom.add_chain({"echo deep"});
    menu.put_menu(3000, 1500, 1, {sub_menu_line('A', "Level3", 4500)});
    menu.put_menu(4500, 3000, 1, {sub_menu_line('A', "Level4", 6000)});
    menu.put_menu(6000, 4500, 1, {sub_menu_line('A', "Level5", 7500)});
    menu.put_menu(7500, 6000, 1, {option_line('A', "Deepest"), custom_line('B', "Job", 1)});
    games({sub_menu_line('A', "Level2", 3000), option_line('B', "Chess")});
  }
  // Depth 1 is Games itself and needs no F9; depth 5 needs four. Each F9 opens line A, where the
  // cursor stands on entering a menu. The screen counts the main menu as the first level, so its
  // number is one higher: depth 5 shows as "6th Level".
  static std::vector<uint16_t> to_depth(int depth) {
    std::vector<uint16_t> k = into_games();
    for (int d = 1; d < depth; ++d) k.push_back(kv::KEY_F9);
    return k;
  }
};

TEST_F(DeepGrid, AtTheFifthLevelF9IsGoneAndBeepsWhileTheTextsStillOpen) {
  // Each run starts the program afresh on the files the last one left, so the whole way down is
  // typed again every time.
  ASSERT_TRUE(run_setup(to_depth(5)).waiting);
  EXPECT_NE(row(3).find("The Title Of This Sub-Menu Is 'Level5'.    (6th Level)"), std::string::npos) << screen();
  EXPECT_EQ(row_of("F9 Sub-Menu"), -1) << screen();
  EXPECT_NE(row_of("F5 Custom"), -1);
  ASSERT_TRUE(run_setup(keys({to_depth(5), {kv::KEY_F9}})).waiting);
  EXPECT_GE(beeps(), 1);
  EXPECT_NE(row(3).find("'Level5'"), std::string::npos) << "still at the fifth level\n" << screen();
  // Down goes to line B, the custom application, because line A at this level is a plain option
  // line. Its chain 1 holds the text "echo deep" that the editor must show.
  ASSERT_TRUE(run_setup(keys({to_depth(5), {kv::KEY_DOWN, kv::KEY_F5}})).waiting);
  EXPECT_NE(row_of("Custom Application For 'Job'"), -1) << screen();
  EXPECT_NE(row_of("1) echo deep"), -1) << screen();
}

TEST_F(DeepGrid, EscGoesUpALevelToTheOwningLineAndAtTheFirstLevelToTheChooser) {
  // Depth 3 is the menu titled Level3. Esc returns to the menu titled Level2, whose line A opened
  // it, and the x at the end of "Level3" proves that the cursor is back on that line.
  ASSERT_TRUE(run_setup(keys({to_depth(3), {kv::KEY_ESC}, typed("x")})).waiting);
  EXPECT_NE(row(3).find("'Level2'.    (3rd Level)"), std::string::npos) << screen();
  EXPECT_TRUE(kvtest::text_at(*machine, 3, FIRST_ROW, "A) Level3x")) << screen();
  // From depth 2 the first Esc reaches Games and the second leaves the editor for the chooser.
  ASSERT_TRUE(run_setup(keys({to_depth(2), {kv::KEY_ESC, kv::KEY_ESC}})).waiting);
  EXPECT_NE(row_of("Which Menu Would You Like To Modify?"), -1) << screen();
  expect_valid();
}

// A sub-menu that comes back with no lines turns its line back: a line
// titled only by the automatic title goes, another keeps its description;
// both lose the sub-menu, whether the editor is left with Esc or F10.
struct RevertCase {
  const char* name;
  std::vector<uint16_t> keys;
  bool ended;
  const char* description;
};

void PrintTo(const RevertCase& c, std::ostream* out) { *out << c.name; }

class GridRevert : public GridTest, public ::testing::WithParamInterface<RevertCase> {};

TEST_P(GridRevert, AnEmptySubMenuTurnsItsLineBack) {
  const RevertCase& c = GetParam();
  games({option_line('A', "Chess")});
  const kvtest::SetupRun run = run_setup(keys({into_games(), {kv::KEY_DOWN}, c.keys}));
  EXPECT_EQ(run.ended, c.ended) << screen();
  // In the Esc cases the keys stop with Games still open and never saved by the user, yet a typed
  // "Cards" is expected in the file: the line is written as part of opening the sub-menu and
  // turning it back.
  const kv::MenuLine b = line_on_disk(1500, 'B');
  EXPECT_EQ(kv::text_of(b.description), c.description);
  EXPECT_EQ(b.option_word & kv::OPTION_SUB_MENU, 0);
  EXPECT_EQ(b.target, 0u);
  expect_valid();
  const kvtest::MenuFileImage saved = menu_on_disk();
  // Pages 0 and 1 are the main menu and Games; page 2 is the one F9 made. It stays in the file
  // marked free instead of being cut off, so the count remains 3.
  ASSERT_EQ(saved.pages.size(), 3u) << "the sub-menu's page was made";
  EXPECT_EQ(saved.pages[2].page_state, kv::PAGE_FREE) << "and given back";
}

// Each title is tried with both ways out. F9 on an empty line supplies a title of its own, which
// must vanish with the sub-menu, while "Cards", typed before F9, must survive it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridRevert,
    ::testing::Values(RevertCase{"an automatic title, Esc", {kv::KEY_F9, kv::KEY_ESC}, false, ""},
                      RevertCase{"a title of the user's, Esc", keys({typed("Cards"), {kv::KEY_F9, kv::KEY_ESC}}),
                                 false, "Cards"},
                      RevertCase{"an automatic title, F10", {kv::KEY_F9, kv::KEY_F10}, true, ""},
                      RevertCase{"a title of the user's, F10", keys({typed("Cards"), {kv::KEY_F9, kv::KEY_F10}}),
                                 true, "Cards"}),
    [](const ::testing::TestParamInfo<RevertCase>& info) { return "case" + std::to_string(info.index); });

// F10 in the custom-application editor ends KVSETUP: a text left empty
// turns its line back on the way, one with lines is kept.
TEST_F(GridTest, F10FromTheTextEditorEndsKvsetupAndAnEmptyTextGoes) {
  games({option_line('A', "Chess")});
  ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_DOWN}, typed("Job"), {kv::KEY_F5, kv::KEY_F10}})).ended)
      << screen();
  kv::MenuLine job = line_on_disk(1500, 'B');
  EXPECT_EQ(kv::text_of(job.description), "Job");
  EXPECT_EQ(job.option_word & kv::OPTION_CUSTOM_APP, 0);
  // The text was never filled, so its record, number 1, is now the head of the free list.
  EXPECT_EQ(custom_on_disk().free_head, 1) << "its chain is free again";
  expect_valid();

  // This run starts from the files of the first, where line B already reads "Job". That is why
  // only the option and the text are checked afterwards, not the description.
  ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_DOWN}, typed("Job"), {kv::KEY_F5}, typed("echo hi"),
                              {kv::KEY_F10}}))
                  .ended)
      << screen();
  job = line_on_disk(1500, 'B');
  EXPECT_EQ(job.option_word & kv::OPTION_CUSTOM_APP, kv::OPTION_CUSTOM_APP);
  // A line's target has two uses: the offset of the page for a sub-menu, and the number of the
  // chain for a custom application, which fits in 16 bits.
  EXPECT_EQ(kvtest::lines_of_chain(custom_on_disk(), static_cast<uint16_t>(job.target)),
            std::vector<std::string>{"echo hi"});
  expect_valid();
}

// F7: the browser gets the line and its choice goes into the line's fields
// within their widths; a directory too long for the line makes the line a
// custom application of three batch lines, whose editor opens.
struct BrowseCase {
  // First the line before F7, then the answer of the fake browser, then the line expected in the
  // file. The browser's drive and description are the same in every case, D and "WP", and are set
  // in the test itself.
  const char* name;
  kv::MenuLine line;
  bool chosen;
  std::string directory;
  std::string file;
  // The line afterwards.
  const char* description;
  char drive;
  const char* line_directory;
  const char* command;
  bool custom;
};

void PrintTo(const BrowseCase& c, std::ostream* out) { *out << c.name; }

class GridBrowse : public GridTest, public ::testing::WithParamInterface<BrowseCase> {};

const std::string DIRECTORY_28 = "\\PROGRAMS\\OFFICE\\WORDPROC\\V5";  // 28 characters

TEST_P(GridBrowse, TheChoiceGoesIntoTheLine) {
  const BrowseCase& c = GetParam();
  // The case built on this path depends on its length, so a changed constant is caught here and
  // not as a puzzling failure further down.
  ASSERT_EQ(DIRECTORY_28.size(), 28u);
  fake_browser();
  browse.chosen = c.chosen;
  browse.drive = 'D';
  browse.directory = c.directory;
  browse.file = c.file;
  browse.description = "WP";
  games({option_line('A', "Chess"), c.line});
  const kvtest::SetupRun run = run_setup(keys({into_games(), {kv::KEY_DOWN, kv::KEY_F7}}));
  ASSERT_TRUE(run.waiting) << screen();
  ASSERT_EQ(browse.calls, 1);
  // The browser must be handed the line as it stands, field by field, so that it can start from
  // the present choice.
  EXPECT_TRUE(browse.had_description);
  EXPECT_EQ(browse.description_in, kv::text_of(c.line.description));
  EXPECT_EQ(browse.drive_in, c.line.drive);
  EXPECT_EQ(browse.directory_in, kv::text_of(c.line.directory));
  EXPECT_EQ(browse.file_in, kv::text_of(c.line.command));
  EXPECT_EQ(browse.extension_set, 0);
  EXPECT_EQ(browse.flags, 0);
  EXPECT_EQ(row_of("Custom Application For") != -1, c.custom) << screen();
  // The three extra characters are the "CD " in front of the directory in the batch line. The path
  // of 28 characters makes a line of 31, which fits; the one of 67 makes 70 and is refused.
  const bool refused = c.chosen && c.directory.size() + 3 > kv::TEXT_LINE_LIMIT;
  EXPECT_EQ(row_of("The Directory Is Too Long") != -1, refused) << screen();
  if (refused) {
    ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_DOWN, kv::KEY_F7, kv::KEY_ENTER}})).waiting);
    // The description is padded with blanks to the field's 23 cells: "Editor" is followed by 17,
    // and an empty description is all blanks. This would expose a browser description left on the
    // screen after the refusal.
    EXPECT_EQ(row(FIRST_ROW + 1).substr(DESCRIPTION_COLUMN, 23),
              (kv::text_of(c.line.description) + std::string(23, ' ')).substr(0, 23))
        << "the line as it was\n" << screen();
  }
  // Leave with F10 (from the text editor too), which saves the menu.
  std::vector<uint16_t> leave{kv::KEY_F10};
  // The refusal's message is still open at this point and has to be closed by Enter before F10 can
  // reach the editor.
  if (refused) leave.insert(leave.begin(), kv::KEY_ENTER);
  ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_DOWN, kv::KEY_F7}, leave})).ended) << screen();
  const kv::MenuLine b = line_on_disk(1500, 'B');
  EXPECT_EQ(kv::text_of(b.description), c.description);
  EXPECT_EQ(b.drive, c.drive);
  EXPECT_EQ(kv::text_of(b.directory), c.line_directory);
  EXPECT_EQ(kv::text_of(b.command), c.command);
  EXPECT_EQ((b.option_word & kv::OPTION_CUSTOM_APP) != 0, c.custom);
  // The drive, directory and file are then empty in the line itself, and the choice lives on in
  // the text as three batch lines: change the drive, change the directory, start the program.
  if (c.custom) {
    EXPECT_EQ(kvtest::lines_of_chain(custom_on_disk(), static_cast<uint16_t>(b.target)),
              (std::vector<std::string>{"D:", "CD " + c.directory, c.file}));
  }
  expect_valid();
}

// In the Esc case the fake browser still fills in a drive, directory and file, so the test shows
// that the answer is ignored when nothing was chosen, not merely that it was empty.
INSTANTIATE_TEST_SUITE_P(
    Choices, GridBrowse,
    ::testing::Values(
        BrowseCase{"a program goes into drive, directory and file", program_line('B', "Editor", 'C', "\\OLD", "VI"),
                   true, "\\UTIL\\WP", "WP.EXE", "Editor", 'D', "\\UTIL\\WP", "WP.EXE", false},
        BrowseCase{"a directory chosen alone keeps the command", program_line('B', "Editor", 'C', "\\OLD", "VI"), true,
                   "\\DOCS", "", "Editor", 'D', "\\DOCS", "VI", false},
        BrowseCase{"an empty description takes the browser's", program_line('B', "", 'C', "", "VI"), true, "\\UTIL",
                   "WP.EXE", "WP", 'D', "\\UTIL", "WP.EXE", false},
        BrowseCase{"Esc in the browser changes nothing", program_line('B', "Editor", 'C', "\\OLD", "VI"), false,
                   "\\UTIL", "WP.EXE", "Editor", 'C', "\\OLD", "VI", false},
        BrowseCase{"a directory of 28 characters makes a custom application",
                   program_line('B', "Editor", 'C', "\\OLD", "VI"), true, DIRECTORY_28, "WP.EXE", "Editor", 0, "", "",
                   true},
        BrowseCase{"a directory too long for a batch line is refused", program_line('B', "Editor", 'C', "\\OLD", "VI"),
                   true, "\\" + std::string(66, 'A'), "WP.EXE", "Editor", 'C', "\\OLD", "VI", false},
        // Nor does the line take the browser's description.
        BrowseCase{"a refused directory leaves an empty description empty", program_line('B', "", 'C', "\\OLD", "VI"),
                   true, "\\" + std::string(66, 'A'), "WP.EXE", "", 'C', "\\OLD", "VI", false}),
    [](const ::testing::TestParamInfo<BrowseCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(GridTest, TheBrowserIsRefusedOnASubMenuLine) {
  fake_browser();
  menu.put_menu(3000, 1500, 2, {option_line('A', "Poker")});
  games({sub_menu_line('A', "Cards", 3000)});
  ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_F7}})).waiting);
  // No call at all is expected: the refusal comes before the browser opens, not from an answer it
  // gave.
  EXPECT_EQ(browse.calls, 0);
  EXPECT_GE(beeps(), 1);
}

// The program-line checks see every run of the form with the line left
// and the line now current; a line they make a custom application opens
// in its editor.
TEST_F(GridTest, TheChecksSeeEachLineLeftAndMayOpenItsCustomApplication) {
  watch_checks();
  games({option_line('A', "Chess")});
  // The two Downs leave lines A and B in turn, rows 0 and 1, which gives the two checks looked at
  // below. Only the first has an edit behind it, the typed x.
  ASSERT_TRUE(run_setup(keys({into_games(), typed("x"), {kv::KEY_DOWN, kv::KEY_DOWN}})).waiting);
  ASSERT_GE(checks.size(), 2u);
  EXPECT_EQ(checks[0].old_row, 0);
  EXPECT_EQ(checks[0].new_row, 1);
  EXPECT_EQ(checks[0].change & 1, 1) << "the field was edited";
  EXPECT_EQ(checks[0].code, kv::KEY_DOWN);
  EXPECT_EQ(checks[1].old_row, 1);
  EXPECT_EQ(checks[1].new_row, 2);

  checks.clear();
  // The check now answers with F5 in place of the key pressed. The user only typed Down, yet the
  // text editor must open, and for Chess, the line being left, not for the line below it.
  check_sets_code = kv::KEY_F5;
  ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_DOWN}})).waiting);
  EXPECT_NE(row_of("Custom Application For 'Chess'"), -1) << screen();
}

TEST_F(GridTest, OptionsOfAProgramLineAreTheFullFormAndLeadToItsHelpScreen) {
  menu.put_menu(3000, 1500, 2, {option_line('A', "Poker")});
  games({option_line('A', "Chess"), sub_menu_line('B', "Cards", 3000)});
  ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_F8}})).waiting);
  EXPECT_NE(row_of("Options for 'Chess'"), -1) << screen();
  EXPECT_NE(row_of("Disable Control-Break"), -1);
  ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_DOWN, kv::KEY_F8}})).waiting);
  EXPECT_NE(row_of("Options for 'Cards'"), -1) << screen();
  EXPECT_EQ(row_of("Disable Control-Break"), -1) << "a sub-menu line has the short form";

  // User-Defined Help, F3: the help editor; its text is the line's help.
  ASSERT_TRUE(run_setup(keys({into_games(), {kv::KEY_F8, kv::KEY_DOWN, kv::KEY_SPACE, kv::KEY_F3},
                              typed("How to play"), {kv::KEY_F10}}))
                  .ended)
      << screen();
  const kv::MenuLine chess = line_on_disk(1500, 'A');
  EXPECT_EQ(chess.option_word & kv::OPTION_USER_HELP, kv::OPTION_USER_HELP);
  // The help text has a field of its own in the line, help_record, so it does not compete with
  // target, which the line may need for something else.
  EXPECT_EQ(kvtest::lines_of_chain(help_on_disk(), chess.help_record), std::vector<std::string>{"How to play"});
  expect_valid();
}

// The mouse: the scroll bar moves the lines and gives the keyboard back to
// the line, a double click on a sub-menu's entry opens it.
class GridMouse : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    pc::MachineProfile profile;
    profile.mouse = true;
    use_profile(profile);
    // The steps of the ordinary set-up are repeated for the profile with a mouse. reset_setup also
    // clears the maintenance hooks, so the editor screens must be installed after it, never
    // before.
    reset_setup();
    kv::install_menu_editor_screens();
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
    write_config();
  }
  // A click on a cell `ms` after now: press, release 40 ms later.
  void click(int column, int row, int ms) {
    // The time is given in milliseconds and scaled to the clock's microseconds. The clock stands
    // still while a test queues its input, so all clicks and the keys of type_keys count from the
    // same moment, and a click must be timed after the last key that has to come first.
    const uint64_t at = clock->now().monotonic_us + static_cast<uint64_t>(ms) * 1000;
    console->mouse_move_cell(column, row, at);
    console->mouse_button(0, true, at);
    console->mouse_button(0, false, at + 40'000);
  }
  void key_at(uint16_t key, int ms) { console->key(key, clock->now().monotonic_us + static_cast<uint64_t>(ms) * 1000); }
};

TEST_F(GridMouse, AClickOnTheBarsArrowsMovesALineAndTheKeysGoOnThere) {
  games({option_line('A', "Chess")});
  type_keys(into_games());
  // From line A the two clicks go to B and C, and the click on the up arrow goes back to B. The x
  // must appear there, which shows that the keyboard follows the bar. All of it is queued
  // beforehand, so the run below gets no keys of its own.
  click(77, FIRST_ROW + 12, 1500);  // the down arrow
  click(77, FIRST_ROW + 12, 2500);
  click(77, FIRST_ROW, 3500);       // the up arrow
  key_at(key_of('x'), 4500);
  ASSERT_TRUE(run_setup({}).waiting) << screen();
  EXPECT_TRUE(kvtest::text_at(*machine, 3, FIRST_ROW + 1, "B) x")) << screen();
}

TEST_F(GridMouse, ADoubleClickOnASubMenuEntryOpensIt) {
  menu.put_menu(3000, 1500, 2, {option_line('A', "Poker")});
  games({option_line('A', "Chess"), sub_menu_line('B', "Cards", 3000)});
  type_keys(into_games());
  // The first click takes the highlight there, the double click opens it.
  click(FILE_COLUMN + 2, FIRST_ROW + 1, 1500);
  // The last two clicks are 200 ms apart and make the double click, while the first lies a full
  // second earlier so as not to count towards it. The cell is column 53 on row 8, inside the word
  // "Sub-Menu" of line B.
  click(FILE_COLUMN + 2, FIRST_ROW + 1, 2500);
  click(FILE_COLUMN + 2, FIRST_ROW + 1, 2700);
  ASSERT_TRUE(run_setup({}).waiting) << screen();
  EXPECT_NE(row(3).find("The Title Of This Sub-Menu Is 'Cards'"), std::string::npos) << screen();
}

}  // namespace
