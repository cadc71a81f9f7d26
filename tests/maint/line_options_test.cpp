// The options pop-up of a menu line: which fields it offers, the one way
// of ending an application, the help screen taken away or asked for, the
// password, and what Esc and a click outside leave alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/menu_page.h"
#include "common/menu_view.h"
#include "maint/line_options.h"
#include "maint/menu_editor_form.h"
#include "setup_fixture.h"
#include "toolkit/key_codes.h"
#include "toolkit/form_context.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::key_of;
using kvtest::option_line;
using kvtest::sub_menu_line;
using kvtest::with_help;

// Drives the options pop-up directly, without running the whole program. A test first calls
// open(), which writes the menu files and opens an editor on them, and then run_options(), which
// types keys into the pop-up on line B. What the pop-up returned ends up in `result` and
// `changed`, while the line itself is read back from the editor. A run whose keys do not close the
// pop-up leaves it on the screen, so its fields and beeps can be checked.
class LineOptionsTest : public kvtest::SetupTest {
 protected:
  // Line B of a menu opened in the main-menu editor or the grid.
  void open(const kv::MenuLine& b, bool grid) {
    // The help file gets a chain before the editor opens, so that a line with help_record 1 names
    // a chain that exists.
    help.add_chain({"Help of B"});
    // A sub-menu line names record 1500, so a page has to stand there for it to lead to. A program
    // line needs none.
    if (b.option_word & kv::OPTION_SUB_MENU) menu.put_menu(1500, 0, 2, {option_line('A', "Inner")});
    menu.put_menu(0, 0, 1, {option_line('A', "Games"), b});
    write_menu_files();
    open_editor(grid ? kv::EDITOR_SUB_MENU_GRID : kv::EDITOR_MAIN_MENU);
    // Kept for run_options(), which must tell the pop-up the same kind of editor that was opened
    // here.
    grid_ = grid;
  }
  // The pop-up on line B with `keys` typed: true when it closed.
  bool run_options(const std::vector<uint16_t>& keys) {
    resume_editor();
    type_keys(keys);
    // Lines are counted by their place in the menu, not by letter: "Games" is 0 and line B is 1.
    const int item = kv::line_first_item(*editor, 1);
    // `result` is only worth reading when this returns true. A pop-up still waiting for keys has
    // not returned a code.
    return returns([&] { result = kv::line_options(*editor, item, grid_, changed); });
  }
  uint16_t result = 0;
  // Handed to the pop-up by reference and false at the start, so a case that expects false checks
  // that the pop-up did not set it.
  bool changed = false;

 private:
  bool grid_ = false;
};

// The form: the short one for every main-menu line and a sub-menu line of
// the grid, the full one for a program line of the grid.
struct FormCase {
  const char* name;
  bool grid;
  bool sub_menu;
  // True when the seven yes/no fields about running an application are expected besides the
  // password and the help field.
  bool full;
};

// GoogleTest finds this function by the type of its argument and prints the name in a failure
// instead of the bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class OptionsForm : public LineOptionsTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(OptionsForm, OffersTheFieldsOfTheLine) {
  const FormCase& c = GetParam();
  open(c.sub_menu ? sub_menu_line('B', "Tools", 1500) : option_line('B', "Editor", "VI"), c.grid);
  // With no keys typed the pop-up must still be open, which leaves its form on the screen for the
  // checks below.
  ASSERT_FALSE(run_options({}));
  EXPECT_NE(row_of(c.sub_menu ? "Options for 'Tools'" : "Options for 'Editor'"), -1) << screen();
  EXPECT_NE(row_of("Password"), -1);
  EXPECT_NE(row_of("User-Defined Help"), -1);
  EXPECT_NE(row_of("F2 Accept"), -1);
  EXPECT_EQ(row_of("Edit Help"), -1) << "no help yet: no F3";
  for (const char* label : {"Disable Control-Break", "Pause After Application", "Log Off After Application",
                            "Exit To DOS After Application", "Return To Sub-Menu", "Change Project On Execution",
                            "Reset Mouse After Execution"}) {
    // Comparing with c.full tests both directions: a label missing from the full form fails, and
    // so does one that slips into the short form.
    EXPECT_EQ(row_of(label) != -1, c.full) << label << "\n" << screen();
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, OptionsForm,
                         ::testing::Values(FormCase{"a main-menu line", false, false, false},
                                           FormCase{"a main-menu sub-menu", false, true, false},
                                           FormCase{"a program line of the grid", true, false, true},
                                           FormCase{"a sub-menu line of the grid", true, true, false}),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                           // GoogleTest does not accept blanks in a test name, so the index names
                           // the case and the readable text is left to PrintTo.
                           return "case" + std::to_string(info.index);
                         });

// Setting one way of ending an application to Yes sets the other two to
// No, whatever the line held.
struct EndingCase {
  const char* name;
  // The two other endings are both set, so the case shows that both are cleared and not just one
  // of them.
  uint16_t before;
  int downs;  // from the password to the box set
  uint16_t after;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class OneWayOfEnding : public LineOptionsTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(OneWayOfEnding, TheOtherTwoTurnNo) {
  const EndingCase& c = GetParam();
  kv::MenuLine b = option_line('B', "Editor", "VI");
  // The pause bit is no way of ending an application. It is added to show that the clearing leaves
  // neighbouring options alone.
  b.option_word = static_cast<uint16_t>(c.before | kv::OPTION_PAUSE_AFTER);
  open(b, true);
  // Counted from the password at 0: help 1, Control-Break 2, pause 3, log off 4, exit to DOS 5,
  // return to sub-menu 6.
  std::vector<uint16_t> keys(static_cast<size_t>(c.downs), kv::KEY_DOWN);
  keys.push_back(kv::KEY_SPACE);
  keys.push_back(kv::KEY_F2);
  ASSERT_TRUE(run_options(keys)) << screen();
  EXPECT_EQ(result, kv::KEY_ACCEPT);
  EXPECT_TRUE(changed);
  // For "log off" the word starts as exit, return and pause. Four Downs and Space set log off and
  // clear exit and return, so log off and pause remain.
  EXPECT_EQ(line('B').option_word, c.after | kv::OPTION_PAUSE_AFTER);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, OneWayOfEnding,
    ::testing::Values(
        EndingCase{"exit to DOS", kv::OPTION_LOG_OFF_AFTER | kv::OPTION_RETURN_TO_SUB_MENU, 5,
                   kv::OPTION_EXIT_TO_DOS_AFTER},
        EndingCase{"log off", kv::OPTION_EXIT_TO_DOS_AFTER | kv::OPTION_RETURN_TO_SUB_MENU, 4,
                   kv::OPTION_LOG_OFF_AFTER},
        EndingCase{"return to the sub-menu", kv::OPTION_EXIT_TO_DOS_AFTER | kv::OPTION_LOG_OFF_AFTER, 6,
                   kv::OPTION_RETURN_TO_SUB_MENU}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return "case" + std::to_string(info.index); });

// "User-Defined Help" to No takes the help away: the bit always, the chain
// (queued for release) only where there is one.
struct HelpOffCase {
  const char* name;
  uint16_t help_record;
  // The number of entries expected in the release queue, 1 when the line had a chain and 0 when
  // help_record was already 0.
  size_t released;
};

class HelpOff : public LineOptionsTest, public ::testing::WithParamInterface<HelpOffCase> {};

TEST_P(HelpOff, ClearsTheBitAndQueuesAChainThereIs) {
  const HelpOffCase& c = GetParam();
  kv::MenuLine b = option_line('B', "Editor", "VI");
  b.option_word = kv::OPTION_USER_HELP;
  b.help_record = c.help_record;
  open(b, false);
  // One Down goes from the password to "User-Defined Help", Space turns its Yes into No, and F2
  // accepts.
  ASSERT_TRUE(run_options({kv::KEY_DOWN, kv::KEY_SPACE, kv::KEY_F2}));
  EXPECT_TRUE(changed);
  EXPECT_EQ(line('B').option_word & kv::OPTION_USER_HELP, 0);
  EXPECT_EQ(line('B').help_record, 0);
  // This has to be an ASSERT, because entries[0] is read next and must exist.
  ASSERT_EQ(editor->release.entries.size(), c.released);
  if (c.released) {
    // The queue entry keeps the old record number. The line no longer has it, since its
    // help_record is 0 by now.
    EXPECT_EQ(editor->release.entries[0], (kv::ReleaseEntry{c.help_record, kv::RELEASE_HELP_TEXT}));
    // The pop-up only queues the chain; it is freed in the file when the menu is saved. The check
    // on disk therefore has to come after this call.
    ASSERT_NE(kv::save_edited_menu(*editor), kv::SAVE_MENU_WRITE_FAILED);
    EXPECT_TRUE(help_on_disk().is_free(c.help_record)) << "the help text is gone once the menu is saved";
    expect_valid();
  }
}

INSTANTIATE_TEST_SUITE_P(Records, HelpOff,
                         ::testing::Values(HelpOffCase{"with its chain", 1, 1}, HelpOffCase{"the bit alone", 0, 0}));

// What the keys of the pop-up leave in the line.
struct KeysCase {
  const char* name;
  uint16_t before;
  // These must end with a key that closes the pop-up, because the test asserts that it returned.
  std::vector<uint16_t> keys;
  uint16_t result;
  bool changed;
  // The whole option word is compared, so a stray bit set by the pop-up fails the case too.
  uint16_t after;
  const char* password_before;
  const char* password;
};

void PrintTo(const KeysCase& c, std::ostream* out) { *out << c.name; }

class OptionKeys : public LineOptionsTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(OptionKeys, LeaveTheLineAsTheyShould) {
  const KeysCase& c = GetParam();
  kv::MenuLine b = option_line('B', "Editor", "VI");
  b.option_word = c.before;
  kv::set_text(b.password, c.password_before);
  open(b, true);
  ASSERT_TRUE(run_options(c.keys)) << screen();
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(changed, c.changed);
  EXPECT_EQ(line('B').option_word, c.after);
  EXPECT_EQ(kv::text_of(line('B').password), c.password);
}

// The closing key shows in the result: F2 gives KEY_ACCEPT, while Enter and F10 come back as
// themselves. In the F10 case End jumps to the last field, Space sets it, and OPTION_RESET_MOUSE
// is stored. F3 after Help Yes returns KEY_EDIT_HELP with the word still 0, so giving the line its
// help is left to the caller.
INSTANTIATE_TEST_SUITE_P(
    Keys, OptionKeys,
    ::testing::Values(
        KeysCase{"Esc after changing boxes leaves the line", 0,
                 {kv::KEY_DOWN, kv::KEY_DOWN, kv::KEY_SPACE, kv::KEY_DOWN, kv::KEY_SPACE, kv::KEY_ESC}, kv::KEY_ESC,
                 false, 0, "old", "old"},
        KeysCase{"Enter stores", 0, {kv::KEY_DOWN, kv::KEY_DOWN, kv::KEY_SPACE, kv::KEY_ENTER}, kv::KEY_ENTER, true,
                 kv::OPTION_DISABLE_BREAK, "old", "old"},
        KeysCase{"F10 stores", 0, {kv::KEY_END, kv::KEY_SPACE, kv::KEY_F10}, kv::KEY_F10, true,
                 kv::OPTION_RESET_MOUSE, "old", "old"},
        KeysCase{"a typed password is stored", 0,
                 {kv::KEY_END, kv::KEY_HOME, key_of('n'), key_of('e'), key_of('w'), kv::KEY_F2},
                 kv::KEY_ACCEPT, true, 0, "", "new"},
        KeysCase{"an untouched password stays, and nothing changed", kv::OPTION_CHANGE_PROJECT,
                 {kv::KEY_DOWN, kv::KEY_F2}, kv::KEY_ACCEPT, false, kv::OPTION_CHANGE_PROJECT, "old", "old"},
        KeysCase{"Help Yes and F2 without F3 gives no help", 0, {kv::KEY_DOWN, kv::KEY_SPACE, kv::KEY_F2},
                 kv::KEY_ACCEPT, false, 0, "old", "old"},
        KeysCase{"Help Yes and F3 asks for the help screen", 0, {kv::KEY_DOWN, kv::KEY_SPACE, kv::KEY_F3},
                 kv::KEY_EDIT_HELP, false, 0, "old", "old"},
        KeysCase{"F3 with the line's help edits it", kv::OPTION_USER_HELP, {kv::KEY_F3}, kv::KEY_EDIT_HELP, false,
                 kv::OPTION_USER_HELP, "old", "old"}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(LineOptionsTest, HomeOnTheFirstFieldAndEndOnTheLastBeep) {
  open(option_line('B', "Editor", "VI"), true);
  ASSERT_FALSE(run_options({kv::KEY_HOME}));
  const int after_home = beeps();
  EXPECT_EQ(after_home, 1);
  // The first End moves to the last field without a sound and only the second one beeps. The count
  // runs on from the earlier run, hence after_home + 1.
  ASSERT_FALSE(run_options({kv::KEY_END, kv::KEY_END}));
  EXPECT_EQ(beeps(), after_home + 1);
}

TEST_F(LineOptionsTest, F3WithoutHelpIsRefused) {
  open(option_line('B', "Editor", "VI"), false);
  ASSERT_FALSE(run_options({kv::KEY_F3}));
  EXPECT_EQ(beeps(), 1);
  EXPECT_NE(row_of("Options for 'Editor'"), -1) << "the pop-up stays";
}

TEST_F(LineOptionsTest, TheCallersFormIsGivenBackWhole) {
  open(option_line('B', "Editor", "VI"), false);
  const int before = editor->form.size();
  ASSERT_TRUE(run_options({kv::KEY_ESC}));
  EXPECT_EQ(editor->form.size(), before);
  // The form context is shared state. After the pop-up it must point at the editor's form and
  // first line item again, or the editor would go on with the wrong fields.
  EXPECT_EQ(kv::form_context().form, &editor->form);
  EXPECT_EQ(kv::form_context().first_field, editor->first_line_item);
}

// A click outside the pop-up answers with the code of no field: it is not
// taken for "Log Off After Application", which would turn the others off.
class OptionsMouse : public LineOptionsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, as the new profile and the reset work on the installation it
    // has made.
    LineOptionsTest::SetUp();
    // The installation stays on drive C:; the machine gets a mouse.
    pc::MachineProfile profile;
    profile.mouse = true;
    use_profile(profile);
    reset_setup();
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  }
};

TEST_F(OptionsMouse, AClickOutsideChangesNothing) {
  kv::MenuLine b = option_line('B', "Editor", "VI");
  // Both endings are set on purpose. Setting either box would clear the other, so a click wrongly
  // taken for a field would show in the word.
  b.option_word = kv::OPTION_LOG_OFF_AFTER | kv::OPTION_EXIT_TO_DOS_AFTER;
  open(b, true);
  const uint64_t now = clock->now().monotonic_us;
  // The times are in microseconds: the button goes down after 300 ms and up 40 ms later, and F2
  // follows at 900 ms, well after the click.
  console->mouse_move_cell(2, 2, now + 300'000);
  console->mouse_button(0, true, now + 300'000);
  console->mouse_button(0, false, now + 340'000);
  console->key(kv::KEY_F2, now + 900'000);
  // No keys are typed here, because the click and the F2 that closes the pop-up are already
  // waiting in the console.
  ASSERT_TRUE(run_options({})) << screen();
  EXPECT_EQ(line('B').option_word, kv::OPTION_LOG_OFF_AFTER | kv::OPTION_EXIT_TO_DOS_AFTER);
}

}  // namespace
