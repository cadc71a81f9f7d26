// The project-ID dialog of F4 and the password prompt: projects with and
// without a password, Esc, the three tries and their events, the error
// line, and the automatic log-off handed up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/log_on.h"
#include "log_on_screen_fixture.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "usagelog/event_record.h"

namespace {

using kvtest::KEY_WORD_ENTER;
using kvtest::KEY_WORD_ESC;
using kvtest::STILL_WAITING;

// The dialog runs against a list of two projects, Alpha with no password and Beta with the
// password Key, for a user whose current project is Old. Keys are queued before the dialog starts,
// and hooks in on_idle look at the screen while it waits.
class ProjectDialogTest : public kvtest::LogOnScreenTest {
 protected:
  void SetUp() override {
    LogOnScreenTest::SetUp();
    kv::config().log_on_flags = kv::LOG_ON_PROJECT_ID | kv::LOG_ON_SHOW_PROJECT;
    write_list(kv::VALID_PROJECTS, {{"Alpha", ""}, {"Beta", "Key"}});
    // Old is not in the list, so finding it afterwards proves that the dialog stored nothing.
    kv::set_text(user.project_id, "Old");
    kv::set_text(user.user_name, "ann");
    fill_screen();
  }
  // Gives 1 when a project was stored, 0 after Esc or three failed tries, and KEY_IDLE_TIMEOUT for
  // the log-off. STILL_WAITING means that the queued keys ran out while a box was still open.
  int dialog() {
    return run([this] { return kv::project_id_dialog(user, "Project Id"); });
  }
  std::string project_id() const { return kv::text_of(user.project_id); }

  kv::UserRecord user{};
};

// The name is matched without regard to case but stored as typed: ALPHA finds Alpha in the list
// and stays ALPHA in the user record.
TEST_F(ProjectDialogTest, AProjectWithoutPasswordIsStoredAtOnce) {
  const std::vector<std::string> before = screen();
  type_line("ALPHA");
  EXPECT_EQ(dialog(), 1);
  EXPECT_EQ(project_id(), "ALPHA");
  EXPECT_EQ(screen(), before) << "the pop-up is closed";
}

TEST_F(ProjectDialogTest, AProjectWithPasswordAsksForIt) {
  type_line("beta");
  type("k");
  std::string title;
  // The title is read only once the queue is empty. By then beta, Enter and k are used up, so row
  // 10 belongs to the password box and not to the project box before it.
  on_idle = [&](kv::InputEvent&) {
    if (console->pending() == 0 && title.empty()) title = row_text(10);
  };
  EXPECT_EQ(dialog(), STILL_WAITING);
  EXPECT_NE(title.find("Enter 'Project Id Password'"), std::string::npos) << title;
  // The password is still open here, so a project must not reach the user record before its
  // password is confirmed.
  EXPECT_EQ(project_id(), "Old");
}

TEST_F(ProjectDialogTest, TheRightPasswordStoresTheProjectCapsLockOrNot) {
  type_line("beta");
  // Each letter has its case turned round against the stored Key, which is what Caps Lock does to
  // a user typing it correctly.
  type_line("kEY");
  EXPECT_EQ(dialog(), 1);
  EXPECT_EQ(project_id(), "beta");
}

TEST_F(ProjectDialogTest, EscLeavesTheOldProject) {
  type("alp");
  keys({KEY_WORD_ESC});
  EXPECT_EQ(dialog(), 0);
  EXPECT_EQ(project_id(), "Old");
}

TEST_F(ProjectDialogTest, EscAtThePasswordLeavesTheOldProject) {
  type_line("beta");
  keys({KEY_WORD_ESC});
  EXPECT_EQ(dialog(), 0);
  EXPECT_EQ(project_id(), "Old");
}

TEST_F(ProjectDialogTest, ThreeUnknownProjectsAreRecordedWhateverTheTracking) {
  for (int i = 0; i < 3; ++i) {
    type_line("Gamma");
    // The error line waits for a key after the first and second failure. The third ends the dialog
    // at once, so a key queued for it would be left over.
    if (i < 2) keys({'x'});
  }
  EXPECT_EQ(dialog(), 0);
  EXPECT_EQ(project_id(), "Old");
  const std::vector<kv::EventRecord> events = events_of("EXCPTION.LOG");
  // Three failures make one event for the whole dialog, not one for each try.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event_code, kv::EVENT_INVALID_PROJECT);
  EXPECT_EQ(kv::text_of(events[0].user_name), "ann");
}

TEST_F(ProjectDialogTest, ThreeWrongPasswordsAreRecorded) {
  // The project is typed once only: a wrong password leads back to the password, not to the
  // project field. The event code then tells this case from an unknown project.
  type_line("beta");
  for (int i = 0; i < 3; ++i) {
    type_line("nope");
    if (i < 2) keys({'x'});
  }
  EXPECT_EQ(dialog(), 0);
  EXPECT_EQ(project_id(), "Old");
  const std::vector<kv::EventRecord> events = events_of("EXCPTION.LOG");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event_code, kv::EVENT_INVALID_PROJECT_PASSWORD);
}

TEST_F(ProjectDialogTest, TheErrorLineStandsOnTheFieldAndItsKeyStartsTheNextTry) {
  type_line("Gamma");
  std::string error_line;
  // The error line replaces the field on row 12 and is gone after the next key, so it has to be
  // caught while the dialog is idle.
  on_idle = [&](kv::InputEvent&) {
    if (error_line.empty() && row_text(12).find("Invalid") != std::string::npos) error_line = row_text(12);
  };
  // This one key both clears the error line and becomes the first letter of the new entry. With
  // lpha after it the field holds alpha, which is accepted.
  type("a");
  type_line("lpha");
  EXPECT_EQ(dialog(), 1);
  EXPECT_EQ(project_id(), "alpha");
  EXPECT_NE(error_line.find(" Invalid Project Id - Try Again "), std::string::npos) << error_line;
}

TEST_F(ProjectDialogTest, EscAtTheErrorLineCancels) {
  type_line("Gamma");
  keys({KEY_WORD_ESC});
  EXPECT_EQ(dialog(), 0);
  // Only one of the three tries was used, so leaving here is a plain cancel and nothing is
  // recorded.
  EXPECT_TRUE(events_of("EXCPTION.LOG").empty());
}

TEST_F(ProjectDialogTest, ADamagedListTakesNoProject) {
  // A list that is present but unreadable refuses every entry. It must not be treated like a
  // missing list, which lets any project in, as the next test shows.
  drive_c.write("DATA/KV_VALID.LST", std::string(300, 'z'));
  type_line("alpha");
  keys({'x'});
  type_line("alpha");
  keys({'x'});
  type_line("alpha");
  EXPECT_EQ(dialog(), 0);
  EXPECT_EQ(project_id(), "Old");
}

TEST_F(ProjectDialogTest, WithoutAListAnyProjectIsTaken) {
  std::remove((drive_c / "DATA/KV_VALID.LST").c_str());
  // Omega was not in the fixture's list either, so its acceptance comes from the missing file and
  // not from a match.
  type_line("Omega");
  EXPECT_EQ(dialog(), 1);
  EXPECT_EQ(project_id(), "Omega");
}

TEST_F(ProjectDialogTest, TheAutomaticLogOffIsHandedUp) {
  // The flag is added with OR so that the project flags set in SetUp stay on.
  kv::config().log_on_flags |= kv::LOG_ON_LOGGED_ON;
  kv::config().auto_log_off_time = 1;
  kv::InputEvent restart;
  restart.code = kv::KEY_RESTART_IDLE_TIMERS;
  // Restarting the timers makes the idle time count from here.
  kv::check_idle_timers(restart);
  console->close_when_empty = false;  // nobody types, but input stays open
  idle_step_ms = 1000;
  EXPECT_EQ(dialog(), kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(project_id(), "Old");
}

TEST_F(ProjectDialogTest, TheAutomaticLogOffAtThePasswordIsHandedUp) {
  kv::config().log_on_flags |= kv::LOG_ON_LOGGED_ON;
  kv::config().auto_log_off_time = 1;
  type_line("beta");
  kv::InputEvent restart;
  restart.code = kv::KEY_RESTART_IDLE_TIMERS;
  kv::check_idle_timers(restart);
  console->close_when_empty = false;  // nobody types, but input stays open
  on_idle = [&](kv::InputEvent&) {
    // Time starts to move only when beta and its Enter have been read. Otherwise the log-off could
    // fire at the project field and the password box would go untested.
    if (console->pending() == 0) idle_step_ms = 1000;
  };
  EXPECT_EQ(dialog(), kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(project_id(), "Old");
}

TEST_F(ProjectDialogTest, TheClockLineIsOffWhileTheDialogRuns) {
  kv::config().idle_timers_active = kv::IDLE_TIMERS_ON;
  // The start value differs from both expected ones, so a 0 afterwards proves that the hook ran
  // and saw the timers off.
  uint16_t during = 0xFFFF;
  on_idle = [&](kv::InputEvent&) { during = kv::config().idle_timers_active; };
  type_line("alpha");
  EXPECT_EQ(dialog(), 1);
  EXPECT_EQ(during, 0);
  // The dialog puts the earlier setting back when it closes.
  EXPECT_EQ(kv::config().idle_timers_active, kv::IDLE_TIMERS_ON);
}

// ---- The password prompt -------------------------------------------------------------

class AskPasswordTest : public kvtest::LogOnScreenTest {
 protected:
  // The results run the other way from the project dialog: 0 lets the user go on, 1 means three
  // wrong passwords and 27 is Esc.
  int ask(std::string_view stored, std::string_view item = "Exit") {
    return run([&] { return kv::ask_password(stored, item, 16); });
  }
};

// No key is queued, so a box that opened would end in STILL_WAITING instead of 0.
TEST_F(AskPasswordTest, NoPasswordStoredAsksNothing) { EXPECT_EQ(ask(""), 0); }

TEST_F(AskPasswordTest, TheResultsOfTheBox) {
  const struct {
    std::vector<std::string> typed;
    bool esc;
    int result;
    const char* note;
  } cases[] = {
      {{"Door"}, false, 0, "right"},
      {{"dOOR"}, false, 0, "Caps Lock on"},
      {{"a", "b", "c"}, false, 1, "three wrong"},
      {{}, true, 27, "Esc"},
  };
  for (const auto& c : cases) {
    for (const std::string& t : c.typed) {
      type_line(t);
      // The addresses are compared to find the last try, because only the tries before it need a
      // key to clear the error line. A key too many would stay queued and be read by the next
      // case.
      if (&t != &c.typed.back()) keys({'x'});
    }
    if (c.esc) keys({KEY_WORD_ESC});
    EXPECT_EQ(ask("Door"), c.result) << c.note;
  }
}

TEST_F(AskPasswordTest, TheBoxNamesTheItemInQuotes) {
  std::vector<std::string> rows;
  on_idle = [&](kv::InputEvent&) {
    if (rows.empty())
      for (int r = 0; r < 25; ++r) rows.push_back(row_text(r));
  };
  keys({KEY_WORD_ESC});
  EXPECT_EQ(ask("Door", "  A Very Long Option Description Here  "), 27);
  std::string all;
  // The line break between rows keeps a search from matching text that runs from one row into the
  // next.
  for (const std::string& r : rows) all += r + "\n";
  EXPECT_NE(all.find("Enter Password For"), std::string::npos) << all;
  // The blanks at both ends are gone and the item is cut to 23 characters, with the closing quote
  // still in place.
  EXPECT_NE(all.find("\"A Very Long Option Desc\""), std::string::npos) << all;
}

}  // namespace

namespace {

class ProjectDialogLayout : public kvtest::LogOnScreenTest {};

TEST_F(ProjectDialogLayout, TitleFieldSeparatorAndLegendStandInsideTheFrame) {
  kv::config().log_on_flags = kv::LOG_ON_PROJECT_ID | kv::LOG_ON_SHOW_PROJECT;
  kv::UserRecord user{};
  type("alp");
  // The input ends in the middle of the field, so the box is still on the screen for the checks
  // below.
  EXPECT_EQ(run([&] { return kv::project_id_dialog(user, "Project Id"); }), kvtest::STILL_WAITING);
  // 34 columns inside, centred on column 39: the box from 21 to 58, its frame from 22 to 57.
  const std::string top = row_text(9);
  EXPECT_EQ(top.find('\xC9'), 22u) << top;
  EXPECT_EQ(top.find('\xBB'), 57u) << top;
  const std::string separator = row_text(13);
  EXPECT_EQ(separator.find('\xC7'), 22u) << separator;
  EXPECT_EQ(separator.find('\xB6'), 57u) << separator;
  EXPECT_NE(row_text(10).find("Enter 'Project Id'"), std::string::npos);
  EXPECT_NE(row_text(12).find("[alp"), std::string::npos) << row_text(12);
  EXPECT_NE(row_text(14).find("Esc"), std::string::npos);
  EXPECT_NE(row_text(14).find("Cancel"), std::string::npos);
  EXPECT_EQ(row_text(15).find('\xC8'), 22u);
}

}  // namespace
