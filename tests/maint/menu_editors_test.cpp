// The main-menu editor and the sub-menu chooser as the user drives them:
// their geometry, the keys that open a line's sub-menu and those that do
// not, leaving with and without changes, and what comes back from an
// excursion into a sub-menu or a help screen.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/menu_page.h"
#include "maint/maintenance_hooks.h"
#include "maint/menu_edit_state.h"
#include "setup_fixture.h"
#include "support/screen_assert.h"
#include "toolkit/key_codes.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::key_of;
using kvtest::keys;
using kvtest::option_line;
using kvtest::SetupTest;
using kvtest::typed;

class MenuEditorTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    menu.put_menu(0, 0, 1, {option_line('A', "Games"), option_line('C', "Office")});
    write_menu_files();
  }
  // The hooks the excursion reached, with the state it was given.
  struct SubMenuVisit {
    int count = 0;
    uint32_t record = 0;
    int depth = 0;
    std::string title;
    kv::MenuPathEntry entry;
  };
  SubMenuVisit visit;
  void watch_sub_menu(uint8_t empty_target = kv::EMPTY_TARGET_NONE) {
    kv::maintenance_hooks().edit_sub_menu = [this, empty_target](kv::MenuEditState& s) -> uint16_t {
      ++visit.count;
      visit.record = s.record;
      visit.depth = s.depth;
      visit.title = s.title;
      visit.entry = s.path[s.depth];
      s.empty_target = empty_target;
      return 0;
    };
  }
};

// Where the two editors put their lines, and what the highlight covers.
struct GeometryCase {
  const char* name;
  char choice;
  std::vector<std::pair<int, std::string>> rows;  // row and text
  int bar_first;
  int bar_last;
};

void PrintTo(const GeometryCase& c, std::ostream* out) { *out << c.name; }

class EditorGeometry : public MenuEditorTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(EditorGeometry, LinesStandInTwoColumnsWithTheHighlightOnLineA) {
  const GeometryCase& c = GetParam();
  ASSERT_TRUE(run_setup({key_of(c.choice)}).waiting);
  for (const auto& [r, text] : c.rows) EXPECT_TRUE(kvtest::text_at(*machine, 0, r, text));
  EXPECT_EQ(attribute(c.bar_first, 7), bar_attribute()) << screen();
  EXPECT_EQ(attribute(c.bar_last, 7), bar_attribute());
  EXPECT_NE(attribute(c.bar_first - 1, 7), bar_attribute());
  EXPECT_NE(attribute(c.bar_last + 1, 7), bar_attribute());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EditorGeometry,
    ::testing::Values(
        GeometryCase{"main menu: text fields from column 13 and 47 under headings",
                     'a',
                     {{2, " ║               C R E A T E / M O D I F Y   M A I N   M E N U"},
                      {4, " ╠═════"},
                      {5, " ║               Menu Description                  Menu Description"},
                      {6, " ║           -----------------------           -----------------------"},
                      {7, " ║        A) Games                          N)"},
                      {9, " ║        C) Office                         P)"},
                      {19, " ║        M)                                Z)"},
                      {20, " ╠═════"}},
                     13,
                     35},
        GeometryCase{"chooser: buttons from column 9 and 43 under the question",
                     'b',
                     {{2, " ║               C R E A T E / M O D I F Y   S U B - M E N U S"},
                      {4, " ║                    Which Menu Would You Like To Modify?"},
                      {5, " ╠═════"},
                      {7, " ║        A) Games                          N)"},
                      {19, " ║        M)                                Z)"}},
                     9,
                     36}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return "case" + std::to_string(info.index); });

// The keys that make a used line a sub-menu and open it: a new page that
// the line names, written before it, the excursion on the path.
class OpenSubMenu : public MenuEditorTest, public ::testing::WithParamInterface<std::vector<uint16_t>> {};

TEST_P(OpenSubMenu, MakesTheUsedLineASubMenuOnANewPage) {
  watch_sub_menu();
  const kvtest::SetupRun run = run_setup(keys({GetParam(), {kv::KEY_F10}}));
  ASSERT_TRUE(run.ended) << screen();
  ASSERT_EQ(visit.count, 1);
  EXPECT_EQ(visit.record, 1500u);
  EXPECT_EQ(visit.depth, 1);
  EXPECT_EQ(visit.title, "Office");
  EXPECT_EQ(visit.entry.page_key, 0) << "the menu left";
  EXPECT_EQ(visit.entry.position, 2) << "line C";
  const kvtest::MenuFileImage saved = menu_on_disk();
  ASSERT_EQ(saved.pages.size(), 2u);
  const kv::MenuLine& office = saved.pages[0].lines[1];
  EXPECT_EQ(kv::text_of(office.description), "Office");
  EXPECT_EQ(office.option_word & kv::OPTION_SUB_MENU, kv::OPTION_SUB_MENU);
  EXPECT_EQ(office.target, 1500u);
  EXPECT_EQ(saved.pages[1].owner_page, 0u);
  EXPECT_EQ(saved.pages[1].page_state, kv::PAGE_IN_USE);
  expect_valid();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OpenSubMenu,
    ::testing::Values(std::vector<uint16_t>{key_of('a'), kv::KEY_DOWN, kv::KEY_DOWN, kv::KEY_ENTER},
                      std::vector<uint16_t>{key_of('a'), kv::KEY_DOWN, kv::KEY_DOWN, kv::KEY_F9},
                      std::vector<uint16_t>{key_of('b'), key_of('c')},
                      std::vector<uint16_t>{key_of('b'), kv::KEY_DOWN, kv::KEY_DOWN, kv::KEY_ENTER}));

TEST_F(MenuEditorTest, LineAOfTheChooserOpensByItsLetter) {
  watch_sub_menu();
  ASSERT_TRUE(run_setup({key_of('b'), key_of('A'), kv::KEY_F10}).ended) << screen();
  EXPECT_EQ(visit.count, 1);
  EXPECT_EQ(visit.title, "Games");
}

// Keys that make no page: an empty line refuses with a beep; F9 in the
// chooser, F7, PgUp, PgDn, Tab and Shift-Tab in the main-menu editor.
struct NoPageCase {
  const char* name;
  std::vector<uint16_t> keys;
  bool beeps;
};

void PrintTo(const NoPageCase& c, std::ostream* out) { *out << c.name; }

class NoSubMenu : public MenuEditorTest, public ::testing::WithParamInterface<NoPageCase> {};

TEST_P(NoSubMenu, KeysThatMakeNoPage) {
  watch_sub_menu();
  const NoPageCase& c = GetParam();
  ASSERT_TRUE(run_setup(c.keys).waiting);
  EXPECT_EQ(visit.count, 0);
  EXPECT_EQ(menu_on_disk().pages.size(), 1u);
  if (c.beeps) {
    EXPECT_GE(beeps(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NoSubMenu,
    ::testing::Values(NoPageCase{"Enter on an empty line", {key_of('a'), kv::KEY_DOWN, kv::KEY_ENTER}, true},
                      NoPageCase{"F9 on an empty line", {key_of('a'), kv::KEY_DOWN, kv::KEY_F9}, true},
                      NoPageCase{"F9 in the chooser", {key_of('b'), kv::KEY_F9}, true},
                      NoPageCase{"F7 in the main-menu editor", {key_of('a'), kv::KEY_F7}, true},
                      NoPageCase{"PgUp and PgDn", {key_of('a'), kv::KEY_PGUP, kv::KEY_PGDN}, false},
                      NoPageCase{"Tab and Shift-Tab", {key_of('a'), kv::KEY_TAB, kv::KEY_SHIFT_TAB}, false},
                      NoPageCase{"Home on line A", {key_of('a'), kv::KEY_HOME}, true},
                      NoPageCase{"End on line Z", {key_of('a'), kv::KEY_END, kv::KEY_END}, true}),
    [](const ::testing::TestParamInfo<NoPageCase>& info) { return "case" + std::to_string(info.index); });

// Leaving the main-menu editor: a question only after a change; Yes saves,
// No drops, Cancel and Esc stay.
struct LeaveCase {
  const char* name;
  std::vector<uint16_t> keys;
  bool asks;
  bool in_editor;
  const char* line_b;  // line B on disk afterwards
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class LeaveEditor : public MenuEditorTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveEditor, AsksOnlyAfterAChange) {
  const LeaveCase& c = GetParam();
  ASSERT_TRUE(run_setup(c.keys).waiting);
  EXPECT_EQ(row_of("Save?") != -1, c.asks) << screen();
  EXPECT_EQ(row_of("C R E A T E / M O D I F Y") != -1, c.in_editor) << screen();
  const kvtest::MenuFileImage saved = menu_on_disk();
  EXPECT_EQ(kv::text_of(saved.pages[0].lines[1].description), c.line_b);
  expect_valid();
}

const std::vector<uint16_t> TYPE_ON_B = keys({{key_of('a'), kv::KEY_DOWN}, typed("Mail")});

INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveEditor,
    ::testing::Values(LeaveCase{"moving only", {key_of('a'), kv::KEY_DOWN, kv::KEY_UP, kv::KEY_ESC}, false, false,
                                "Office"},
                      LeaveCase{"after typing", keys({TYPE_ON_B, {kv::KEY_ESC}}), true, true, "Office"},
                      LeaveCase{"Yes saves", keys({TYPE_ON_B, {kv::KEY_ESC, key_of('y')}}), false, false, "Mail"},
                      LeaveCase{"No drops the change", keys({TYPE_ON_B, {kv::KEY_ESC, key_of('n')}}), false, false,
                                "Office"},
                      LeaveCase{"Cancel stays", keys({TYPE_ON_B, {kv::KEY_ESC, key_of('c')}}), false, true, "Office"},
                      LeaveCase{"Esc stays", keys({TYPE_ON_B, {kv::KEY_ESC, kv::KEY_ESC}}), false, true, "Office"},
                      LeaveCase{"an insert counts as a change", {key_of('a'), kv::KEY_F2, kv::KEY_ESC}, true, true,
                                "Office"}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return "case" + std::to_string(info.index); });

// Esc typed in a line reaches the editor through the Esc entry of the key
// legend; after the save question is cancelled only the line is
// highlighted again, the entry is back to normal.
TEST_F(MenuEditorTest, ACancelledSaveQuestionLeavesTheEscEntryNormal) {
  ASSERT_TRUE(run_setup(keys({TYPE_ON_B, {kv::KEY_ESC, key_of('c')}})).waiting) << screen();
  EXPECT_EQ(row_of("Save?"), -1) << screen();
  ASSERT_GE(row_of("Esc Exit"), 0) << screen();
  EXPECT_FALSE(shown_highlighted("Esc Exit")) << screen();
  EXPECT_TRUE(shown_highlighted("Mail")) << screen();
}

// Accented letters are characters like any other, also those whose codes
// the screens once used for themselves (80h, 84h, 86h).
TEST_F(MenuEditorTest, AccentedLettersAreTypedAsText) {
  const std::string accented = "\x80\x81\x82\x83\x84\x86";  // Ç ü é â ä å
  ASSERT_TRUE(run_setup(keys({{key_of('a'), kv::KEY_DOWN}, typed(accented), {kv::KEY_F10}})).ended) << screen();
  EXPECT_EQ(kv::text_of(menu_on_disk().pages[0].lines[1].description), accented);
}

// A MENU.DAT that refuses writing is shown as it stands; the save says
// that it failed and the user stays with the changes.
TEST_F(MenuEditorTest, AReadOnlyMenuFileIsShownAndItsSaveFailsAloud) {
  ::chmod((drive_c / "KV/MENU.DAT").c_str(), 0444);
  const auto before = host_bytes("KV/MENU.DAT");
  ASSERT_TRUE(run_setup(keys({{key_of('a'), kv::KEY_DOWN}, typed("Mail"), {kv::KEY_F10}})).waiting);
  EXPECT_NE(row_of("Unable To Write To The File!"), -1) << screen();
  EXPECT_NE(row_of("A) Games"), -1) << screen();
  EXPECT_NE(row_of("C) Office"), -1);
  EXPECT_EQ(host_bytes("KV/MENU.DAT"), before);
}

TEST_F(MenuEditorTest, AfterAFailedSaveTheEditorStays) {
  ::chmod((drive_c / "KV/MENU.DAT").c_str(), 0444);
  ASSERT_TRUE(run_setup(keys({{key_of('a'), kv::KEY_DOWN}, typed("Mail"), {kv::KEY_F10, kv::KEY_ENTER}})).waiting);
  EXPECT_NE(row_of("C R E A T E / M O D I F Y   M A I N   M E N U"), -1) << screen();
  EXPECT_NE(row_of("B) Mail"), -1) << "the change is still there";
}

// A sub-menu that came back empty takes its line back: an automatic title
// goes with its help screen, a title of the user's own stays.
struct RevertCase {
  const char* name;
  std::string description;
  bool line_stays;
};

void PrintTo(const RevertCase& c, std::ostream* out) { *out << c.name; }

class EmptiedSubMenu : public MenuEditorTest, public ::testing::WithParamInterface<RevertCase> {};

TEST_P(EmptiedSubMenu, IsRevertedOnTheWayBack) {
  const RevertCase& c = GetParam();
  const uint16_t help_chain = help.add_chain({"Help of the option"});
  menu = kvtest::MenuFileImage::with_main_menu();
  menu.put_menu(0, 0, 1, {kvtest::with_help(option_line('A', c.description), help_chain)});
  write_menu_files();
  watch_sub_menu(kv::EMPTY_TARGET_MENU);
  const kvtest::SetupRun run = run_setup({key_of('a'), kv::KEY_ENTER, kv::KEY_F10});
  ASSERT_TRUE(run.ended) << screen();
  ASSERT_EQ(visit.count, 1);
  const kvtest::MenuFileImage saved = menu_on_disk();
  const kv::MenuLine& a = saved.pages[0].lines[0];
  if (c.line_stays) {
    EXPECT_EQ(kv::text_of(a.description), c.description);
    EXPECT_EQ(a.option_word & kv::OPTION_SUB_MENU, 0);
    EXPECT_EQ(a.target, 0u);
    EXPECT_EQ(a.help_record, help_chain) << "the user's help stays";
  } else {
    EXPECT_EQ(a.letter_index, kv::EMPTY_LINE) << "no line is left";
    EXPECT_TRUE(help_on_disk().is_free(help_chain)) << "its help went with it";
  }
  EXPECT_EQ(saved.pages[1].page_state, kv::PAGE_FREE) << "the sub-menu's page is free again";
  expect_valid();
}

INSTANTIATE_TEST_SUITE_P(Titles, EmptiedSubMenu,
                         ::testing::Values(RevertCase{"a title of the user's", "Games", true},
                                           RevertCase{"the automatic title", "Sub-Menu for Option 'A'", false}));

TEST_F(MenuEditorTest, EditHelpWithoutAHelpEditorLeavesTheLineWithoutHelp) {
  // F8, "User-Defined Help" to Yes, F3: the help screen editor is not in
  // this build, so no text comes back and the chain given is taken back.
  const kvtest::SetupRun run = run_setup(
      {key_of('a'), kv::KEY_F8, kv::KEY_DOWN, kv::KEY_SPACE, kv::KEY_F3, kv::KEY_ENTER, kv::KEY_F10});
  ASSERT_TRUE(run.ended) << screen();
  const kv::MenuLine a = menu_on_disk().pages[0].lines[0];
  EXPECT_EQ(a.option_word & kv::OPTION_USER_HELP, 0);
  EXPECT_EQ(a.help_record, 0);
  const kvtest::TextFileImage texts = help_on_disk();
  ASSERT_EQ(texts.records.size(), 1u) << "one chain was given";
  EXPECT_TRUE(texts.is_free(1));
  expect_valid();
}

TEST_F(MenuEditorTest, TheHelpEditorGetsTheNewChainAndTheLinesTitle) {
  std::string title;
  uint16_t record = 0;
  kv::maintenance_hooks().edit_custom_text = [&](std::string_view path, uint16_t& first, std::string_view t,
                                                 kv::InputEvent&, uint8_t&, std::string_view, std::string_view,
                                                 bool help_mode) -> uint16_t {
    EXPECT_TRUE(help_mode);
    EXPECT_EQ(path, "C:\\KV\\MENU.KVH");
    title = t;
    record = first;
    return kv::KEY_ESC;
  };
  ASSERT_TRUE(run_setup({key_of('a'), kv::KEY_F8, kv::KEY_DOWN, kv::KEY_SPACE, kv::KEY_F3, kv::KEY_F10}).ended)
      << screen();
  EXPECT_EQ(title, "Games");
  EXPECT_EQ(record, 1);
  const kv::MenuLine a = menu_on_disk().pages[0].lines[0];
  EXPECT_EQ(a.option_word & kv::OPTION_USER_HELP, kv::OPTION_USER_HELP);
  EXPECT_EQ(a.help_record, 1);
  expect_valid();
}

}  // namespace
namespace {

// The mouse in the editors: a double click on a line opens its sub-menu, a
// single click only moves the highlight, a click that hits nothing does
// nothing.
struct ClickCase {
  const char* name;
  char choice;
  std::vector<std::pair<int, int>> clicks;  // column and row, 200 ms apart
  const char* opened;                        // the title of the sub-menu opened, "" none
  int highlighted_row;
};

void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class EditorClicks : public MenuEditorTest, public ::testing::WithParamInterface<ClickCase> {
 protected:
  void SetUp() override {
    MenuEditorTest::SetUp();
    // The installation stays on drive C:; the machine gets a mouse, which
    // the programs use with the highlight bar.
    pc::MachineProfile profile;
    profile.mouse = true;
    use_profile(profile);
    reset_setup();
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
    config_record.display_flags |= kv::DISPLAY_HIGHLIGHT_BAR;
    write_config();
  }
};

TEST_P(EditorClicks, OpenOnADoubleClickOnly) {
  const ClickCase& c = GetParam();
  watch_sub_menu();
  type_keys({key_of(c.choice)});
  uint64_t at = clock->now().monotonic_us + 1'000'000;
  for (const auto& [column, r] : c.clicks) {
    console->mouse_move_cell(column, r, at);
    console->mouse_button(0, true, at);
    console->mouse_button(0, false, at + 40'000);
    at += 200'000;
  }
  ASSERT_TRUE(run_setup({}).waiting);
  EXPECT_EQ(visit.count, *c.opened != '\0' ? 1 : 0) << screen();
  EXPECT_EQ(visit.title, c.opened);
  if (c.highlighted_row >= 0) {
    EXPECT_EQ(attribute(16, c.highlighted_row), bar_attribute()) << screen();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, EditorClicks,
    ::testing::Values(ClickCase{"main menu: a double click on another line", 'a', {{16, 9}, {16, 9}}, "Office", -1},
                      ClickCase{"main menu: a double click on the line being edited", 'a', {{16, 7}, {16, 7}}, "Games",
                                -1},
                      ClickCase{"main menu: a single click moves the highlight", 'a', {{16, 9}}, "", 9},
                      ClickCase{"main menu: clicks on two lines", 'a', {{16, 7}, {16, 9}}, "", 9},
                      ClickCase{"main menu: a click on nothing", 'a', {{5, 2}}, "", 7},
                      ClickCase{"chooser: a double click", 'b', {{16, 9}, {16, 9}}, "Office", -1},
                      ClickCase{"chooser: a single click", 'b', {{16, 9}}, "", 9}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
