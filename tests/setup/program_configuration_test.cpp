// The Program Configuration screen: its rows with and without KVUSAGE, the
// F3 and F4 legend entries that follow the log-on rules, leaving with and
// without changes, F10, the changed flag across visits, the file-integrity
// level and the statistics it asks for, a damaged record, Home and End,
// help, and a write that fails.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/frame_state.h"
#include "common/components.h"
#include "setup/program_configuration.h"
#include "setup/setup_state.h"
#include "setup_screen_fixture.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::STILL_WAITING;
namespace key = kvtest::key;

constexpr int LABEL_COL = 6;
// The lower of the two legend rows; F1 is on the row above it.
constexpr int LEGEND_ROW = 22;

class ProgramConfigurationTest : public kvtest::SetupScreenTest {
 protected:
  std::string greeting_of(const kv::ConfigRecord& r) const { return kv::text_of(r.menu_greeting); }
  // Down from the first field to the one `n` rows of fields further.
  void down(int n) { repeat(key::DOWN, n); }
  // The highlight (the bar colours of KVSETUP) at a field's first column.
  bool highlighted_at(int column, int row) const {
    // Compares the colours of one cell, so the column given has to be the first of the field
    // itself, not that of its label.
    return attribute(column, row) == attr(kvtest::running::BAR_TEXT, kvtest::running::BAR);
  }
};

TEST_F(ProgramConfigurationTest, TheScreenItsFieldsAndLegend) {
  kv::set_text(caller.menu_title_1, "Front Office");
  kv::set_text(caller.exit_command, "CD \\");
  std::vector<std::string> rows;
  // No keys are queued, so this is the screen as it first stands.
  when_keys_taken([&] { rows = screen(); });
  EXPECT_EQ(configuration(), STILL_WAITING);
  EXPECT_NE(rows[2].find("P R O G R A M   C O N F I G U R A T I O N"), std::string::npos) << rows[2];
  const struct {
    int row;
    const char* text;
  } cases[] = {
      {5, "Menu Title 1 . [Front Office "},
      {7, "Menu Greeting ....... [Please Enter Your Selection "},
      {8, "Execute On 'Exit To DOS' .. [CD \\ "},
      {11, "Virus Detection .......................................... [Off    ]"},
      {12, "Beep On Error ................................................ [On ]"},
      {13, "Menu Screen Blanking Time (In Minutes) ....................... [Off]"},
      {14, "Display Logo, Automatic Log Off Time (In Minutes) ............ [Off]"},
      {15, "Display Opening Logo ......................................... [On ]"},
      {17, "User Name Log On Options ............... [Not Required             ]"},
      {18, "Project ID Log On Options .............. [Not Required             ]"},
  };
  // Only the beginning of each row is compared, which lets the long text fields be given without
  // the blanks that fill them.
  for (const auto& c : cases) EXPECT_EQ(rows[static_cast<size_t>(c.row)].substr(LABEL_COL, std::string(c.text).size()), c.text) << c.row;
  EXPECT_NE(rows[LEGEND_ROW].find("F2 Colors & Display"), std::string::npos) << rows[LEGEND_ROW];
  EXPECT_NE(rows[LEGEND_ROW].find("F8 Passwords"), std::string::npos) << rows[LEGEND_ROW];
  EXPECT_NE(rows[21].find("F1  Help"), std::string::npos) << rows[21];
  EXPECT_TRUE(highlighted_at(22, 5)) << "the first field starts highlighted";
}

TEST_F(ProgramConfigurationTest, UsageTrackingIsARowOnlyWithKvusageAndStaysSoAfterASubScreen) {
  for (bool usage : {false, true}) {
    SCOPED_TRACE(usage ? "with KVUSAGE" : "without KVUSAGE");
    // Set before the screen is opened, and set in both cases, so the first does not depend on what
    // the fixture left.
    kv::component_flags().first = usage ? kv::COMPONENT_USAGE : 0;
    // A visit to the colours and back makes the screen draw itself again; the rows are read after
    // that.
    keys({key::F2, key::ESC});
    std::vector<std::string> rows;
    when_keys_taken([&] { rows = screen(); });
    EXPECT_EQ(configuration(), STILL_WAITING);
    // The extra row pushes both log-on rules down by one, to 18 and 19. Without it they stand on
    // 17 and 18, and row 19 has to be blank.
    const std::vector<std::string> labels =
        usage ? std::vector<std::string>{"Usage Tracking ....", "User Name Log On Options", "Project ID Log On Options"}
              : std::vector<std::string>{"User Name Log On Options", "Project ID Log On Options", "   "};
    for (size_t i = 0; i < labels.size(); ++i)
      EXPECT_EQ(rows[17 + i].substr(LABEL_COL, labels[i].size()), labels[i]) << rows[17 + i];
  }
}

TEST_F(ProgramConfigurationTest, TheValidatedListsHaveTheirKeysInTheLegend) {
  // User names use the bits 0x0002 required, 0x0010 shown and 0x0080 validated; project IDs use
  // 0x0004, 0x0020 and 0x0100. Only the validating bit brings the key: 0x0082 has F3 though
  // nothing is shown, 0x0012 has none. 0x01B6 is 0x0092 and 0x0124 together, so it has both.
  const struct {
    uint16_t log_on;
    bool user_key;
    bool project_key;
  } cases[] = {
      {0x0000, false, false}, {0x0092, true, false}, {0x0082, true, false},
      {0x0012, false, false}, {0x0124, false, true}, {0x01B6, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log_on);
    caller.log_on_flags = c.log_on;
    std::string legend;
    when_keys_taken([&] { legend = row_text(LEGEND_ROW); });
    EXPECT_EQ(configuration(), STILL_WAITING);
    EXPECT_EQ(legend.find("F3 User Name") != std::string::npos, c.user_key) << legend;
    EXPECT_EQ(legend.find("F4 Project ID") != std::string::npos, c.project_key) << legend;
  }
}

TEST_F(ProgramConfigurationTest, ALogOnRuleWithoutValidationTakesTheKeyAway) {
  caller.log_on_flags = 0x0092;  // user names validated and shown
  int calls = 0;
  // Stands in for the editor of the valid names and counts its calls, to show that F3 no longer
  // reaches it.
  kv::setup_state().edit_valid_names = [&](int) -> uint16_t {
    ++calls;
    return kv::KEY_ESC;
  };
  // To the user-name rule (the last field but one), on to "Validate OFF,
  // Display ON", then F3.
  keys({key::END, key::UP, key::RIGHT, key::RIGHT, key::F3});
  std::string legend;
  when_keys_taken([&] { legend = row_text(LEGEND_ROW); });
  EXPECT_EQ(configuration(), STILL_WAITING);
  EXPECT_EQ(legend.find("F3 User Name"), std::string::npos) << legend;
  EXPECT_EQ(calls, 0);
  // The rule was changed on the screen and not yet saved, so the key follows the record being
  // edited and not the one in force.
  EXPECT_EQ(beeps(), 1) << "F3 only beeps";
}

TEST_F(ProgramConfigurationTest, F3AndF4OpenTheirListAndComeBackToTheFirstField) {
  caller.log_on_flags = 0x01B6;
  std::vector<int> kinds;
  // Notes which list was asked for and leaves at once with Esc, which brings the configuration
  // back to take the next key.
  kv::setup_state().edit_valid_names = [&](int kind) -> uint16_t {
    kinds.push_back(kind);
    return kv::KEY_ESC;
  };
  // No answer follows the last Esc: if the screen asked to save, the run would end waiting and not
  // with KEY_ESC.
  keys({key::DOWN, key::F3, key::DOWN, key::F4, key::ESC});
  EXPECT_EQ(configuration(), kv::KEY_ESC);
  EXPECT_EQ(kinds, (std::vector<int>{kv::VALID_NAMES_USERS, kv::VALID_NAMES_PROJECTS}));
  EXPECT_FALSE(config_file_exists()) << "nothing changed, nothing written";
}

TEST_F(ProgramConfigurationTest, F10FromTheValidNamesSavesAndEnds) {
  caller.log_on_flags = 0x0092;
  // F10 on the list counts for the whole program, so the configuration saves and ends without an
  // F10 of its own.
  kv::setup_state().edit_valid_names = [](int) -> uint16_t { return kv::KEY_F10; };
  // Backspace takes the last letter of the greeting before the "!" is typed, which gives
  // "Selectio!". The edit has to survive the visit to the list.
  keys({key::DOWN, key::DOWN, key::BACKSPACE});
  type("!");
  keys({key::F3});
  EXPECT_EQ(configuration(), kv::KEY_F10);
  EXPECT_EQ(greeting_of(saved_config()), "Please Enter Your Selectio!");
}

TEST_F(ProgramConfigurationTest, LeavingWithAndWithoutChanges) {
  // Only Esc with a change asks. F10 saves without asking, and without a change neither key writes
  // anything. A second Esc at the question goes back to the screen, where F10 can still save.
  const struct {
    const char* name;
    bool edit;
    std::vector<uint16_t> leave;
    int result;
    bool asked;
    bool written;
  } cases[] = {
      {"nothing changed", false, {key::ESC}, kv::KEY_ESC, false, false},
      {"Esc, No", true, {key::ESC, key::N}, kv::KEY_ESC, true, false},
      {"Esc, Yes", true, {key::ESC, key::Y}, kv::KEY_ESC, true, true},
      {"Esc, Esc stays; F10", true, {key::ESC, key::ESC, key::F10}, kv::KEY_F10, true, true},
      {"F10", true, {key::F10}, kv::KEY_F10, false, true},
      {"F10 unchanged", false, {key::F10}, kv::KEY_F10, false, false},
  };
  const kv::ConfigRecord start = kv::config();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove((drive_c / "MENU.CNF").c_str());
    // Both records go back to the same start. If they differed, the next case would begin with a
    // change it had not made.
    caller = kv::config() = start;
    changed = false;
    if (c.edit) {
      keys({key::DOWN, key::DOWN});
      type(" Now");
    }
    for (uint16_t k : c.leave) keys({k});
    watch_for("Save?");
    EXPECT_EQ(configuration(), c.result);
    EXPECT_EQ(seen_row >= 0, c.asked);
    EXPECT_EQ(config_file_exists(), c.written);
    // With the flag false at the start, it ends true exactly in the cases that write the file.
    EXPECT_EQ(changed, c.written);
    // A "No" also takes the edit back: neither the caller's record nor the one in force keeps it.
    const std::string expected = c.written ? "Please Enter Your Selection Now" : "Please Enter Your Selection";
    EXPECT_EQ(greeting_of(caller), expected) << "the caller's record";
    EXPECT_EQ(greeting_of(kv::config()), expected) << "the in-memory record";
    if (c.written) {
      EXPECT_EQ(greeting_of(saved_config()), expected);
    }
  }
}

TEST_F(ProgramConfigurationTest, ColoursAcceptedOnTheirScreenAreSavedWithThisOne) {
  const kv::ConfigRecord start = kv::config();
  // Colours accepted on their own screen count as a change already made. Leaving with nothing else
  // edited writes them without a question; with a text edited too the question comes, and "No"
  // holds back the file but not the colours.
  const struct {
    const char* name;
    bool edit_text;
    std::vector<uint16_t> leave_colours;  // after the background one step on
    std::vector<uint16_t> leave;
    int result;
    bool asked;
    bool written;
  } cases[] = {
      {"colours alone, Esc", false, {key::ESC, key::Y}, {key::ESC}, kv::KEY_ESC, false, true},
      {"colours and a text, No", true, {key::ESC, key::Y}, {key::ESC, key::N}, kv::KEY_ESC, true, false},
      {"F10 on the colours", true, {key::F10}, {}, kv::KEY_F10, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove((drive_c / "MENU.CNF").c_str());
    caller = kv::config() = start;
    changed = false;
    if (c.edit_text) {
      keys({key::DOWN, key::DOWN});
      type("!");
    }
    // Three Downs reach the background colour and one Right moves it a single step, hence the
    // BACKGROUND + 1 expected below.
    keys({key::F2, key::DOWN, key::DOWN, key::DOWN, key::RIGHT});
    for (uint16_t k : c.leave_colours) keys({k});
    for (uint16_t k : c.leave) keys({k});
    int asked_row = -1;
    // The colours screen asks "Save?" as well, so the question counts only while the title of this
    // screen is up.
    on_idle = [&](kv::InputEvent&) {
      if (row_showing("P R O G R A M") >= 0 && asked_row < 0) asked_row = row_showing("Save?");
    };
    EXPECT_EQ(configuration(), c.result);
    EXPECT_EQ(asked_row >= 0, c.asked);
    // True after a "No" as well: the accepted colours have not been written yet and are left for a
    // later save.
    EXPECT_TRUE(changed);
    const uint8_t blue_on = static_cast<uint8_t>(kvtest::running::BACKGROUND + 1);
    EXPECT_EQ(kv::config().colours.background_colour, blue_on) << "in force whatever was answered";
    EXPECT_EQ(caller.colours.background_colour, blue_on);
    // Has to stop the test on a mismatch, since the record is read from this file next.
    ASSERT_EQ(config_file_exists(), c.written);
    if (c.written) {
      const kv::ConfigRecord saved = saved_config();
      EXPECT_EQ(saved.colours.background_colour, blue_on);
      EXPECT_EQ(greeting_of(saved), c.edit_text ? "Please Enter Your Selection!" : "Please Enter Your Selection");
    }
  }
}

TEST_F(ProgramConfigurationTest, TheQuestionStandsOneRowBelowTheField) {
  keys({key::DOWN, key::DOWN});  // Menu Greeting, row 7
  type("x");
  // No answer is queued, so the question is still open when the run ends. The field is on row 7,
  // the top of the box on 8 and its title on 9.
  keys({key::ESC});
  watch_for("Save?");
  EXPECT_EQ(configuration(), STILL_WAITING);
  EXPECT_EQ(seen_row, 9) << "the box's top row is 8, its title inside it";
}

TEST_F(ProgramConfigurationTest, TheChangedFlagWritesEvenWhenNothingDiffers) {
  // Stands for an earlier visit whose change was not written. Esc alone then writes the caller's
  // record, with no question and no edit on this visit.
  changed = true;
  kv::set_text(caller.menu_title_2, "From An Earlier Visit");
  keys({key::ESC});
  EXPECT_EQ(configuration(), kv::KEY_ESC);
  EXPECT_EQ(kv::text_of(saved_config().menu_title_2), "From An Earlier Visit");
}

TEST_F(ProgramConfigurationTest, WithoutTheWriteFlagNothingIsWritten) {
  keys({key::DOWN, key::DOWN});
  type("x");
  keys({key::F10});
  // Without the write flag F10 still hands the edit to the caller and sets the changed flag, so a
  // later call can do the writing.
  EXPECT_EQ(configuration(false), kv::KEY_F10);
  EXPECT_FALSE(config_file_exists());
  EXPECT_EQ(greeting_of(caller), "Please Enter Your Selectionx");
  EXPECT_TRUE(changed);
}

TEST_F(ProgramConfigurationTest, SwitchingTheIntegrityCheckOnAsksForStatistics) {
  // Right goes from Off through Levels 1, 2 and 3 and back to Off, stored in the low four bits as
  // 0, 3, 7 and F; the upper bits are kept. Statistics are asked for only when the whole word was
  // 0 before. The third case passes through Off on its way, and that does not count as switching
  // on.
  const struct {
    uint16_t before;
    int steps;  // Right on the Virus Detection field
    uint16_t after;
    bool requested;
  } cases[] = {
      {0x0000, 2, 0x0007, true},  // Off to Level 2
      {0x0003, 2, 0x000F, false},  // Level 1 to Level 3: it was on already
      {0x0007, 3, 0x0003, false},  // Level 2 round to Level 1
      {0x00F0, 1, 0x00F3, false},  // upper bits set: the word was not 0
      {0x000F, 1, 0x0000, false},  // switched off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // The request is part of the setup state and would carry over from the first case into those
    // that expect none.
    kv::reset_setup_state();
    caller.detection_flags = c.before;
    down(5);
    repeat(key::RIGHT, c.steps);
    keys({key::F10});
    EXPECT_EQ(configuration(), kv::KEY_F10);
    EXPECT_EQ(saved_config().detection_flags, c.after);
    EXPECT_EQ(kv::statistics_requested(), c.requested);
  }
}

TEST_F(ProgramConfigurationTest, SwitchingTheErrorBeepOnIsHeardAtOnce) {
  // Cleared in both records, so the beep is off in the settings in force as well and the edit is
  // the only thing that can make it sound.
  caller.display_flags &= static_cast<uint16_t>(~kv::DISPLAY_ERROR_BEEP);
  kv::config().display_flags = caller.display_flags;
  down(6);
  keys({key::RIGHT});
  int heard = -1;
  when_keys_taken([&] { heard = beeps(); });
  EXPECT_EQ(configuration(), STILL_WAITING);
  EXPECT_EQ(heard, 1) << "the beep on, though the settings in force have it off";
}

TEST_F(ProgramConfigurationTest, SwitchingTheErrorBeepOffIsSilent) {
  // The beep starts as On, so one Right switches it off.
  down(6);
  keys({key::RIGHT});
  int heard = -1;
  when_keys_taken([&] { heard = beeps(); });
  EXPECT_EQ(configuration(), STILL_WAITING);
  EXPECT_EQ(heard, 0);
}

TEST_F(ProgramConfigurationTest, TheChoicesWriteTheirBitsAndBytes) {
  caller.blanking_time = 0;
  caller.auto_log_off_time = 0;
  // Seven fields down is the blanking time on row 13. Each Down below goes on from the field just
  // changed, so the order of the key lines matters.
  down(7);
  repeat(key::LEFT, 2);  // blanking: Off back to 45, then 30 minutes
  keys({key::DOWN, key::RIGHT});  // log-off: 1 minute
  keys({key::DOWN, key::RIGHT});  // logo off
  keys({key::DOWN, key::RIGHT});  // user names: validated and shown
  // The rule starts at Not Required; one Right is validated and shown, three are shown only.
  keys({key::DOWN, key::RIGHT, key::RIGHT, key::RIGHT});  // project IDs: shown only
  keys({key::F10});
  EXPECT_EQ(configuration(), kv::KEY_F10);
  const kv::ConfigRecord r = saved_config();
  // The byte is not the time in minutes: the choice of 30 minutes is stored as 18.
  EXPECT_EQ(r.blanking_time, 18);
  EXPECT_EQ(r.auto_log_off_time, 1);
  EXPECT_EQ(r.display_flags & kv::DISPLAY_LOGO, 0);
  // Both rules share one word, 0x00B6 here, so setting the second must leave the bits of the first
  // alone.
  EXPECT_EQ(r.log_on_flags, 0x0092 | 0x0024);
}

TEST_F(ProgramConfigurationTest, ADamagedRecordIsShownClampedAndKeptUntilChanged) {
  // Each of these values is outside what its field can offer. The screen shows the last choice for
  // the two times, and Off or Not Required for the others.
  caller.blanking_time = 25;
  caller.auto_log_off_time = 200;
  caller.detection_flags = 0x0025;  // nibble 5: no level
  caller.log_on_flags = 0x0002;     // required, neither shown nor validated
  std::vector<std::string> rows;
  when_keys_taken([&] { rows = screen(); });
  keys({key::DOWN, key::DOWN});
  type("!");
  keys({key::F10});
  std::vector<std::string> shown;
  // The copy of the present hook is taken before the new one replaces it. Calling on_idle from
  // inside instead would call this lambda again without end. The screen is kept from the first
  // poll, before the edit is typed.
  on_idle = [&, look = on_idle](kv::InputEvent& e) {
    if (shown.empty()) shown = screen();
    look(e);
  };
  EXPECT_EQ(configuration(), kv::KEY_F10);
  EXPECT_EQ(shown[11].substr(65, 9), "[Off    ]");
  EXPECT_EQ(shown[13].substr(69, 5), "[ 45]");
  EXPECT_EQ(shown[14].substr(69, 5), "[ 45]");
  EXPECT_EQ(shown[17].substr(47, 14), "[Not Required ");
  // Only the greeting was edited, so the other fields go to the file with their raw values and not
  // with those shown.
  const kv::ConfigRecord r = saved_config();
  EXPECT_EQ(r.blanking_time, 25);
  EXPECT_EQ(r.auto_log_off_time, 200);
  EXPECT_EQ(r.detection_flags, 0x0025);
  EXPECT_EQ(r.log_on_flags, 0x0002);
}

TEST_F(ProgramConfigurationTest, ATitleWithoutItsTerminatorIsNoChangeOfItsOwn) {
  // Filled to its last byte, so the text has no end of its own inside the array.
  caller.menu_title_1.fill('T');  // 61 letters, no NUL
  // The same in both records, so any difference the screen found would be of its own making.
  kv::config() = caller;
  keys({key::ESC});
  watch_for("Save?");
  EXPECT_EQ(configuration(), kv::KEY_ESC);
  // Negative because the question never appeared: the missing end is not taken for an edit.
  EXPECT_LT(seen_row, 0);

  // The second visit changes the project ID rule. That save writes the title as 60 letters, the
  // 61st byte being given up for the terminator.
  keys({key::END, key::LEFT, key::F10});  // another change: the title is saved terminated
  EXPECT_EQ(configuration(), kv::KEY_F10);
  EXPECT_EQ(kv::text_of(saved_config().menu_title_1), std::string(60, 'T'));
}

TEST_F(ProgramConfigurationTest, HomeAndEndMoveToTheEndsAndBeepThere) {
  const int first_row = 5, last_row = 18;
  // Home or End beeps only when the highlight is already at that end: the first End moves in
  // silence and the second is heard.
  const struct {
    std::vector<uint16_t> keys;
    int highlighted_row;
    int beeps;
  } cases[] = {
      {{key::HOME}, first_row, 1},
      {{key::END}, last_row, 0},
      {{key::END, key::END}, last_row, 1},
      {{key::END, key::HOME}, first_row, 0},
  };
  for (const auto& c : cases) {
    // The count of beeps runs on through all the cases, so each one is measured from where it
    // began.
    const int before = beeps();
    for (uint16_t k : c.keys) keys({k});
    int row = -1, heard = -1;
    when_keys_taken([&] {
      heard = beeps() - before;
      for (int r = first_row; r <= last_row; ++r) {
        // The first column of the field differs by row: 22 for the titles, 29 for the greeting, 35
        // for rows 8 and 9, 66 for the virus detection, 70 for rows 12 to 15 and 48 for the log-on
        // rules. Rows 10 and 16 hold no field and do not match.
        const int column = r <= 9 ? (r == 7 ? 29 : r <= 6 ? 22 : 35) : r >= 17 ? 48 : r == 11 ? 66 : 70;
        if (highlighted_at(column, r)) row = r;
      }
    });
    EXPECT_EQ(configuration(), STILL_WAITING);
    EXPECT_EQ(row, c.highlighted_row);
    EXPECT_EQ(heard, c.beeps);
  }
}

TEST_F(ProgramConfigurationTest, F1ShowsItsHelpPageAndComesBack) {
  write_help_file({36, 47});
  keys({key::DOWN, key::F1, key::ESC});
  bool help_seen = false;
  std::string legend;
  // One hook does both jobs, as a second one would take its place. The legend is read once, when
  // no key is ready or pending anywhere, which is after Esc has closed the help page.
  on_idle = [&](kv::InputEvent& e) {
    if (row_showing("PAGE 36") >= 0) help_seen = true;
    if (e.ready == 0 && console->pending() == 0 && machine->keys_waiting() == 0 && legend.empty())
      legend = row_text(LEGEND_ROW);
  };
  EXPECT_EQ(configuration(), STILL_WAITING);
  EXPECT_TRUE(help_seen);
  EXPECT_NE(legend.find("F2 Colors & Display"), std::string::npos) << legend;
  EXPECT_TRUE(highlighted_at(22, 6)) << "the highlight is back on Menu Title 2";
}

TEST_F(ProgramConfigurationTest, AFailedWriteIsShownAndTheNextLeavingTriesAgain) {
  kv::ConfigRecord on_disk;
  kv::default_config(on_disk);
  // The file has to be there before it can be made read-only; the default record serves, as only
  // the refusal matters here.
  ASSERT_EQ(kv::write_config("MENU.CNF", on_disk, 0), kv::CONFIG_OK);
  ASSERT_EQ(::chmod((drive_c / "MENU.CNF").c_str(), 0444), 0);
  keys({key::DOWN, key::DOWN});
  type("!");
  // Enter closes the error message. The screen then ends with KEY_ESC although F10 was pressed.
  keys({key::F10, key::ENTER});
  watch_for("Unable To Write To The File!");
  EXPECT_EQ(configuration(), kv::KEY_ESC) << "KVSETUP does not end with the settings unsaved";
  EXPECT_GE(seen_row, 0);
  // The flag stays set after the failed write, and it is what makes the next visit save.
  EXPECT_TRUE(changed);
  EXPECT_EQ(greeting_of(kv::config()), "Please Enter Your Selection!") << "in force meanwhile";

  ASSERT_EQ(::chmod((drive_c / "MENU.CNF").c_str(), 0644), 0);
  // Nothing is edited this time: Esc alone writes the greeting left from the visit before, without
  // asking.
  keys({key::ESC});
  EXPECT_EQ(configuration(), kv::KEY_ESC);
  EXPECT_EQ(greeting_of(saved_config()), "Please Enter Your Selection!");
}

// The screen on a drive C: of its own that a test can fill: a tiny
// filesystem mounted over the drive's folder (which takes root; the tests
// are skipped without it).
class FullDiskConfigurationTest : public ProgramConfigurationTest {
 protected:
  // The mount comes before the rest of the set-up, so what that puts on the drive lands on the
  // small filesystem and is not hidden beneath it.
  void SetUp() override {
    mounted_ = ::mount("tmpfs", drive_c.path().c_str(), "tmpfs", 0, "size=64k") == 0;
    // Leaves SetUp here and skips the test body. TearDown still runs, which is why it looks at
    // mounted_ before unmounting.
    if (!mounted_) GTEST_SKIP() << "no filesystem of our own to fill (mounting takes root)";
    ProgramConfigurationTest::SetUp();
  }
  void TearDown() override {
    ProgramConfigurationTest::TearDown();
    // Last, once the base class is done with the drive. MNT_DETACH takes the mount away even if
    // something on it is still open.
    if (mounted_) ::umount2(drive_c.path().c_str(), MNT_DETACH);
  }
  // Fills the drive until the host refuses another byte.
  void fill_disk() {
    const int fd = ::open((drive_c / "FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Blocks of 512 bytes fill most of the space quickly. The single bytes that follow use up what
    // is too small for a block.
    const std::string block(512, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }

 private:
  bool mounted_ = false;
};

// Which message a failed save shows on a full disk: a MENU.CNF that is
// there and may only be read is refused, whatever room the disk has; only
// one that cannot be made for want of room is short of space.
TEST_F(FullDiskConfigurationTest, AReadOnlyFileIsRefusedAndOnlyAMissingOneIsShortOfSpace) {
  struct Case {
    const char* name;
    bool file_there;
    std::string shown;
    std::string never_shown;
  };
  const Case cases[] = {
      {"a read-only MENU.CNF", true, "Unable To Write To The File!", "Insufficient Disk Space."},
      {"no MENU.CNF", false, "Insufficient Disk Space.", "Unable To Write To The File!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink((drive_c / "MENU.CNF").c_str());
    ::unlink((drive_c / "FILLER").c_str());
    // Written before the disk is filled, as it needs room itself. A FILLER from the case before is
    // already gone by then.
    if (c.file_there) {
      kv::ConfigRecord on_disk;
      kv::default_config(on_disk);
      ASSERT_EQ(kv::write_config("MENU.CNF", on_disk, 0), kv::CONFIG_OK);
      ASSERT_EQ(::chmod((drive_c / "MENU.CNF").c_str(), 0444), 0);
    }
    // Filled before the keys are played, so the save behind F10 finds no room in either case.
    fill_disk();
    changed = false;
    keys({key::DOWN, key::DOWN});
    type("!");
    keys({key::F10, key::ENTER});
    bool shown = false, wrong = false;
    // Both messages are looked for at each poll, so the wrong one is noticed even if it shows only
    // for a moment beside or before the right one.
    on_idle = [&](kv::InputEvent&) {
      shown = shown || row_showing(c.shown) >= 0;
      wrong = wrong || row_showing(c.never_shown) >= 0;
    };
    // Either failure keeps F10 from ending the program, whichever message was shown.
    EXPECT_EQ(configuration(), kv::KEY_ESC);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(wrong);
  }
}

}  // namespace
