// The menu screen's legend keys: which are in the form for a configuration,
// what each level shows and accepts, their texts per level, and the small
// routines around the menu (message rows, the signed-on user, the log-on
// decision).

#include <gtest/gtest.h>

#include <string>

#include "common/components.h"
#include "common/frame_state.h"
#include "common/menu_path.h"
#include "shell/menu_loop_hooks.h"
#include "shell/message_rows.h"
#include "shell/shell_key_legend.h"
#include "shell/signed_on_user.h"
#include "shell/status_lines.h"
#include "support/machine_fixture.h"
#include "toolkit/form_context.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace {

constexpr uint16_t HIDDEN = kv::ITEM_HIDDEN;
constexpr uint16_t UNSELECTABLE = kv::ITEM_DISABLED;
// The two bits together give four states: neither is shown and usable, HIDDEN alone works without
// being drawn, UNSELECTABLE alone is drawn but dead, and both mean the key is not there at all.
constexpr uint16_t STATE_BITS = HIDDEN | UNSELECTABLE;

// The form is made in two steps. build_shell_key_legend takes the keys from the configuration and
// components, then set_level_keys fits them to the current depth. A test that changes only the
// depth repeats the second step; one that changes the configuration calls build() again.
class ShellLegendTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    reset();
    kv::init_screen();
  }
  void TearDown() override { reset(); }
  // All of this is program-wide, so it is cleared on both sides of a test; the tests rely on flags
  // and components they do not set being zero.
  static void reset() {
    kv::reset_program_records();
    kv::reset_frame_state();
    kv::reset_form_context();
    kv::reset_video_state();
    kv::reset_status_line_state();
    kv::reset_menu_loop_hooks();
  }
  void build(int depth = 0) {
    // The depth comes first, because set_level_keys is not given it and reads the program's own.
    kv::set_menu_depth(static_cast<uint8_t>(depth));
    kv::build_shell_key_legend(form, first, end, letters);
    kv::set_level_keys(form, first);
  }
  kv::FormItem& item(int index) { return *kv::get_form_item(form, index); }
  // Leaves out the item's other flags, so that a test compares the two state bits only.
  uint16_t state(int index) { return item(index).flags & STATE_BITS; }

  kv::Form form;
  kv::OptionGrid letters;
  // The letters are the items from first up to, but not including, end. Both start at -1, which no
  // build leaves behind.
  int first = -1;
  int end = -1;
};

TEST_F(ShellLegendTest, TheFormHasTenLegendItemsThenTheTwentySixLetters) {
  build();
  EXPECT_EQ(first, kv::MENU_FIRST_OPTION_ITEM) << "the level file's selections count on it";
  // The end is one past Z, so Z is item end - 1 and has row 25 of the grid.
  EXPECT_EQ(end, first + 26);
  EXPECT_EQ(item(first).label, "A)");
  EXPECT_EQ(item(first).hot_key1, 'a');
  EXPECT_EQ(item(first).hot_key2, 'A');
  EXPECT_EQ(item(first).return_code, 'A');
  EXPECT_EQ(item(end - 1).label, "Z)");
  EXPECT_EQ(letters.rows[25].first_item, end - 1);
  // The letters are in the form before any menu page is; no option uses the row yet.
  EXPECT_EQ(letters.rows[25].used, 0);
}

// One function key's state for its show and enable switches, at the main
// menu and at a sub-menu.
struct KeyStateCase {
  uint16_t function_keys;
  uint16_t log_on;
  int depth;
  // The expected state bits of the two keys, 0 for a key that is shown and works.
  uint16_t f1;
  uint16_t f3;
};

TEST_F(ShellLegendTest, ShowAndEnableBitsGiveShownUsableHiddenUsableOrShownDeadKeys) {
  const KeyStateCase cases[] = {
      {kv::FKEY_F1_SHOWN | kv::FKEY_F1_ACTIVE | kv::FKEY_F3_SHOWN | kv::FKEY_F3_ACTIVE, 0, 0, 0, 0},
      {kv::FKEY_F1_ACTIVE | kv::FKEY_F3_ACTIVE, 0, 0, HIDDEN, HIDDEN},
      // The show bit alone: the key is not in the form, so nothing shows.
      {kv::FKEY_F1_SHOWN, 0, 0, STATE_BITS, STATE_BITS},
      // The switch that makes every key usable does not add a key.
      {kv::FKEY_F1_ACTIVE, kv::LOG_ON_ALL_KEYS_SELECTABLE, 0, HIDDEN, STATE_BITS},
      // F3 belongs to the main menu, F1 to every level.
      {kv::FKEY_F1_SHOWN | kv::FKEY_F1_ACTIVE | kv::FKEY_F3_SHOWN | kv::FKEY_F3_ACTIVE, 0, 2, 0, STATE_BITS},
  };
  // The configuration is set before the build because it decides which keys enter the form. In the
  // third case F1 has only its show bit and F3 nothing, and both end up with both bits set.
  for (const KeyStateCase& c : cases) {
    kv::config().function_key_flags = c.function_keys;
    kv::config().log_on_flags = c.log_on;
    build(c.depth);
    SCOPED_TRACE("keys " + std::to_string(c.function_keys) + " depth " + std::to_string(c.depth));
    EXPECT_EQ(state(kv::SHELL_ITEM_F1), c.f1);
    EXPECT_EQ(state(kv::SHELL_ITEM_F3), c.f3);
  }
}

// Tests the rule for one key by itself, before the form has its say. A show bit without the enable
// bit gives a dead but visible key here, while in the form above such a key is left out
// altogether.
TEST_F(ShellLegendTest, KeyFieldStateFollowsItsSwitches) {
  struct Case {
    uint16_t keys;
    uint16_t log_on;
    // True for a key that belongs to the main menu only: at depth 1 it is gone even with both
    // switches on.
    bool main_only;
    int depth;
    uint16_t expected;
  } cases[] = {
      {0x0003, 0, false, 0, 0},
      {0x0001, 0, false, 0, UNSELECTABLE},
      {0x0002, 0, false, 0, HIDDEN},
      {0x0000, 0, false, 0, STATE_BITS},
      {0x0001, kv::LOG_ON_ALL_KEYS_SELECTABLE, false, 0, 0},
      {0x0003, 0, true, 1, STATE_BITS},
      {0x0003, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    kv::config().function_key_flags = c.keys;
    kv::config().log_on_flags = c.log_on;
    kv::set_menu_depth(static_cast<uint8_t>(c.depth));
    kv::KeyFieldState s;
    // The two masks are the key's show bit and its enable bit. With flags 0x0002 the key works but
    // is not drawn, so the state is HIDDEN; with 0x0001 it is drawn but dead, unless all keys are
    // made selectable.
    kv::set_key_field_state(s, 0x0001, 0x0002, c.main_only);
    EXPECT_EQ(s.flags, c.expected) << "keys " << c.keys << " main only " << c.main_only << " depth " << c.depth;
  }
}

TEST_F(ShellLegendTest, EscNamesTheLevelAndF10ReadsExitOrMainMenu) {
  kv::config().function_key_flags = kv::FKEY_F10_SHOWN | kv::FKEY_F10_ACTIVE;
  build(0);
  EXPECT_EQ(state(kv::SHELL_ITEM_ESC), STATE_BITS) << "no Esc at the main menu";
  EXPECT_EQ(item(kv::SHELL_ITEM_F10).data.get(), "Exit");
  EXPECT_EQ(state(kv::SHELL_ITEM_F10), 0);
  const std::pair<int, std::string> levels[] = {{1, "1st Level"}, {2, "2nd Level"}, {3, "3rd Level"}, {5, "5th Level"}};
  for (const auto& [depth, text] : levels) {
    // The form is not built again: going down a level only changes texts and states of items that
    // are already in it.
    kv::set_menu_depth(static_cast<uint8_t>(depth));
    kv::set_level_keys(form, first);
    EXPECT_EQ(item(kv::SHELL_ITEM_ESC).data.get(), text);
    EXPECT_EQ(state(kv::SHELL_ITEM_ESC), 0);
    EXPECT_EQ(item(kv::SHELL_ITEM_F10).data.get(), "Main Menu");
  }
}

TEST_F(ShellLegendTest, F10AtTheMainMenuIsUsableOnlyWithItsEnableBitEvenWhenAllKeysAre) {
  kv::config().function_key_flags = kv::FKEY_F10_SHOWN;
  kv::config().log_on_flags = kv::LOG_ON_ALL_KEYS_SELECTABLE;
  build(0);
  // At depth 0 F10 leaves the program, so the switch for all keys does not reach it and its own
  // enable bit is needed. One level down it leads to the main menu and works without that bit.
  EXPECT_EQ(state(kv::SHELL_ITEM_F10), UNSELECTABLE);
  kv::set_menu_depth(1);
  kv::set_level_keys(form, first);
  EXPECT_EQ(state(kv::SHELL_ITEM_F10), 0) << "at a sub-menu it always leads back";
}

TEST_F(ShellLegendTest, F2NamesMaintenanceOrUsageTrackingAndIsLeftOutWithNeither) {
  kv::config().function_key_flags = kv::FKEY_F2_SHOWN | kv::FKEY_F2_ACTIVE;
  struct Case {
    // The installed parts decide the text. With both present Maintenance wins, and Usage Tracking
    // appears only where setup is missing.
    uint8_t parts;
    std::string text;
    uint16_t key;
  } cases[] = {
      {kv::COMPONENT_SETUP | kv::COMPONENT_USAGE, "Maintenance", kv::KEY_F2},
      {kv::COMPONENT_USAGE, "Usage Tracking", kv::KEY_F2},
      {0, "", 0},
  };
  for (const Case& c : cases) {
    kv::component_flags().first = c.parts;
    build(0);
    EXPECT_EQ(item(kv::SHELL_ITEM_F2).data.get(), c.text);
    EXPECT_EQ(item(kv::SHELL_ITEM_F2).hot_key1, c.key) << "without either program F2 is no key of the menu";
    // The show and enable bits are on in all three cases, so in the last one only the missing
    // parts take the key away.
    EXPECT_EQ(state(kv::SHELL_ITEM_F2), c.key != 0 ? 0 : STATE_BITS);
  }
}

TEST_F(ShellLegendTest, F5LogsOffWithALogOnElseShowsTheLogo) {
  kv::config().function_key_flags = kv::FKEY_F5_SHOWN | kv::FKEY_F5_ACTIVE;
  // With a log-on by user name there is someone to log off, and F5 takes that meaning.
  kv::config().log_on_flags = kv::LOG_ON_USER_NAME;
  build(0);
  EXPECT_EQ(item(kv::SHELL_ITEM_F5).data.get(), "Log Off");
  kv::config().log_on_flags = 0;
  kv::config().display_flags = kv::DISPLAY_LOGO;
  kv::component_flags().first = kv::COMPONENT_LOGO;
  build(0);
  EXPECT_EQ(item(kv::SHELL_ITEM_F5).data.get(), "Logo");
  // The display flag for the logo is still set; without the component it is not enough to keep the
  // key.
  kv::component_flags().first = 0;
  build(0);
  EXPECT_EQ(item(kv::SHELL_ITEM_F5).hot_key1, 0) << "no logo file: no F5";
}

TEST_F(ShellLegendTest, AltHHomeAndEndAreHiddenKeysThatStillWork) {
  build(0);
  // No function key flag is set in this test, so these three do not depend on the configuration.
  for (int index : {kv::SHELL_ITEM_ALT_H, kv::SHELL_ITEM_HOME, kv::SHELL_ITEM_END}) {
    EXPECT_EQ(state(index), HIDDEN) << "item " << index;
  }
}

TEST_F(ShellLegendTest, EveryKeyOfTheMainMenuFitsTheLegendRow) {
  kv::config().function_key_flags = 0xFFFF;
  // Both kinds of log-on, so that F4 Project and F5 Log Off are there as well; with F2 as
  // Maintenance this is the fullest row checked here.
  kv::config().log_on_flags = kv::LOG_ON_PROJECT_ID | kv::LOG_ON_USER_NAME;
  kv::component_flags().first = kv::COMPONENT_SETUP;
  build(0);
  // Building only fills the form; the row has to be laid out before its text can be read back from
  // the screen.
  kv::lay_out_shell_legend(form, first);
  const std::string legend = pc::screen_row(*machine, 22);
  for (const char* key : {"F1 Help", "F2 Maintenance", "F3 Info", "F4 Project", "F5 Log Off", "F10 Exit"}) {
    EXPECT_NE(legend.find(key), std::string::npos) << key << " in " << legend;
  }
}

// ---- The rows a dialog clears, the signed-on user, the log-on decision ------

TEST_F(ShellLegendTest, ClearingTheMessageRowsLeavesTheBottomFrameLineWithTheBorder) {
  // Three different colours, so that the attribute checked below can only come from background and
  // border: 1 * 16 + 11 = 27.
  kv::ColourScheme& c = kv::config().colours;
  c.selection_colour = 7;
  c.background_colour = 1;
  c.border_colour = 11;
  kv::put_string(2, 22, 15, 4, "F1 Help");
  kv::put_string(30, 24, 15, 4, " 10:30:00 am ");
  // Any drawn greeting will do; it must differ from GREETING_NOT_DRAWN for the reset to be seen.
  kv::status_line_state().greeting_period = kv::GREETING_MORNING;
  kv::config().display_flags = kv::DISPLAY_BORDER;
  kv::clear_message_rows();
  EXPECT_EQ(pc::screen_text(*machine, 22, 2, 76), std::string(76, ' '));
  // CDh is the double horizontal line of the PC character set, so the clock text in the frame line
  // is replaced by frame, not by blanks.
  EXPECT_EQ(pc::screen_text(*machine, 24, 5, 70), std::string(70, '\xCD'));
  EXPECT_EQ(pc::screen_attribute(*machine, 5, 24), 1 * 16 + 11);
  EXPECT_EQ(kv::status_line_state().greeting_period, kv::GREETING_NOT_DRAWN) << "the top line is drawn again";
  // Without a border there is no frame line to restore, and the bottom row is cleared like the
  // others.
  kv::config().display_flags = 0;
  kv::clear_message_rows();
  EXPECT_EQ(pc::screen_text(*machine, 24, 2, 76), std::string(76, ' '));
}

TEST_F(ShellLegendTest, ClearingTheSignedOnUserKeepsTheRestOfTheRecord) {
  kv::UserRecord& u = kv::user();
  kv::set_text(u.user_name, "ANN");
  kv::set_text(u.project_id, "P-7");
  kv::set_text(u.menu_name, "MENU");
  u.usage_record_number = 12;
  kv::clear_signed_on_user(u);
  EXPECT_EQ(kv::text_of(u.user_name), "");
  EXPECT_EQ(kv::text_of(u.project_id), "");
  // The usage record belongs to the user who signed off, so its number goes with the name and the
  // project; the menu name stays.
  EXPECT_EQ(u.usage_record_number, 0u);
  EXPECT_EQ(kv::text_of(u.menu_name), "MENU");
}

int log_on_screens = 0;
// Counts the call and returns 1, the value the default log-on returns as well. The count is global
// because the hook is a plain function, so a test sets it to 0 first.
int count_log_on(kv::UserRecord&) { return ++log_on_screens, 1; }

TEST_F(ShellLegendTest, TheLogOnIsDueForAMissingNameAFirstStartOrALogOffAfterTheRun) {
  struct Case {
    uint16_t log_on;
    const char* name;
    const char* project;
    // Two values matter here: 0 makes the log-on due even when none is configured, as on a first
    // start, and 4 does not.
    uint16_t d_value;
    bool force;
    // 1 stands for a run whose option asked for a log-off after it.
    uint8_t close_record;
    bool due;
  } cases[] = {
      {kv::LOG_ON_USER_NAME, "", "", 4, false, 0, true},
      {kv::LOG_ON_USER_NAME, "ANN", "", 4, false, 0, false},
      {kv::LOG_ON_PROJECT_ID, "ANN", "", 4, false, 0, true},
      {kv::LOG_ON_PROJECT_ID, "", "P1", 4, false, 0, false},
      {0, "", "", 0, false, 0, true},
      {0, "", "", 4, true, 0, true},
      {0, "", "", 4, false, 1, true},
      {0, "", "", 4, false, 0, false},
  };
  for (const Case& c : cases) {
    kv::config().log_on_flags = c.log_on;
    // A fresh record for each case, so no name or project is carried over. Only the field the
    // configuration asks for counts: with a log-on by project, "ANN" without a project is due and
    // "P1" without a name is not.
    kv::UserRecord u;
    kv::set_text(u.user_name, c.name);
    kv::set_text(u.project_id, c.project);
    u.close_usage_record = c.close_record;
    kv::frame_state().d_value = c.d_value;
    EXPECT_EQ(kv::log_on_due(c.force, u), c.due)
        << "log-on " << c.log_on << " name [" << c.name << "] project [" << c.project << "] /D" << c.d_value
        << " force " << c.force << " close " << int{c.close_record};
  }
}

TEST_F(ShellLegendTest, ADueLogOnShowsTheScreenOnlyWithALogoOrALogOnConfigured) {
  kv::menu_loop_hooks().show_logo_and_log_on = count_log_on;
  log_on_screens = 0;
  // Makes the log-on due for each of the first two calls; count_log_on does not change the value,
  // as the default log-on would.
  kv::frame_state().d_value = 0;
  kv::decide_log_on(false, kv::user());
  EXPECT_EQ(log_on_screens, 0) << "nothing to show";
  kv::component_flags().first = kv::COMPONENT_LOGO;
  kv::decide_log_on(false, kv::user());
  EXPECT_EQ(log_on_screens, 1);
  kv::component_flags().first = 0;
  kv::config().log_on_flags = kv::LOG_ON_USER_NAME;
  // With 4 and a name in the record the log-on is no longer due, so the count stays at 1 although
  // a log-on is now configured.
  kv::frame_state().d_value = 4;
  kv::set_text(kv::user().user_name, "ANN");
  kv::decide_log_on(false, kv::user());
  EXPECT_EQ(log_on_screens, 1) << "signed on already";
}

TEST_F(ShellLegendTest, WithoutALogOnScreenTheLogOnMarksTheBatchLoopAndStartsTheClock) {
  kv::frame_state().d_value = 0;
  kv::config().idle_timers_active = 0;
  // No hook is installed, so this is the default log-on. It moves the value from 0 to 4, after
  // which the start alone no longer makes a log-on due.
  EXPECT_EQ(kv::call_show_logo_and_log_on(kv::user()), 1);
  EXPECT_EQ(kv::frame_state().d_value, 4);
  EXPECT_NE(kv::config().log_on_flags & kv::LOG_ON_LOGGED_ON, 0);
  EXPECT_EQ(kv::config().idle_timers_active, 3);
}

}  // namespace
