// Choosing an option of the menu: what beeps, what descends into a
// sub-menu, what a password, a check or a project change refuses, and a
// launch that ends the program with the run recorded; and the password
// that guards maintenance.

#include "shell/run_selection.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/frame_state.h"
#include "launch_fixture.h"
#include "support/data_files/text_file_image.h"
#include "shell/shell_hooks.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/event_record.h"

namespace {

using kvtest::FIRST_OPTION;
using kvtest::LaunchTest;

// A key word holds the scan code in its high byte and the character in its low byte: 1Ch and 0Dh
// (carriage return) for Enter.
constexpr uint16_t ENTER = 0x1C0D;

// What the hooks were asked, and what they answer.
struct HookScript {
  // What the password hook answers for a stored password: 0 lets the choice go on, 1 is a wrong
  // password, and KEY_ESC or KEY_IDLE_TIMEOUT stand for a box that was left.
  int password_answer = 0;
  int password_calls = 0;
  std::string password_item;
  // 1 lets the run go on, 0 refuses it; the opposite sense of the password and check answers,
  // where 0 is the good one.
  int project_answer = 1;
  int project_calls = 0;
  // 0 lets the program start, 1 refuses it.
  int check_answer = 0;
  int check_calls = 0;
  // One entry for each hand-over, in order: the occasion and whether Ctrl-Break was to be
  // disabled.
  std::vector<std::pair<kv::MeterHandOver, bool>> meter_calls;
};
// The hooks are lambdas that capture nothing, so their answers and counts have to live outside the
// fixture.
HookScript script;

// Starts from a fresh script, so a test sets its answers after this call, not before. With
// password_too false the password hook is left as it stands, which lets a test that has just reset
// the hooks reach the real box.
void install_hooks(bool password_too) {
  script = HookScript{};
  kv::ShellHooks& hooks = kv::shell_hooks();
  if (password_too) {
    hooks.ask_password = [](std::string_view stored, std::string_view item, int) {
      ++script.password_calls;
      script.password_item = std::string(item);
      // An option without a password passes whatever password_answer says, though the call is
      // still counted.
      return stored.empty() ? 0 : script.password_answer;
    };
  }
  hooks.project_id_dialog = [](kv::UserRecord&, std::string_view) {
    ++script.project_calls;
    return script.project_answer;
  };
  hooks.check_program_before_launch = [](std::string_view, const kv::MenuLine&, kv::UserRecord&) {
    ++script.check_calls;
    return script.check_answer;
  };
  hooks.hand_over_to_meter = [](kv::UserRecord&, kv::MeterHandOver occasion, bool disable_break) {
    script.meter_calls.emplace_back(occasion, disable_break);
    return 0;
  };
}

// Each test starts on a page of two plain options one level below the main menu, with every hook
// scripted. A test then changes the option or the script and calls choose().
class Selection : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    install_hooks(true);
    set_options({"Word Processor", "Spreadsheet"});
    // Depth 1, because at depth 0 an option that is no sub-menu only beeps and nothing could be
    // launched.
    enter_depth(1);
    menu_path[1] = kv::MenuPathEntry{1500, 0, FIRST_OPTION, "TOOLS"};
  }

  kv::MenuLine& option_a() { return line(0); }

  // A launch shut the program down: the paths and the form are gone.
  void after_launch() {
    // Needed before a further choose() in the same test once a launch has succeeded; a refused
    // choice leaves everything in place and needs no rebuild.
    build_form();
    install("C:\\KV\\KVSHELL.EXE", {});
  }

  // Chooses by position: letter 0 is the first option, so choose(1) puts FIRST_OPTION + 1 into the
  // event. When run_selection returns, exit_code is -1 and result holds its answer; when the
  // launch ends the program, exit_code is the program's own code. An option_count of 1 makes the
  // page one that holds a single option.
  kvtest::RunOutcome choose(int letter, int option_count = 2) {
    event.current_item = FIRST_OPTION + letter;
    return run([&] {
      return kv::run_selection(kv::user(), event, reload, option_count, counts, form, options, menu_path, cycle,
                               run_at_once);
    });
  }

  kv::InputEvent event;
  // These three start at values a descent into a sub-menu must change: reload goes from 0 to 1,
  // run_at_once from 1 to 0 and the cycle's last item to -1. A test can so tell a reset from a
  // field that was never touched.
  int reload = 0;
  int run_at_once = 1;
  kv::HotLetterCycle cycle{FIRST_OPTION + 5, 'W'};
};

TEST_F(Selection, AnApplicationRunsThroughMainBatAndEndsTheShell) {
  track_usage();
  // The word BATCH is taken off: SETUP is what the batch file calls and what the usage record
  // names as the command.
  kv::set_text(option_a().command, "BATCH SETUP");
  option_a().option_word = kv::OPTION_DISABLE_BREAK;
  const kvtest::RunOutcome outcome = choose(0);
  EXPECT_EQ(outcome.exit_code, 0);
  // After the call the batch goes back to C:\KV and runs MAIN, which is how the menu returns once
  // the program is done. The closing 1Ah is the DOS end-of-file character.
  EXPECT_EQ(main_batch(), head() + "SET KV=1\r\nCall SETUP\r\nC:\r\nCD \\KV\r\nMAIN\r\n\x1A");
  EXPECT_EQ(kv::text_of(kv::user().activity), "Word Processor");
  ASSERT_EQ(kv::user().usage_record_number, 1u);
  const kv::UsageRecord record = usage_record(1);
  EXPECT_EQ(kv::text_of(record.command), "SETUP") << "the batch file the option calls";
  EXPECT_EQ(kv::text_of(record.activity), "Word Processor");
  // The record is written before the program starts, so no time has passed in it yet.
  EXPECT_EQ(record.elapsed_seconds, 0u);
  ASSERT_EQ(script.meter_calls.size(), 1u);
  // The true comes from OPTION_DISABLE_BREAK on the option.
  EXPECT_EQ(script.meter_calls[0], std::make_pair(kv::METER_LAUNCH, true));
  EXPECT_TRUE(host_exists("KV/00000000.USR")) << "the user record is saved for the next start";
}

TEST_F(Selection, WithAResidentMeterTheShellRecordsNoUsage) {
  // Tracking is switched on here, so that only meter_present can be the reason for the missing
  // record.
  track_usage();
  kv::user().meter_present = 1;
  EXPECT_EQ(choose(0).exit_code, 0);
  EXPECT_EQ(kv::user().usage_record_number, 0u);
}

TEST_F(Selection, AtTheMainMenuOnlySubMenusOpen) {
  enter_depth(0);
  const kvtest::RunOutcome outcome = choose(0);
  EXPECT_EQ(outcome.exit_code, -1);
  EXPECT_EQ(outcome.result, kv::SELECTION_NOTHING);
  EXPECT_TRUE(beeped());
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
}

TEST_F(Selection, ASubMenuIsEnteredWithItsTitleInCapitals) {
  option_a().option_word = kv::OPTION_SUB_MENU;
  option_a().target = 4500;
  // The blanks at both ends are dropped and the rest is put in capitals, so the path entry reads
  // "TEXT TOOLS".
  kv::set_text(option_a().description, "  Text Tools ");
  const kvtest::RunOutcome outcome = choose(0);
  EXPECT_EQ(outcome.result, kv::SELECTION_REDISPLAY);
  EXPECT_EQ(kv::menu_depth(), 2);
  // The new level starts with -1, no option highlighted yet, and the option's target becomes its
  // page.
  EXPECT_EQ(menu_path[2], (kv::MenuPathEntry{4500, 0, -1, "TEXT TOOLS"}));
  EXPECT_EQ(reload, 1);
  // A cleared flag lets the page just entered run a single option at once; a set flag would have
  // it shown.
  EXPECT_EQ(run_at_once, 0);
  EXPECT_EQ(cycle.last_item, -1);
}

TEST_F(Selection, NoSubMenuOpensBeyondTheFifthLevel) {
  option_a().option_word = kv::OPTION_SUB_MENU;
  option_a().target = 4500;
  // Level 5 is the deepest: the option is a valid sub-menu, yet the depth and reload stay as they
  // were, so the current page is kept.
  enter_depth(5);
  menu_path[5] = kv::MenuPathEntry{3000, 0, FIRST_OPTION, "DEEP"};
  const kvtest::RunOutcome outcome = choose(0);
  EXPECT_EQ(outcome.result, kv::SELECTION_REDISPLAY);
  EXPECT_TRUE(beeped());
  EXPECT_EQ(kv::menu_depth(), 5);
  EXPECT_EQ(reload, 0);
}

TEST_F(Selection, AnOptionWithoutDescriptionOrCommandOnlyBeeps) {
  kv::set_text(option_a().command, "");
  // The highlight is put on the second option while the first is chosen, to tell the two apart in
  // the check of the cycle below.
  menu_path[1].selection = FIRST_OPTION + 1;
  const kvtest::RunOutcome empty_command = choose(0);
  EXPECT_EQ(empty_command.result, kv::SELECTION_REDISPLAY);
  EXPECT_TRUE(beeped());
  // The letter cycle goes on from the highlighted option, not from the one that was refused.
  EXPECT_EQ(cycle.last_item, FIRST_OPTION + 1);

  // A description of blanks counts as none, even though this option still has its command.
  kv::set_text(line(1).description, "   ");
  EXPECT_EQ(choose(1).result, kv::SELECTION_REDISPLAY);
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
}

TEST_F(Selection, AWrongOptionPasswordIsRecordedAsAnException) {
  track_usage();
  kv::set_text(option_a().password, "SECRET");
  script.password_answer = 1;
  EXPECT_EQ(choose(0).result, kv::SELECTION_REDISPLAY);
  EXPECT_EQ(script.password_item, "Word Processor");
  EXPECT_EQ(exception_events(), std::vector<int>{kv::EVENT_BAD_OPTION_PASSWORD});

  // Three answers, three results: a wrong password redisplays the menu, Esc refuses the choice,
  // and the time-out is handed on as its own code so that the caller can act on it.
  script.password_answer = kv::KEY_ESC;
  EXPECT_EQ(choose(0).result, kv::SELECTION_REFUSED);
  script.password_answer = kv::KEY_IDLE_TIMEOUT;
  EXPECT_EQ(choose(0).result, kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(exception_events().size(), 1u) << "Esc and the time-out are no wrong passwords";
  EXPECT_EQ(script.password_calls, 3) << "asked at every choice";
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));

  // The earlier refusals leave nothing behind that blocks the option; a right password now
  // launches it.
  script.password_answer = 0;
  EXPECT_EQ(choose(0).exit_code, 0);
}

TEST_F(Selection, TheOptionPasswordIsTypedIntoThePasswordBox) {
  // SetUp has put the scripted password hook in place. It would answer 0 without a box, so the
  // hooks are reset first and the others installed again.
  kv::reset_shell_hooks();
  install_hooks(false);
  kv::set_text(option_a().password, "Secret");
  watch_screen_for("\"Word Processor\"");
  type_text("Secret");
  type_keys({ENTER});
  EXPECT_EQ(choose(0).exit_code, 0);
  EXPECT_TRUE(seen());
}

TEST_F(Selection, TheIntegrityCheckAndTheProjectDialogCanRefuseTheRun) {
  script.check_answer = 1;
  EXPECT_EQ(choose(0).exit_code, 0) << "no check while detection is off";
  EXPECT_EQ(script.check_calls, 0);
  // The first choice ended the shell, so the form and the paths have to be rebuilt for the next
  // one.
  after_launch();

  // The same refusing answer now counts, because a detection level is set.
  kv::config().detection_flags = kv::DETECTION_LEVEL_1;
  EXPECT_EQ(choose(0).result, kv::SELECTION_REFUSED);
  EXPECT_EQ(script.check_calls, 1);

  // The check has to pass before the project dialog can be seen to decide. The dialog comes up
  // only with OPTION_CHANGE_PROJECT, hence two project calls after four choices.
  script.check_answer = 0;
  option_a().option_word = kv::OPTION_CHANGE_PROJECT;
  script.project_answer = 0;
  EXPECT_EQ(choose(0).result, kv::SELECTION_REFUSED);
  script.project_answer = 1;
  EXPECT_EQ(choose(0).exit_code, 0);
  EXPECT_EQ(script.project_calls, 2);
}

TEST_F(Selection, ACancelledPromptHighlightsTheOptionAgainOrLeavesAOneOptionPage) {
  kv::set_text(kv::user().menu_name, "MENU");
  kvtest::TextFileImage image;
  // The first line asks for a file name and the second uses the answer; the option's target points
  // to this chain in MENU.CUS.
  option_a().target = image.add_chain({"%F \"File?\"", "EDIT %F"});
  const auto bytes = image.bytes();
  drive_c.write("KV/MENU.CUS", std::string(bytes.begin(), bytes.end()));
  option_a().option_word = kv::OPTION_CUSTOM_APP;
  // A custom application takes its lines from MENU.CUS, so an empty command does not make it beep
  // as it does for a plain option.
  kv::set_text(option_a().command, "");

  type_keys({kv::KEY_ESC});
  EXPECT_EQ(choose(0, 2).result, kv::SELECTION_CANCELLED);
  type_keys({kv::KEY_ESC});
  // With one option on the page there is nothing else to highlight, so Esc is handed on to leave
  // the page.
  EXPECT_EQ(choose(0, 1).result, kv::KEY_ESC);
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
}

TEST_F(Selection, AMainBatThatCannotBeCreatedIsReportedAndTheShellStays) {
  // A directory of that name makes the creation of the file fail.
  drive_c.mkdir("KV/MAIN.BAT");
  watch_screen_for("Error creating batch file");
  type_keys({ENTER});
  const kvtest::RunOutcome outcome = choose(0);
  EXPECT_EQ(outcome.exit_code, -1) << "the last run's body must not run again";
  EXPECT_EQ(outcome.result, kv::SELECTION_REFUSED);
  EXPECT_TRUE(seen());
  // The meter is handed control only for a run that really starts.
  EXPECT_TRUE(script.meter_calls.empty());
}

// The files a run must leave for the next start, on a disk that is full
// or will not take them: the level file and the user record keep the run
// from starting (the next start would come back to the wrong menu, leave
// the record open, skip a log-on), a usage record is only reported. Each
// is said with its file, in the system's words.
TEST_F(Selection, AFileTheRunLeavesForTheNextStartThatCannotBeWrittenIsReported) {
  struct Case {
    const char* label;
    std::function<void()> break_it;
    const char* message;
    const char* file;
    // True where the failure is only reported and the run goes on, false where it keeps the run
    // from starting.
    bool runs;
  };
  const auto read_only = [this](const std::string& name) {
    drive_c.write(name, "");
    ::chmod((drive_c / name).c_str(), 0444);
  };
  const std::string usage_log_bytes = drive_c.path() + "/KV/USAGE.LOG";
  // In the disk-full case of the user record it is the .US$ file that cannot be filled, while the
  // message names the .USR file it is for.
  const Case cases[] = {
      {"level file, disk full", [this] { link_to_full_device("KV/00000000.SUB"); }, "Insufficient Disk Space.",
       "C:\\KV\\00000000.SUB", false},
      {"level file, read-only", [&] { read_only("KV/00000000.SUB"); }, "Unable To Write To The File!",
       "C:\\KV\\00000000.SUB", false},
      {"user record, disk full", [this] { link_to_full_device("KV/00000000.US$"); }, "Insufficient Disk Space.",
       "C:\\KV\\00000000.USR", false},
      {"user record, read-only", [&] { read_only("KV/00000000.USR"); }, "Unable To Write To The File!",
       "C:\\KV\\00000000.USR", false},
      {"usage record, read-only log", [&] { ::chmod(usage_log_bytes.c_str(), 0444); },
       "Unable To Write To The File!", "C:\\KV\\USAGE.LOG", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears away what the case before left, read-only files and links to the full device, so that
    // each case breaks one file only.
    for (const char* name : {"KV/00000000.SUB", "KV/00000000.USR", "KV/00000000.US$", "KV/USAGE.LOG"}) {
      ::chmod((drive_c / name).c_str(), 0644);
      host_remove(name);
    }
    track_usage();
    const auto header = kv::make_data_file_header(kv::DATA_FILE_SIGNATURE);
    // A valid log of three empty records: 6 bytes of header and 3 * 68 of records, 210 bytes. A
    // refused run must leave exactly this size.
    drive_c.write("KV/USAGE.LOG", std::string(header.begin(), header.end()) + std::string(3 * 68, '\0'));
    drive_c.write("KV/MAIN.BAT", "the last run's MAIN.BAT");
    // A number that is neither 0 nor fresh shows the difference: a refused run leaves it at 2, a
    // run that goes on unrecorded sets it to 0.
    kv::user().usage_record_number = 2;
    // The first bit makes the run write a level file, the second one would mark the user record
    // for a log-off; a refused run must leave neither behind.
    option_a().option_word = kv::OPTION_RETURN_TO_SUB_MENU | kv::OPTION_LOG_OFF_AFTER;
    c.break_it();
    watch_screen_for(c.message);
    type_keys({ENTER});
    const kvtest::RunOutcome outcome = choose(0);
    EXPECT_TRUE(seen());
    EXPECT_NE(seen_screen().find(c.file), std::string::npos) << "the file is named\n" << seen_screen();
    if (c.runs) {
      EXPECT_EQ(outcome.exit_code, 0) << "the run goes on, unrecorded";
      EXPECT_EQ(kv::user().usage_record_number, 0u);
      after_launch();
    } else {
      EXPECT_EQ(outcome.exit_code, -1);
      EXPECT_EQ(outcome.result, kv::SELECTION_REFUSED);
      EXPECT_EQ(kv::user().usage_record_number, 2u) << "the user record as it was";
      EXPECT_EQ(kv::user().close_usage_record, 0);
      // An empty file is accepted as well as none, since a file that could be opened but not
      // filled holds no level.
      EXPECT_FALSE(host_exists("KV/00000000.SUB") && drive_c.read("KV/00000000.SUB").size() > 0)
          << "no level file is left";
      const std::string batch = main_batch();
      // Either the old batch was not touched yet or only the common head was written; both lack
      // the lines that call a program.
      EXPECT_TRUE(batch == "the last run's MAIN.BAT" || batch == head()) << "no body that would run: " << batch;
      EXPECT_EQ(drive_c.read("KV/USAGE.LOG").size(), 6u + 3 * 68) << "no record of a run that never started";
    }
  }
}

TEST_F(Selection, AnUnsafeUserNameIsReportedAndNothingRuns) {
  kv::set_text(option_a().command, "WP %USER%");
  // Put in place of %USER%, this name would make the line "WP X>PRN", and DOS would take the ">"
  // as a redirection to the printer.
  kv::set_text(kv::user().user_name, "X>PRN");
  watch_screen_for("user name or project ID");
  type_keys({ENTER});
  const kvtest::RunOutcome outcome = choose(0);
  EXPECT_EQ(outcome.result, kv::SELECTION_REFUSED);
  EXPECT_TRUE(seen());
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
}

TEST_F(Selection, InLetterModeASharedLetterOnlyMovesTheHighlight) {
  kv::config().display_flags |= kv::DISPLAY_MNEMONICS;
  // Both options start with W, so the letter alone cannot say which one is meant.
  set_options({"Word", "WordStar"});
  layout();
  menu_path[1].selection = level.selection;
  run_at_once = 0;
  event.previous_item = level.selection;
  // Scan code 11h and character 77h. The raw key is what tells a typed letter from Enter, since
  // current_item is the same in both choices.
  event.raw_key = 0x1177;  // w
  EXPECT_EQ(choose(0).result, kv::SELECTION_REDISPLAY);
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));

  event.raw_key = kv::KEY_ENTER;  // as the form loop leaves it for Enter on an option
  const kvtest::RunOutcome enter = choose(0);
  EXPECT_EQ(enter.exit_code, 0) << "Enter runs the highlighted option; result " << enter.result;
}

// ---- The maintenance password ------------------------------------------------------------

class MaintenancePassword : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    install_hooks(true);
    track_usage();
  }
  // The result is the password hook's answer, handed through: 0 allows maintenance, anything else
  // does not.
  int check(std::string_view stored) {
    return kv::check_maintenance_password(kv::user(), event, kv::MAINTENANCE_ACTIVITY, stored, 0);
  }
  kv::InputEvent event;
};

TEST_F(MaintenancePassword, ARightPasswordRecordsTheMaintenance) {
  script.password_answer = 0;
  EXPECT_EQ(check("ADMIN"), 0);
  EXPECT_EQ(script.password_item, "Menu Maintenance");
  EXPECT_EQ(kv::text_of(usage_record(1).activity), "Menu Maintenance");
  // Maintenance is recorded by its activity alone; no option's command belongs to it.
  EXPECT_EQ(kv::text_of(usage_record(1).command), "");
}

TEST_F(MaintenancePassword, AWrongPasswordRecordsAnInvalidRunOfADeniedProject) {
  script.password_answer = 1;
  EXPECT_EQ(check("ADMIN"), 1);
  // A wrong password still leaves a record, with the project marked as denied, where a left box
  // leaves none.
  EXPECT_EQ(kv::text_of(kv::user().project_state), "DENIED");
  EXPECT_EQ(kv::text_of(usage_record(1).activity), "Invalid");
}

TEST_F(MaintenancePassword, EscAndTheTimeOutRecordNothing) {
  script.password_answer = kv::KEY_ESC;
  EXPECT_EQ(check("ADMIN"), kv::KEY_ESC);
  script.password_answer = kv::KEY_IDLE_TIMEOUT;
  EXPECT_EQ(check("ADMIN"), kv::KEY_IDLE_TIMEOUT);
  // The time-out is also put into the event, where Esc needs only the result.
  EXPECT_EQ(event.code, kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(kv::user().usage_record_number, 0u);
}

TEST_F(MaintenancePassword, NoPasswordAllowsAtOnce) {
  // Without the scripted hook a box would be the real one, and no key is typed here to answer it.
  kv::reset_shell_hooks();
  EXPECT_EQ(check(""), 0) << "no box is shown";
}

}  // namespace
