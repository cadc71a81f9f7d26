// The log-on: user names and project IDs against KV_VALID.LST with their
// passwords, the three tries and the events they leave, the error line and
// the key that starts the next try, and the logo and log-on screen around
// it.

#include "shell/log_on.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/components.h"
#include "shell/idle_timers.h"
#include "shell/screen_blanking.h"
#include "log_on_screen_fixture.h"
#include "support/screen_assert.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "usagelog/event_record.h"

namespace {

using kvtest::KEY_WORD_ENTER;
using kvtest::KEY_WORD_ESC;
using kvtest::STILL_WAITING;

// The full set of log-on switches for a user name that is checked and recorded. Tests that need
// one behaviour gone take out a single flag with & ~, so the difference they see comes from that
// flag alone.
constexpr uint16_t TRACKED_USER_LOG_ON = kv::LOG_ON_USER_NAME | kv::LOG_ON_VALIDATE_USERS |
                                         kv::LOG_ON_SHOW_USER | kv::LOG_ON_USAGE_TRACKING |
                                         kv::LOG_ON_LOG_TIMES;

// Each test queues its whole script first and only then calls log_on(), because the call does not
// return between keys. A test that must look at the screen during the wait does so through
// on_idle.
class LogOnTest : public kvtest::LogOnScreenTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: it resets the shared state and makes C:\DATA, so flags
    // set before it would be lost and the list would have no directory to go to.
    LogOnScreenTest::SetUp();
    kv::config().log_on_flags = TRACKED_USER_LOG_ON;
    // Smith has no password, so the name alone completes a log-on. Jones goes on to the password
    // entry.
    write_list(kv::VALID_USERS, {{"Smith", ""}, {"Jones", "Secret"}});
  }
  int log_on() {
    // A script that is too short ends in STILL_WAITING, which differs from the 0 and 1 of a
    // finished log-on, so a test can expect an unfinished wait.
    return run([this] { return kv::log_on(user); });
  }
  std::string user_name() const { return kv::text_of(user.user_name); }
  std::string project_id() const { return kv::text_of(user.project_id); }
  // Event codes in file order. A log that was never written gives an empty list, because
  // events_of() treats a failed read as no events.
  std::vector<uint16_t> codes_of(const std::string& log) const {
    std::vector<uint16_t> codes;
    for (const kv::EventRecord& r : events_of(log)) codes.push_back(r.event_code);
    return codes;
  }

  kv::UserRecord user{};
};

struct NameCase {
  const char* typed;
  const char* note;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// NameCase. Failures then show the note instead of the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.note; }

class AcceptedNames : public LogOnTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AcceptedNames, AListedNameIsTakenAsTyped) {
  type_line(GetParam().typed);
  EXPECT_EQ(log_on(), 1);
  // The comparison with the list ignores case, but the user record keeps the typed spelling:
  // "sMiTh" matches the listed "Smith" and stays "sMiTh".
  EXPECT_EQ(user_name(), GetParam().typed);
  EXPECT_TRUE(events_of("EXCPTION.LOG").empty());
}

INSTANTIATE_TEST_SUITE_P(Names, AcceptedNames,
                         ::testing::Values(NameCase{"Smith", "as listed"},
                                           NameCase{"SMITH", "capitals"},
                                           NameCase{"smith", "small letters"},
                                           NameCase{"sMiTh", "mixed case"}));

TEST_F(LogOnTest, ALogOnIsRecordedInTheLogOnLog) {
  type_line("smith");
  ASSERT_EQ(log_on(), 1);
  const std::vector<kv::EventRecord> events = events_of("LOGINOUT.LOG");
  // ASSERT rather than EXPECT, since the lines below index the first record and would read past an
  // empty vector.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event_code, kv::EVENT_USER_LOG_ON);
  EXPECT_EQ(kv::text_of(events[0].user_name), "smith");
}

TEST_F(LogOnTest, WithoutLogOnTimesNothingIsRecorded) {
  kv::config().log_on_flags = TRACKED_USER_LOG_ON & ~kv::LOG_ON_LOG_TIMES;
  type_line("smith");
  ASSERT_EQ(log_on(), 1);
  EXPECT_TRUE(events_of("LOGINOUT.LOG").empty());
}

TEST_F(LogOnTest, APasswordTypedWithCapsLockOnIsAccepted) {
  type_line("jones");
  // "Secret" with the case of every letter swapped, as the keyboard gives it when Shift is used as
  // usual while Caps Lock is on.
  type_line("sECRET");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "jones");
}

TEST_F(LogOnTest, ThePasswordBoxShowsItsOwnTitleAndAMaskedField) {
  type_line("jones");
  type("Sec");
  std::string title;
  std::string field;
  on_idle = [&](kv::InputEvent&) {
    // Nothing pending means the console has handed over the whole script. The check for an empty
    // title keeps the first such picture only.
    if (console->pending() == 0 && title.empty()) {
      title = row_text(11);
      field = row_text(13, 32, 16);
    }
  };
  // No Enter follows "Sec", so the password entry keeps waiting until the fixture gives up after
  // more than 3000 idle polls in a row without a key.
  EXPECT_EQ(log_on(), STILL_WAITING);
  EXPECT_NE(title.find("Enter User Name Password"), std::string::npos) << title;
  EXPECT_EQ(field.find("Sec"), std::string::npos) << field;
}

TEST_F(LogOnTest, ThreeWrongPasswordsGoBackToTheUserName) {
  type_line("jones");
  for (int i = 0; i < 3; ++i) {
    type_line("wrong");
    keys({KEY_WORD_ESC});  // puts the error line away
  }
  // No key is needed between the third error line and this name: the log-on is already back at the
  // user name, with a fresh set of tries.
  type_line("smith");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "smith");
  // Three wrong passwords leave one event, not one for each try, and the good log-on that follows
  // does not remove it.
  EXPECT_EQ(codes_of("EXCPTION.LOG"), std::vector<uint16_t>{kv::EVENT_INVALID_USER_PASSWORD});
}

// The user name is asked again in the box that is up, not in a new one.
class LeftPassword : public LogOnTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeftPassword, GoesBackToTheUserNameWithoutANewBox) {
  type_line("jones");
  // The parameter is a plain character pointer, so it is made a string to compare the text and not
  // the address. Any value other than "Esc" takes the branch with three wrong tries.
  if (std::string(GetParam()) == "Esc") {
    keys({KEY_WORD_ESC});
  } else {
    for (int i = 0; i < 3; ++i) {
      type_line("wrong");
      keys({KEY_WORD_ESC});  // puts the error line away
    }
  }
  type("smi");
  std::string title;
  on_idle = [&](kv::InputEvent&) {
    if (console->pending() == 0 && title.empty()) title = row_text(11);
  };
  type_line("th");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "smith");
  // The title row still has the password wording while a user name is being entered, which shows
  // that the box was kept. A new box would have brought the title for the user name.
  EXPECT_NE(title.find("Enter User Name Password"), std::string::npos) << title;
}

INSTANTIATE_TEST_SUITE_P(Ways, LeftPassword, ::testing::Values("Esc", "three wrong tries"));

TEST_F(LogOnTest, ThreeUnknownNamesDenyTheUserAndAreRecorded) {
  for (int i = 0; i < 3; ++i) {
    type_line("Brown");
    keys({KEY_WORD_ESC});
  }
  EXPECT_EQ(log_on(), 0);
  // The refusal overwrites the typed name, so "Brown" is neither in the user record nor in the
  // event.
  EXPECT_EQ(user_name(), "DENIED");
  const std::vector<kv::EventRecord> events = events_of("EXCPTION.LOG");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event_code, kv::EVENT_INVALID_USER);
  EXPECT_EQ(kv::text_of(events[0].user_name), "DENIED");
}

TEST_F(LogOnTest, WithoutUsageTrackingFailuresAreNotRecorded) {
  kv::config().log_on_flags = TRACKED_USER_LOG_ON & ~kv::LOG_ON_USAGE_TRACKING;
  for (int i = 0; i < 3; ++i) {
    type_line("Brown");
    keys({KEY_WORD_ESC});
  }
  EXPECT_EQ(log_on(), 0);
  // Without tracking the name stays empty: "DENIED" is put in only when usage tracking is on.
  EXPECT_EQ(user_name(), "");
  EXPECT_TRUE(events_of("EXCPTION.LOG").empty());
}

TEST_F(LogOnTest, EmptyEntriesCountAsTries) {
  // Three Enters give three beeps, so none of them is used up in putting an error line away.
  keys({KEY_WORD_ENTER, KEY_WORD_ENTER, KEY_WORD_ENTER});
  EXPECT_EQ(log_on(), 0);
  EXPECT_EQ(beeps(), 3);
}

TEST_F(LogOnTest, EscLeavesTheLogOn) {
  type("smi");
  keys({KEY_WORD_ESC});
  EXPECT_EQ(log_on(), 0);
  // Giving up is not a failed try, so even with tracking on no event is written.
  EXPECT_TRUE(events_of("EXCPTION.LOG").empty());
}

TEST_F(LogOnTest, TheErrorLineNamesTheItemAndALetterTypedThereStartsTheNextTry) {
  type_line("Brown");
  std::string error_line;
  on_idle = [&](kv::InputEvent&) {
    // The line has to be caught while the log-on runs, since the next try blanks it. Only the
    // first sighting is kept.
    if (error_line.empty() && row_text(15).find("Invalid") != std::string::npos) error_line = row_text(15);
  };
  // This letter both ends the error line and becomes the first letter of the new entry: "s" and
  // then "mith" give "smith". If it were swallowed, "mith" would be refused.
  type("s");  // at the error line
  type_line("mith");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "smith");
  EXPECT_NE(error_line.find("Invalid User Name - Try Again"), std::string::npos) << error_line;
  EXPECT_EQ(row_text(15, 2, 75), std::string(75, ' ')) << "the error line is blanked again";
}

TEST_F(LogOnTest, ADamagedValidNamesListRefusesEveryName) {
  // A file that exists but whose header is not the system's.
  drive_c.write("DATA/KV_VALID.LST", std::string(400, 'x'));
  for (int i = 0; i < 3; ++i) {
    type_line("smith");
    keys({KEY_WORD_ESC});
  }
  // "smith" was on the list that the set-up wrote, so the refusal comes from the damage alone. A
  // damaged list lets nobody in, while a missing one, in the next test, lets everybody in.
  EXPECT_EQ(log_on(), 0);
  EXPECT_EQ(user_name(), "DENIED");
}

TEST_F(LogOnTest, AMissingValidNamesListTakesAnyNameWithoutPassword) {
  drive_c.write("DATA/KV_VALID.LST", "");
  // Deletes the file itself, because an empty file would be a different case from no file at all.
  std::remove((drive_c / "DATA/KV_VALID.LST").c_str());
  type_line("Anybody");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "Anybody");
}

TEST_F(LogOnTest, AnUncheckedNameUsesTheMenuOfTheProgramDirectory) {
  kv::config().log_on_flags = kv::LOG_ON_USER_NAME;
  type_line("Stranger");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "Stranger");
  // The set-up gave the bare name "MENU.CNF". A name that is not checked against the list gets the
  // program directory put in front of both menu files.
  EXPECT_EQ(kv::frame_state().paths[kv::PATH_CONFIG_FILE], "C:\\KV\\MENU.CNF");
  EXPECT_EQ(kv::frame_state().paths[kv::PATH_MENU_FILE], "C:\\KV\\MENU.DAT");
}

TEST_F(LogOnTest, ACheckedNameKeepsTheMenuFiles) {
  type_line("smith");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(kv::frame_state().paths[kv::PATH_MENU_FILE], "MENU.DAT");
}

TEST_F(LogOnTest, ANameWithCharactersBatchLinesCannotTakeIsRefusedCheckedOrNot) {
  kv::config().log_on_flags = kv::LOG_ON_USER_NAME;
  type_line("a|b");
  keys({KEY_WORD_ESC});
  type_line("a>b");
  keys({KEY_WORD_ESC});
  type_line("ok");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "ok");
  // One beep for each refused name. The characters can be typed and are refused only when the
  // entry is finished, unlike the blank in the next test, which never gets into the field.
  EXPECT_EQ(beeps(), 2);
}

TEST_F(LogOnTest, ABlankCannotBeTypedIntoAName) {
  kv::config().log_on_flags = kv::LOG_ON_USER_NAME;
  type_line("a b");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "ab");
}

TEST_F(LogOnTest, ALetterThatIsNoNameCharacterDoesNotStartTheNextTry) {
  kv::config().log_on_flags = kv::LOG_ON_USER_NAME;
  type_line("a|b");
  type("|");  // at the error line
  // Had the bar been carried into this entry, the name would be "|ok" and would be refused like
  // the first one.
  type_line("ok");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "ok");
}

class ProjectLogOnTest : public LogOnTest {
 protected:
  void SetUp() override {
    // This call sets the flags for a user name only, so the project flags have to be set after it.
    LogOnTest::SetUp();
    kv::config().log_on_flags = TRACKED_USER_LOG_ON | kv::LOG_ON_PROJECT_ID | kv::LOG_ON_VALIDATE_PROJECTS |
                                kv::LOG_ON_SHOW_PROJECT;
    // Writing the projects has to leave the users in place: the tests below still log on as Smith,
    // and as Jones with a password.
    write_list(kv::VALID_PROJECTS, {{"Alpha", ""}, {"Beta", "Key"}});
  }
};

TEST_F(ProjectLogOnTest, UserAndProjectAreTaken) {
  type_line("smith");
  type_line("beta");
  // Beta has a password and Alpha has none, so a script needs this third line only for Beta.
  type_line("Key");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "smith");
  EXPECT_EQ(project_id(), "beta");
  const std::vector<kv::EventRecord> events = events_of("LOGINOUT.LOG");
  ASSERT_EQ(events.size(), 1u);
  // User and project share one log-on event, written once both have been accepted.
  EXPECT_EQ(kv::text_of(events[0].project_id), "beta");
}

TEST_F(ProjectLogOnTest, EscAtTheProjectStartsAgainAtTheUserName) {
  type_line("smith");
  keys({KEY_WORD_ESC});
  // The first user name is dropped, so Jones has to give a name and password in full before a
  // project is asked for again.
  type_line("jones");
  type_line("Secret");
  type_line("alpha");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(user_name(), "jones");
  EXPECT_EQ(project_id(), "alpha");
}

TEST_F(ProjectLogOnTest, ThreeUnknownProjectsDenyTheProject) {
  type_line("smith");
  for (int i = 0; i < 3; ++i) {
    type_line("Gamma");
    keys({KEY_WORD_ESC});
  }
  // Unlike three unknown user names, three unknown projects do not end the log-on. Without this
  // key the call would still be waiting at the user name.
  keys({KEY_WORD_ESC});  // the user name again: give up
  EXPECT_EQ(log_on(), 0);
  const std::vector<kv::EventRecord> events = events_of("EXCPTION.LOG");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event_code, kv::EVENT_INVALID_PROJECT);
  EXPECT_EQ(kv::text_of(events[0].project_id), "DENIED");
}

TEST_F(ProjectLogOnTest, ThreeWrongProjectPasswordsGoBackToTheProject) {
  type_line("smith");
  type_line("beta");
  for (int i = 0; i < 3; ++i) {
    type_line("nope");
    keys({KEY_WORD_ESC});
  }
  // The user name is not asked again here: wrong project passwords go back one step, to the
  // project.
  type_line("alpha");
  EXPECT_EQ(log_on(), 1);
  EXPECT_EQ(project_id(), "alpha");
  EXPECT_EQ(codes_of("EXCPTION.LOG"), std::vector<uint16_t>{kv::EVENT_INVALID_PROJECT_PASSWORD});
}

TEST_F(ProjectLogOnTest, AProjectIdTypedUnseenIsMasked) {
  // Only the display of the ID is switched off. The project is still asked for and checked.
  kv::config().log_on_flags &= static_cast<uint16_t>(~kv::LOG_ON_SHOW_PROJECT);
  type_line("smith");
  type("alp");
  std::string field;
  on_idle = [&](kv::InputEvent&) {
    if (console->pending() == 0 && field.empty()) field = row_text(13, 35, 10);
  };
  EXPECT_EQ(log_on(), STILL_WAITING);
  EXPECT_EQ(field.find("alp"), std::string::npos) << field;
  // Breaking off the wait leaves the box on the screen, so the title can be read after the call.
  EXPECT_NE(row_text(11).find("Enter Project Id"), std::string::npos);
}

TEST(FindValidName, LooksUpUsedEntriesInTableOrder) {
  kv::ValidNameList list;
  // Entries 0 to 2 and 4 to 6 stay unused, so the search has to pass over gaps. Both used entries
  // match "smith" without regard to case, and the lower one, 3, wins.
  kv::set_entry(list.table.entries[3], "Smith", "");
  kv::set_entry(list.table.entries[7], "SMITH", "x");
  list.count = 2;
  // Starts at a value the search does not give, so that a call that left it untouched would be
  // noticed.
  int index = 99;
  // The result is 0 for a name that may be used and 1 for one that may not. The index is -1 when
  // no entry belongs to the name.
  EXPECT_EQ(kv::find_valid_name("smith", list, index), 0);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(kv::find_valid_name("smit", list, index), 1);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(kv::find_valid_name("", list, index), 1);
  kv::ValidNameList empty;
  // A list without entries accepts any name but an empty one. The index of -1 then goes with a
  // result of 0, so a caller must not index the table on the result alone.
  EXPECT_EQ(kv::find_valid_name("anyone", empty, index), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(kv::find_valid_name("", empty, index), 1);
  // The damage mark outweighs the missing entries and turns acceptance into refusal.
  empty.damaged = true;
  EXPECT_EQ(kv::find_valid_name("anyone", empty, index), 1);
}

TEST(LogOnNames, KeepToTheNameCharacters) {
  EXPECT_TRUE(kv::is_log_on_name("J.DOE"));
  EXPECT_TRUE(kv::is_log_on_name("ann_1-2"));
  // Blanks, redirection and pipe signs, path and wildcard characters and separators, each in the
  // middle of an otherwise good name.
  for (const char* bad : {"a b", "a|b", "a<b", "a>b", "a\\b", "a:b", "a*b", "a?b", "a;b", "a=b", "a+b"})
    EXPECT_FALSE(kv::is_log_on_name(bad)) << bad;
}

// ---- The logo and log-on screen ---------------------------------------------------

class LogoScreenTest : public LogOnTest {
 protected:
  int show() {
    return run([this] { return kv::show_logo_and_log_on(user); });
  }
};

TEST_F(LogoScreenTest, TheAutomaticLogOffIsOffWhileTheScreenRuns) {
  kv::config().log_on_flags |= kv::LOG_ON_LOGGED_ON;
  kv::config().idle_timers_active = kv::IDLE_TIMERS_ON;
  // Both start with all bits set, so the checks for 0 fail if the idle hook never ran.
  uint16_t flags_during = 0xFFFF;
  uint16_t timers_during = 0xFFFF;
  on_idle = [&](kv::InputEvent&) {
    flags_during = kv::config().log_on_flags;
    timers_during = kv::config().idle_timers_active;
  };
  type_line("smith");
  EXPECT_EQ(show(), 1);
  EXPECT_EQ(flags_during & kv::LOG_ON_LOGGED_ON, 0);
  EXPECT_EQ(timers_during, 0);
  // Both settings were on before the call and have to be back afterwards, or the automatic log-off
  // would stay off for the rest of the session.
  EXPECT_NE(kv::config().log_on_flags & kv::LOG_ON_LOGGED_ON, 0);
  EXPECT_EQ(kv::config().idle_timers_active, kv::IDLE_TIMERS_ON);
}

TEST_F(LogoScreenTest, TheFirstLogOnOfABatchLoopSetsTheDValue) {
  type_line("smith");
  EXPECT_EQ(show(), 1);
  EXPECT_EQ(kv::frame_state().d_value, 4);
  // A value that is already there survives a second log-on, so 4 is filled in only the first time.
  kv::frame_state().d_value = 7;
  type_line("smith");
  EXPECT_EQ(show(), 1);
  EXPECT_EQ(kv::frame_state().d_value, 7);
}

TEST_F(LogoScreenTest, ALogOnThatFailsShowsTheLogoAgain) {
  kv::config().display_flags |= kv::DISPLAY_LOGO;
  int shown = 0, restored = 0;
  kv::logo_hooks().show_logo = [&](uint8_t, uint8_t, std::string& name, int& state, int& second, std::string_view) {
    ++shown;
    name = "LOGO.TXT";
    state = -1;
    second = -3;
  };
  kv::logo_hooks().restore_text_display = [&](int, int) { ++restored; };
  // The script runs twice through the loop: a key ends the logo, Esc leaves the log-on, the logo
  // returns, another key ends it, and the name then succeeds. That makes two logos and two returns
  // to text.
  keys({'x'});  // over the logo
  keys({KEY_WORD_ESC});
  keys({'x'});
  type_line("smith");
  EXPECT_EQ(show(), 1);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(restored, 2);
  EXPECT_EQ(user_name(), "smith");
}

TEST_F(LogoScreenTest, WithoutALogoFileTheLogOnGoesOnAtOnce) {
  kv::config().display_flags |= kv::DISPLAY_LOGO;
  kv::logo_hooks().show_logo = [&](uint8_t, uint8_t, std::string&, int& state, int& second, std::string_view) {
    // With this state no key is awaited over a logo. Otherwise the "s" of "smith" would be used up
    // there and "mith" refused.
    state = -2;
    second = -3;
  };
  type_line("smith");
  EXPECT_EQ(show(), 1);
}

TEST_F(LogoScreenTest, WithNeitherLogoNorLogOnNothingIsAsked) {
  kv::config().log_on_flags = 0;
  // No keys are scripted, so any question would give STILL_WAITING. The user still counts as
  // logged on afterwards.
  EXPECT_EQ(show(), 1);
  EXPECT_NE(kv::config().log_on_flags & kv::LOG_ON_LOGGED_ON, 0);
}

TEST_F(LogoScreenTest, TheLogOnBoxIsDrawnInTheMiddleOfTheScreen) {
  type("smi");
  EXPECT_EQ(show(), STILL_WAITING);
  // "Enter User Name" is shorter than 26, so the box is 26 + 6 wide from
  // column 36 - 13.
  auto line = [](const char* left, const char* fill, const char* right) {
    // The box characters take several bytes each, so the parts are strings and not single chars.
    // One corner, 31 fillers and one corner make 33 cells, columns 23 to 55.
    std::string s = left;
    for (int i = 0; i < 31; ++i) s += fill;
    return s + right;
  };
  EXPECT_TRUE(kvtest::text_at(*machine, 23, 10, line("╔", "═", "╗")));
  EXPECT_TRUE(kvtest::text_at(*machine, 23, 12, line("╟", "─", "╢")));
  EXPECT_TRUE(kvtest::text_at(*machine, 23, 14, line("╚", "═", "╝")));
  // Centred in the box: 15 letters from column 32 have their middle at column 39, halfway between
  // 23 and 55.
  EXPECT_TRUE(kvtest::text_at(*machine, 32, 11, "Enter User Name"));
  // An attribute is the text colour plus 16 times the background: 14 + 16 * 1 = 30 for the title,
  // and 10 + 16 * 4 = 74 for the entry bar.
  EXPECT_TRUE(kvtest::attribute_at(*machine, 32, 11, kvtest::log_on_colour::TITLE + 16 * kvtest::log_on_colour::BACKGROUND));
  EXPECT_TRUE(kvtest::text_at(*machine, 35, 13, "smi"));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 35, 13, 10,
                                     kvtest::log_on_colour::BAR_TEXT + 16 * kvtest::log_on_colour::BAR));
}

TEST_F(LogoScreenTest, WhereTheBarHasTheBackgroundsColourTheEntryIsInTheSelectionColour) {
  // A bar in the background's colour would not stand out, so the entry changes to 7 + 16 * 1 = 23
  // instead of using the bar's text colour.
  kv::config().colours.bar_colour = kvtest::log_on_colour::BACKGROUND;
  type("smi");
  EXPECT_EQ(show(), STILL_WAITING);
  EXPECT_TRUE(kvtest::span_attribute(*machine, 35, 13, 10,
                                     kvtest::log_on_colour::SELECTION + 16 * kvtest::log_on_colour::BACKGROUND));
}

TEST_F(LogoScreenTest, ATextLogoIsShownUntilAKeyAndThenTheLogOnFollows) {
  drive_c.write("DATA/LOGO.TXT", "Welcome To The Test Logo\r\nSecond Line\r\n");
  kv::component_flags().first = kv::COMPONENT_LOGO;
  // No show_logo hook is put in here, so the text comes from the file in the data directory.
  kv::config().display_flags |= kv::DISPLAY_LOGO;
  bool logo_seen = false;
  on_idle = [&](kv::InputEvent&) {
    // Both rows have to be there in the same poll, so a logo that is only partly drawn does not
    // count.
    if (row_text(0).find("Welcome To The Test Logo") != std::string::npos &&
        row_text(1).find("Second Line") != std::string::npos)
      logo_seen = true;
  };
  keys({'x'});  // over the logo: it does not reach the log-on
  type_line("smith");
  EXPECT_EQ(show(), 1);
  EXPECT_TRUE(logo_seen);
  EXPECT_EQ(user_name(), "smith");
  EXPECT_EQ(kv::idle_state().logo_display_code, kv::LOGO_TEXT_MODE);
}

}  // namespace
