// Leaving the menu system: F10 at a sub-menu and at the main menu, the
// exit password, the exit batch with its start message, and the log-off
// batch.

#include "shell/exit_to_dos.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "launch_fixture.h"
#include "shell/launch_batch.h"
#include "shell/shell_hooks.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/event_record.h"

namespace {

using kvtest::LaunchTest;

// Takes the ways out of the shell up to the point where the program ends or stays, and then reads
// the batch file it left behind. The password question and the hand-over to the meter are replaced
// by hooks that count or record their calls, so a test can tell what was asked and what was handed
// over. In a run's outcome, exit_code is the program's exit code, or -1 when the function returned
// to its caller, and `result` is then what it returned.
constexpr uint16_t ENTER = 0x1C0D;

// What the password hook returns: 0 lets the user out, 1 is a wrong password, and a key code means
// the question was left. It stands at file scope because the hooks capture nothing.
int password_answer = 0;
int password_calls = 0;
// The occasions in the order they were handed over. An empty list shows that the shell did not get
// as far as leaving.
std::vector<kv::MeterHandOver> meter_calls;

class Leaving : public LaunchTest {
 protected:
  // The base fixture comes first, and the hooks and the exit command are put over what it has set.
  // The counters are emptied here because they outlive each test.
  void SetUp() override {
    LaunchTest::SetUp();
    password_answer = 0;
    password_calls = 0;
    meter_calls.clear();
    kv::ShellHooks& hooks = kv::shell_hooks();
    hooks.ask_password = [](std::string_view, std::string_view, int) {
      ++password_calls;
      return password_answer;
    };
    hooks.hand_over_to_meter = [](kv::UserRecord&, kv::MeterHandOver occasion, bool) {
      meter_calls.push_back(occasion);
      return 0;
    };
    kv::set_text(kv::config().exit_command, "CD \\");
  }

  // Asks for the password where one is due, and sets `reload` when the user only returns to the
  // main menu.
  kvtest::RunOutcome exit_now() {
    return run([&] { return kv::exit_to_dos(kv::user(), event, menu_path, reload); });
  }
  // Goes straight to the batch writer, so no password is involved and a failure comes back as the
  // writer's own code.
  kvtest::RunOutcome log_off() {
    return run([&] { return kv::write_launch_batch(kv::user(), nullptr, menu_path, kv::LOG_OFF_BATCH); });
  }

  kv::InputEvent event;
  // Set to 1 by exit_to_dos() at a sub-menu.
  int reload = 0;
};

// Two levels down, F10 is a way back and not an exit: the call returns 0, asks for no password and
// writes no batch.
TEST_F(Leaving, F10AtASubMenuGoesToTheMainMenuWithoutAPassword) {
  enter_depth(2);
  const kvtest::RunOutcome outcome = exit_now();
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(reload, 1);
  EXPECT_EQ(password_calls, 0);
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
}

TEST_F(Leaving, TheExitBatchEndsWithTheExitCommand) {
  track_usage();
  const kvtest::RunOutcome outcome = exit_now();
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(main_batch(), head() + "SET KV=1\r\nCD \\\r\n") << "no restart line: the interpreter stops";
  EXPECT_EQ(kv::text_of(kv::user().activity), "DOS Activities");
  // The activity is checked in both places, the user record and the first record of the usage log.
  EXPECT_EQ(kv::text_of(usage_record(1).activity), "DOS Activities");
  EXPECT_EQ(meter_calls, std::vector<kv::MeterHandOver>{kv::METER_ORDINARY_END});
}

TEST_F(Leaving, AnEmptyExitCommandLeavesTheFirstLinesOnly) {
  kv::set_text(kv::config().exit_command, "");
  // KV is already 1 in this environment. The batch then has no SET KV=1 line, and with an empty
  // exit command nothing follows the head.
  install("C:\\KV\\KVSHELL.EXE", {{"KV", "1"}});
  EXPECT_EQ(exit_now().exit_code, 0);
  EXPECT_EQ(main_batch(), head());
}

// Three answers in one test: a wrong password is recorded and comes back as Esc, Esc itself is not
// recorded, and an idle timeout is passed on as it is. The count at the end is still one.
TEST_F(Leaving, AWrongExitPasswordStaysAndIsRecorded) {
  track_usage();
  password_answer = 1;
  EXPECT_EQ(exit_now().result, kv::KEY_ESC);
  EXPECT_EQ(exception_events(), std::vector<int>{kv::EVENT_BAD_EXIT_PASSWORD});
  password_answer = kv::KEY_ESC;
  EXPECT_EQ(exit_now().result, kv::KEY_ESC);
  password_answer = kv::KEY_IDLE_TIMEOUT;
  EXPECT_EQ(exit_now().result, kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(exception_events().size(), 1u);
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
}

TEST_F(Leaving, AnExitBatchThatCannotBeWrittenIsReportedAndTheShellStays) {
  // A directory of that name stands in the way, so the batch file cannot be created.
  drive_c.mkdir("KV/MAIN.BAT");
  watch_screen_for("Error creating batch file");
  type_keys({ENTER});
  const kvtest::RunOutcome outcome = exit_now();
  EXPECT_EQ(outcome.exit_code, -1);
  EXPECT_EQ(outcome.result, kv::KEY_ESC);
  EXPECT_TRUE(seen());
  // The hand-over waits until the batch file exists; a shell that stays must not report its end to
  // the meter.
  EXPECT_TRUE(meter_calls.empty());
}

TEST_F(Leaving, TheStartMessageStandsOnTheClearedScreen) {
  // The message needs three things: this file naming the start batch, the batch file itself, and
  // COMSPEC in the environment.
  drive_c.write("KV/EXIT2DOS.TXT", "menu.bat\r\n");
  drive_c.write("MENU.BAT", "@ECHO OFF\r\n");
  install("C:\\KV\\KVSHELL.EXE", {{"COMSPEC", "C:\\COMMAND.COM"}});
  EXPECT_EQ(exit_now().exit_code, 0);
  bool shown = false;
  for (int row = 0; row < 25; ++row) shown = shown || row_text(row, 0, 80).find("Type 'MENU' to start Kelvara") != std::string::npos;
  EXPECT_TRUE(shown);
}

// One set-up and the message expected from it. A missing optional means that the file or the
// variable does not exist, which is different from an empty one; a missing `message` means that
// none is given.
struct MessageCase {
  const char* name;
  std::optional<std::string> exit_text;  // EXIT2DOS.TXT, none when missing
  std::string batch;                     // the file made on drive C:, "" for none
  std::optional<std::string> comspec;
  std::optional<std::string> message;
};

// Names the case in googletest's output, which would otherwise print the parameter as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class StartMessage : public LaunchTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(StartMessage, TheFirstLineOfExit2DosNamesTheStartBatch) {
  const MessageCase& c = GetParam();
  if (c.exit_text) drive_c.write("KV/EXIT2DOS.TXT", *c.exit_text);
  // The content does not matter; the case turns on whether the file is there.
  if (!c.batch.empty()) drive_c.write(c.batch, "REM\r\n");
  std::vector<std::pair<std::string, std::string>> environment;
  if (c.comspec) environment.emplace_back("COMSPEC", *c.comspec);
  install("C:\\KV\\KVSHELL.EXE", environment);
  EXPECT_EQ(kv::exit_start_message(), c.message);
}

const std::string kMenu = "Type 'MENU' to start Kelvara";

// The first line is trimmed, loses its extension and is shown in capitals, so "  menu  " gives
// MENU. A twelve-letter name is cut to eight, the length of a DOS file name, and the file is
// looked for under the cut name. Only the first line counts: with an empty one, the name on the
// second is not used.
INSTANTIATE_TEST_SUITE_P(
    Files, StartMessage,
    ::testing::Values(
        MessageCase{"the usual line", "menu.bat\r\n", "MENU.BAT", "C:\\COMMAND.COM", kMenu},
        MessageCase{"blanks, no line end, no extension", "  menu  ", "MENU.BAT", "C:\\COMMAND.COM", kMenu},
        MessageCase{"a long name is cut to eight", "startkelvara.bat\r\n", "STARTKEL.BAT", "C:\\COMMAND.COM",
                    "Type 'STARTKEL' to start Kelvara"},
        MessageCase{"no EXIT2DOS.TXT", std::nullopt, "MENU.BAT", "C:\\COMMAND.COM", std::nullopt},
        MessageCase{"the batch file is missing", "menu.bat\r\n", "", "C:\\COMMAND.COM", std::nullopt},
        MessageCase{"no COMSPEC", "menu.bat\r\n", "MENU.BAT", std::nullopt, std::nullopt},
        MessageCase{"an empty first line", "\r\nmenu.bat\r\n", "MENU.BAT", "C:\\COMMAND.COM", std::nullopt}));

TEST_F(Leaving, TheLogOffBatchRunsLogoffFromTheShellDirectory) {
  const kvtest::RunOutcome outcome = log_off();
  EXPECT_EQ(outcome.exit_code, 0);
  // The drive is changed before the directory, because CD alone does not switch drives in DOS. SET
  // KV= removes the variable before LOGOFF runs.
  EXPECT_EQ(main_batch(), head() + "SET KV=\r\nC:\r\nCD \\KV\r\nLOGOFF\r\n");
  EXPECT_EQ(meter_calls, std::vector<kv::MeterHandOver>{kv::METER_LOG_OFF});
}

TEST_F(Leaving, TheLogOffCommandAndTheShellDirectoryAreTheConfigured) {
  drive_c.mkdir("MENU");
  // KVEXE takes precedence over the directory the program was started from: the path is still
  // C:\KV, but the batch changes to \MENU.
  install("C:\\KV\\KVSHELL.EXE", {{"KVEXE", "C:\\MENU"}});
  kv::set_text(kv::config().log_off_command, "NETLOG OFF");
  EXPECT_EQ(log_off().exit_code, 0);
  EXPECT_EQ(main_batch(), head() + "SET KV=\r\nC:\r\nCD \\MENU\r\nNETLOG OFF\r\n");
}

TEST_F(Leaving, ALogOffBatchThatCannotBeWrittenKeepsTheShellRunning) {
  drive_c.mkdir("KV/MAIN.BAT");
  const kvtest::RunOutcome outcome = log_off();
  EXPECT_EQ(outcome.exit_code, -1);
  // The writer returns its own code here, while exit_to_dos() turns the same failure into a
  // message and KEY_ESC.
  EXPECT_EQ(outcome.result, kv::BATCH_NOT_CREATED);
  EXPECT_TRUE(meter_calls.empty());
}

}  // namespace
