// The file-integrity check: the levels of the comparison, the alarm with
// its questions and the detection password, the check of an option's
// program before it runs, and the first start's check of the own programs
// and the system files.

#include "shell/integrity_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/builtin_statistics.h"
#include "common/components.h"
#include "common/config_file.h"
#include "common/crc16.h"
#include "common/data_file.h"
#include "common/frame_state.h"
#include "common/menu_file.h"
#include "common/program_paths.h"
#include "integrity_fixture.h"
#include "platform/dos.h"
#include "shell/integrity_dialogs.h"
#include "shell/run_selection.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::IntegrityTest;

// Long enough to hold bytes beyond the first block: in the cases below byte 1000 lies inside that
// block and byte 20000 behind it.
constexpr size_t PROGRAM_SIZE = 30000;

// ---- The comparison ---------------------------------------------------------

struct LevelCase {
  const char* name;
  uint16_t flags;
  // A further negative number, such as the -3 of the unchanged case, matches none of the branches
  // in the test and leaves the file as it was recorded.
  int change;  // >= 0: the byte changed; -1 one byte appended; -2 the file removed
  // The first comparison that failed, or 0 when everything the configured level looks at agrees.
  int level;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class CompareLevels : public IntegrityTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CompareLevels, GoAsFarAsTheDetectionLevelAsks) {
  const LevelCase& c = GetParam();
  kv::config().detection_flags = c.flags;
  drive_c.write("PROG.EXE", program_bytes(PROGRAM_SIZE));
  // The statistics are taken before the change, so they play the part of the recorded ones.
  const kv::FileStatistics recorded = statistics_of("C:\\PROG.EXE");
  if (c.change >= 0) change_byte("PROG.EXE", static_cast<size_t>(c.change));
  if (c.change == -1) drive_c.write("PROG.EXE", program_bytes(PROGRAM_SIZE) + "x");
  if (c.change == -2) host_remove("PROG.EXE");
  EXPECT_EQ(kv::compare_file_statistics("C:\\PROG.EXE", recorded, nullptr), c.level);
}

// The checks go from cheap to thorough and stop at the first difference. A change at byte 20000
// keeps the length and the first block, so level 2 passes it with 0 and level 3 reports 3. An
// appended byte makes 30001 against 30000 and is reported as 1 even at level 3, and so is a file
// that is gone.
INSTANTIATE_TEST_SUITE_P(
    Levels, CompareLevels,
    ::testing::Values(LevelCase{"level 1: a changed byte of the same length passes", kv::DETECTION_LEVEL_1, 10, 0},
                      LevelCase{"level 1: a longer file", kv::DETECTION_LEVEL_1, -1, 1},
                      LevelCase{"level 2: a change in the first block", kv::DETECTION_LEVEL_2, 1000, 2},
                      LevelCase{"level 2: a change beyond it passes", kv::DETECTION_LEVEL_2, 20000, 0},
                      LevelCase{"level 3: a change beyond the first block", kv::DETECTION_LEVEL_3, 20000, 3},
                      LevelCase{"level 3: the length first", kv::DETECTION_LEVEL_3, -1, 1},
                      LevelCase{"a file that cannot be read differs", kv::DETECTION_LEVEL_3, -2, 1},
                      LevelCase{"unchanged", kv::DETECTION_LEVEL_3, -3, 0}));

// ---- The alarm --------------------------------------------------------------

class AlarmTest : public IntegrityTest {
 protected:
  // Runs the alarm on the keys typed beforehand. When they run out while a question is open,
  // InputClosed ends the wait and the result is STILL_WAITING; the alarm is then still on the
  // screen for the test to read.
  int alarm(int mode, int level = 2) {
    try {
      return kv::ask_failed_detection(level, "EDIT.EXE", "Editor", mode, kv::user());
    } catch (const pc::InputClosed&) {
      return STILL_WAITING;
    }
  }
  // Has to differ from every ALARM_ result and from KEY_IDLE_TIMEOUT, or an alarm left waiting
  // would look like an answered one.
  static constexpr int STILL_WAITING = 0x7777;
};

TEST_F(AlarmTest, ShowsTheLevelTheFileAndTheCauses) {
  EXPECT_EQ(alarm(kv::ALARM_CONTINUE_OR_ERASE), STILL_WAITING);
  // The other rows are counted from the heading, so the test fixes the layout of the box but not
  // its place on the screen.
  const int top = row_with("Failed Detection Level 2");
  ASSERT_GE(top, 0);
  EXPECT_EQ(row_with("Warning: EDIT.EXE has been changed!"), top + 1);
  EXPECT_EQ(row_with("Possible Causes:"), top + 4);
  EXPECT_EQ(row_with("* New Version of 'Editor'"), top + 5);
  EXPECT_EQ(row_with("* Corrupted File"), top + 6);
  EXPECT_EQ(row_with("* Virus"), top + 7);
  EXPECT_EQ(row_with("program you may continue."), top + 10);
  EXPECT_EQ(row_with("*** IMPORTANT ***"), top + 14);
  EXPECT_EQ(row_with("Do You Wish To Continue?"), top + 18);
  const std::string question = pc::screen_row(*machine, top + 18);
  EXPECT_NE(question.find("Yes"), std::string::npos);
  EXPECT_NE(question.find("No"), std::string::npos);
}

struct AnswerCase {
  const char* name;
  int mode;
  // One key for each yes-or-no question, in the order they are asked. The password is not typed
  // here.
  std::string keys;
  // Results handed to the password prompts in turn: 0 for the right password, 1 for a wrong one,
  // 27 for Esc.
  std::deque<int> passwords;
  int result;
  int passwords_asked;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AlarmAnswers : public AlarmTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AlarmAnswers, GiveTheirResults) {
  const AnswerCase& c = GetParam();
  password_answers() = c.passwords;
  type_text(c.keys);
  EXPECT_EQ(alarm(c.mode), c.result);
  EXPECT_EQ(static_cast<int>(asked_items().size()), c.passwords_asked);
  for (const std::string& item : asked_items()) EXPECT_EQ(item, "Virus Detection:VIRUS");
}

constexpr int BOTH = kv::ALARM_CONTINUE_OR_ERASE;

// In "ynn" the first y continues, the password is accepted, n declines the re-calculation and the
// last n keeps the file, so the result is a refusal after one password. A refused password ends
// the alarm at once, without a further question.
INSTANTIATE_TEST_SUITE_P(
    Answers, AlarmAnswers,
    ::testing::Values(
        AnswerCase{"continue, password, re-calculate", BOTH, "yy", {0}, kv::ALARM_ACCEPTED, 1},
        AnswerCase{"continue with Enter on the default Yes", BOTH, "\r\r", {0}, kv::ALARM_ACCEPTED, 1},
        AnswerCase{"continue, wrong password", BOTH, "y", {1}, kv::ALARM_PASSWORD_REFUSED, 1},
        AnswerCase{"continue, password left with Esc", BOTH, "y", {27}, kv::ALARM_PASSWORD_REFUSED, 1},
        AnswerCase{"continue, no re-calculation, keep the file", BOTH, "ynn", {0}, kv::ALARM_REFUSED, 1},
        AnswerCase{"no, keep the file", BOTH, "nn", {}, kv::ALARM_REFUSED, 0},
        AnswerCase{"no, Enter on the default No of the erase question", BOTH, "n\r", {}, kv::ALARM_REFUSED, 0},
        AnswerCase{"no, erase with the password", BOTH, "ny", {0}, kv::ALARM_ERASE_FILE, 1},
        AnswerCase{"no, erase with a wrong password", BOTH, "ny", {1}, kv::ALARM_PASSWORD_REFUSED, 1},
        AnswerCase{"Esc counts as No", BOTH, "\x1b\x1b", {}, kv::ALARM_REFUSED, 0},
        AnswerCase{"continue only: no is the end", kv::ALARM_CONTINUE, "n", {}, kv::ALARM_REFUSED, 0},
        AnswerCase{"continue only: no re-calculation is the end", kv::ALARM_CONTINUE, "yn", {0}, kv::ALARM_REFUSED,
                   1},
        AnswerCase{"erase only: yes with the password", kv::ALARM_ERASE, "y", {0}, kv::ALARM_ERASE_FILE, 1},
        AnswerCase{"erase only: no", kv::ALARM_ERASE, "n", {}, kv::ALARM_REFUSED, 0}));

TEST_F(AlarmTest, TheEraseQuestionNamesTheFile) {
  // The n answers the question about continuing. No key is left for the next one, so the erase
  // question stays on the screen.
  type_text("n");
  EXPECT_EQ(alarm(BOTH), STILL_WAITING);
  EXPECT_TRUE(shows("Do You Want To Erase 'EDIT.EXE'?"));
}

TEST_F(AlarmTest, TheCommandInterpretersAlarmNeverOffersToErase) {
  type_text("n");
  // One n is enough to end this alarm. A second question would find no key and give STILL_WAITING.
  EXPECT_EQ(alarm(kv::ALARM_CONTINUE), kv::ALARM_REFUSED);
  EXPECT_FALSE(shows("Do You Want To Erase"));
}

TEST_F(AlarmTest, TheScreenUnderTheAlarmComesBack) {
  // Each row gets a letter of its own, from a to y, so a row restored in the wrong place is
  // noticed as well as a lost one.
  for (int r = 0; r < 25; ++r) kv::put_string(0, r, 7, 1, std::string(80, static_cast<char>('a' + r)));
  std::vector<std::string> before;
  for (int r = 0; r < 25; ++r) before.push_back(pc::screen_row(*machine, r));
  // The watch has to start before the alarm: by the time it returns, the old screen is back and
  // the box can no longer be read.
  watch_screen_for("Failed Detection Level 2");
  type_text("nn");
  EXPECT_EQ(alarm(BOTH), kv::ALARM_REFUSED);
  ASSERT_TRUE(seen()) << "the alarm was drawn over the screen";
  EXPECT_NE(seen_screen().find("Do You Wish To Continue?"), std::string::npos) << seen_screen();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(pc::screen_row(*machine, r), before[static_cast<size_t>(r)]) << "row " << r;
}

TEST_F(AlarmTest, TheAutomaticLogOffIsHandedUp) {
  int polls = 0;
  console->close_when_empty = false;  // nobody types, but input stays open
  // Stands in for the idle timers by putting the time-out into the event at the 50th poll. The
  // limit of 5000 polls ends the test if the alarm ignores it and goes on waiting.
  kv::input_state().idle_hook = [&polls](kv::InputEvent& ev) {
    if (++polls == 50) {
      ev.code = kv::KEY_IDLE_TIMEOUT;
      ev.ready = 1;
    }
    if (polls > 5000) throw pc::InputClosed{};
  };
  EXPECT_EQ(alarm(BOTH), kv::KEY_IDLE_TIMEOUT);
  // The hook counts through a reference and fires only when the count is exactly 50, so the
  // counter has to start again for the second alarm.
  polls = 0;
  type_text("n");
  EXPECT_EQ(alarm(BOTH), kv::KEY_IDLE_TIMEOUT) << "also at the erase question";
}

// ---- Before a launch -------------------------------------------------------

class LaunchCheckTest : public IntegrityTest {
 protected:
  // Sets up an option whose recorded statistics match its program, and stores it both in the page
  // buffer and in MENU.DAT. Each test then changes the file, the option or the configuration and
  // looks at what the check does.
  void SetUp() override {
    IntegrityTest::SetUp();
    kv::config().detection_flags = kv::DETECTION_LEVEL_3;
    drive_c.write("APPS/EDIT.EXE", program_bytes(PROGRAM_SIZE));
    line.letter_index = 0;
    kv::set_text(line.description, "Editor");
    line.drive = 'C';
    kv::set_text(line.directory, "\\APPS");
    // The command has an argument and no extension, so the check itself must work out that
    // EDIT.EXE in \APPS is the file to compare.
    kv::set_text(line.command, "EDIT notes.txt");
    line.file_statistics = statistics_of("C:\\APPS\\EDIT.EXE");
    // The option as the menu loop holds it: in the first page buffer, and
    // that page in MENU.DAT.
    kv::MenuScreen& screen = kv::menu_screen();
    screen.first_page = kv::empty_menu_page(0);
    screen.first_page.page_level = 1;
    screen.first_page.lines[0] = line;
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    ASSERT_EQ(kv::open_data_file(handle, "C:\\MENU.DAT", kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE,
                                 kv::DATA_FILE_CREATE),
              kv::DATA_FILE_OPEN);
    ASSERT_EQ(kv::write_menu_page(handle, screen.first_page), static_cast<int>(kv::MENU_PAGE_SIZE));
    kv::close_handle(handle);
  }

  // Passes the option from the page buffer, while the member line keeps the original statistics to
  // compare with. The result is 1 when the program may run, 0 when it may not, and
  // KEY_IDLE_TIMEOUT when the time-out ended a prompt.
  int check() {
    try {
      return kv::check_program_before_launch("Editor", kv::menu_screen().first_page.lines[0], kv::user());
    } catch (const pc::InputClosed&) {
      return STILL_WAITING;
    }
  }
  // Opens MENU.DAT afresh and reads the page at offset 0, so an update made only in the page
  // buffer would show up as a difference.
  kv::FileStatistics statistics_in_file() {
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    kv::open_data_file(handle, "C:\\MENU.DAT", kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE, 0);
    kv::MenuPage page;
    page.page_offset = 0;
    kv::read_menu_page(handle, page);
    kv::close_handle(handle);
    return page.lines[0].file_statistics;
  }

  static constexpr int STILL_WAITING = 0x7777;
  kv::MenuLine line;
};

TEST_F(LaunchCheckTest, AnUnchangedProgramRunsWithoutAQuestion) {
  EXPECT_EQ(check(), 1);
  EXPECT_TRUE(asked_items().empty());
}

TEST_F(LaunchCheckTest, AChangedProgramRunsOnlyAfterContinuePasswordAndRecalculation) {
  // Byte 25000 lies behind the first block, so only the check over the whole file, level 3, can
  // find this change.
  change_byte("APPS/EDIT.EXE", 25000);
  const kv::FileStatistics changed = statistics_of("C:\\APPS\\EDIT.EXE");
  password_answers() = {0};
  // The first y continues and the second agrees to the re-calculation; the password between them
  // comes from password_answers.
  type_text("yy");
  EXPECT_EQ(check(), 1);
  EXPECT_EQ(kv::menu_screen().first_page.lines[0].file_statistics, changed);
  EXPECT_EQ(statistics_in_file(), changed) << "the new statistics are in MENU.DAT";
  // The next choice of the option passes.
  EXPECT_EQ(check(), 1);
}

TEST_F(LaunchCheckTest, AnOptionOutsideThePageBuffersIsRecordedInItsPageOfMenuDat) {
  change_byte("APPS/EDIT.EXE", 25000);
  const kv::FileStatistics changed = statistics_of("C:\\APPS\\EDIT.EXE");
  // With the buffer emptied, the option is found only in MENU.DAT. The accepted statistics must
  // therefore be written to its page there, although the option was passed in from outside.
  kv::menu_screen().first_page = kv::empty_menu_page(0);  // the shell holds another menu
  password_answers() = {0};
  type_text("yy");
  EXPECT_EQ(kv::check_program_before_launch("Editor", line, kv::user()), 1);
  EXPECT_EQ(statistics_in_file(), changed);
}

TEST_F(LaunchCheckTest, ARefusalKeepsTheFileAndItsStatistics) {
  change_byte("APPS/EDIT.EXE", 25000);
  type_text("nn");
  EXPECT_EQ(check(), 0);
  EXPECT_TRUE(host_exists("APPS/EDIT.EXE"));
  // The old statistics stay recorded, so the changed program still counts as changed at the next
  // choice.
  EXPECT_EQ(statistics_in_file(), line.file_statistics);
}

TEST_F(LaunchCheckTest, AWrongDetectionPasswordChangesNothing) {
  change_byte("APPS/EDIT.EXE", 25000);
  password_answers() = {1};
  type_text("y");
  EXPECT_EQ(check(), 0);
  EXPECT_EQ(statistics_in_file(), line.file_statistics);
}

TEST_F(LaunchCheckTest, EraseWithThePasswordDeletesTheProgram) {
  change_byte("APPS/EDIT.EXE", 25000);
  password_answers() = {0};
  // Declining to continue leads to the erase question, and the password is asked only after its
  // yes. The result is 0 because no program is left to run.
  type_text("ny");
  EXPECT_EQ(check(), 0);
  EXPECT_FALSE(host_exists("APPS/EDIT.EXE"));
}

TEST_F(LaunchCheckTest, TheAlarmNamesTheProgramAndTheOption) {
  change_byte("APPS/EDIT.EXE", 100);
  EXPECT_EQ(check(), STILL_WAITING);
  // Level 3 is configured, but byte 100 lies in the first block, so the comparison already stops
  // at level 2.
  EXPECT_TRUE(shows("Failed Detection Level 2"));
  EXPECT_TRUE(shows("Warning: EDIT.EXE has been changed!"));
  EXPECT_TRUE(shows("* New Version of 'Editor'"));
}

TEST_F(LaunchCheckTest, ABatchFileIsNeverCompared) {
  // The program has to go first, because DOS prefers EDIT.EXE to EDIT.BAT in the same directory.
  // The statistics recorded for it stay in the option and must not be held against the batch file.
  host_remove("APPS/EDIT.EXE");
  drive_c.write("APPS/EDIT.BAT", "@ECHO changed\r\n");
  EXPECT_EQ(check(), 1);
  EXPECT_TRUE(asked_items().empty());
  EXPECT_FALSE(shows("Failed Detection"));
}

TEST_F(LaunchCheckTest, OptionsWithoutStatisticsOrAProgramAreNotChecked) {
  // The program is changed for the whole test, so each 1 below means the comparison was skipped.
  // The three reasons are tried one at a time, with the earlier one undone first.
  change_byte("APPS/EDIT.EXE", 100);
  kv::MenuLine& l = kv::menu_screen().first_page.lines[0];
  l.file_statistics = {};
  EXPECT_EQ(check(), 1) << "no statistics recorded";
  l.file_statistics = line.file_statistics;
  l.option_word = kv::OPTION_CUSTOM_APP;
  EXPECT_EQ(check(), 1) << "a custom application";
  l.option_word = 0;
  kv::config().detection_flags = 0;
  EXPECT_EQ(check(), 1) << "detection off";
}

TEST_F(LaunchCheckTest, LevelOneLetsASameLengthChangeRun) {
  kv::config().detection_flags = kv::DETECTION_LEVEL_1;
  change_byte("APPS/EDIT.EXE", 100);
  EXPECT_EQ(check(), 1);
}

TEST_F(LaunchCheckTest, ARefusedRunDoesNotReachTheLaunchAndATimeOutIsHandedUp) {
  // Through the shell's hook, as running a selection calls it.
  kv::install_integrity_check();
  change_byte("APPS/EDIT.EXE", 100);
  type_text("nn");
  // The hook reports a refusal with a value other than 0, while the direct call gives 0 for it.
  // The time-out comes through as KEY_IDLE_TIMEOUT either way.
  EXPECT_NE(kv::call_check_program_before_launch("Editor", kv::menu_screen().first_page.lines[0], kv::user()), 0);
  int polls = 0;
  console->close_when_empty = false;  // nobody types, but input stays open
  kv::input_state().idle_hook = [&polls](kv::InputEvent& ev) {
    if (++polls == 50) {
      ev.code = kv::KEY_IDLE_TIMEOUT;
      ev.ready = 1;
    }
    if (polls > 5000) throw pc::InputClosed{};
  };
  EXPECT_EQ(kv::call_check_program_before_launch("Editor", kv::menu_screen().first_page.lines[0], kv::user()),
            kv::KEY_IDLE_TIMEOUT);
}

TEST_F(LaunchCheckTest, AProgramOnADisketteWaitsForItAndEscRefusesTheRun) {
  // A: is not mapped: it never holds a diskette.
  kv::menu_screen().first_page.lines[0].drive = 'A';
  EXPECT_EQ(check(), STILL_WAITING);
  EXPECT_TRUE(shows("Insert EDIT Diskette In Drive A"));
  // The BIOS key word for Esc: scan code 01h and character 1Bh.
  type_keys({0x011B});
  EXPECT_EQ(check(), 0);
  int polls = 0;
  console->close_when_empty = false;  // nobody types, but input stays open
  kv::input_state().idle_hook = [&polls](kv::InputEvent& ev) {
    if (++polls == 50) {
      ev.code = kv::KEY_IDLE_TIMEOUT;
      ev.ready = 1;
    }
    if (polls > 5000) throw pc::InputClosed{};
  };
  EXPECT_EQ(check(), kv::KEY_IDLE_TIMEOUT) << "the time-out in the prompt is handed up";
}

// ---- The first start -------------------------------------------------------

class StartupTest : public IntegrityTest {
 protected:
  // Sets up a shell that matches its built-in statistics and an interpreter named by COMSPEC. The
  // shell's file must be written before expected() is computed from it. The two files use
  // different seeds, so their contents differ.
  void SetUp() override {
    IntegrityTest::SetUp();
    drive_c.write("KV/KVSHELL.EXE", program_bytes(PROGRAM_SIZE, 7));
    drive_c.write("DOS/KVCMD.EXE", program_bytes(PROGRAM_SIZE, 9));
    install("C:\\KV\\KVSHELL.EXE", {{"COMSPEC", "C:\\DOS\\KVCMD.EXE"}});
    expected() = shell_statistics();
    // The source gives the shell's values whatever program it is asked about, so another program
    // with different contents counts as changed.
    kv::set_builtin_statistics_source([](std::string_view, std::string_view) { return expected(); });
    kv::config().detection_flags = kv::DETECTION_LEVEL_3;
  }

  // Static, so that the source, a lambda without captures, can reach it. SetUp assigns it anew,
  // which keeps values from leaking between tests.
  static kv::BuiltinStatistics& expected() {
    static kv::BuiltinStatistics value;
    return value;
  }
  // Built from the length and the check of the first block. This is why the tests that alter the
  // shell change byte 50 or append to the file.
  kv::BuiltinStatistics shell_statistics() const {
    const kv::FileStatistics s = statistics_of("C:\\KV\\KVSHELL.EXE");
    uint32_t length = 0, first = 0, all = 0;
    kv::file_statistics("C:\\KV\\KVSHELL.EXE", length, first, all, kv::STATISTICS_FIRST_BLOCK, 0);
    return {s.file_length, first};
  }

  // The start can end in two ways. If the check returns, exit_code is -1 and result holds its
  // value; if it ends the program, exit_code holds the code it ended with.
  kvtest::RunOutcome start() {
    return run([this] {
      try {
        return kv::run_startup_integrity_check(kv::user(), drawn);
      } catch (const pc::InputClosed&) {
        return STILL_WAITING;
      }
    });
  }
  kv::ConfigRecord config_in_file() const {
    kv::ConfigRecord record;
    kv::read_config(kv::program_path(kv::PATH_CONFIG_FILE), record, 0);
    return record;
  }
  // Records the interpreter's statistics as a first start would.
  void record_interpreter() {
    const kv::FileStatistics s = statistics_of("C:\\DOS\\KVCMD.EXE");
    kv::config().system_file_lengths[0] = s.file_length;
    // The configuration keeps the check values in 16 bits, so the upper half is cut off here just
    // as a real start does it.
    kv::config().system_file_first_checks[0] = static_cast<uint16_t>(s.first_block_check);
    kv::config().system_file_all_checks[0] = static_cast<uint16_t>(s.all_blocks_check);
  }
  bool set_hidden_system(const std::string& dos_path) {
    return dos::set_attributes(dos_path, dos::kAttrHidden | dos::kAttrSystem) == dos::kOk;
  }

  static constexpr int STILL_WAITING = 0x7777;
  int drawn = 0;
};

TEST_F(StartupTest, UnchangedProgramsPassAndTheInterpreterIsRecordedSilently) {
  // Nothing is recorded for the interpreter yet, so there is nothing to compare. Its values are
  // stored in memory and in MENU.CNF without a question.
  const kvtest::RunOutcome outcome = start();
  EXPECT_EQ(outcome.exit_code, -1);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_TRUE(asked_items().empty());
  const kv::FileStatistics s = statistics_of("C:\\DOS\\KVCMD.EXE");
  EXPECT_EQ(kv::config().system_file_lengths[0], s.file_length);
  EXPECT_EQ(kv::config().system_file_first_checks[0], static_cast<uint16_t>(s.first_block_check));
  EXPECT_EQ(kv::config().system_file_all_checks[0], static_cast<uint16_t>(s.all_blocks_check));
  EXPECT_EQ(config_in_file().system_file_lengths[0], s.file_length) << "MENU.CNF is written";
  EXPECT_EQ(drawn, 1) << "the saving box drew the screen frame";
}

TEST_F(StartupTest, AChangedShellOffersOnlyToEraseItAndEndsTheProgram) {
  change_byte("KV/KVSHELL.EXE", 50);
  // The erase question is the only one, so a single n ends the alarm. Even with the file kept, the
  // changed shell must not go on running.
  type_text("n");
  const kvtest::RunOutcome outcome = start();
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(main_batch(), head()) << "the batch loop ends at the DOS prompt";
  EXPECT_TRUE(host_exists("KV/KVSHELL.EXE"));
}

TEST_F(StartupTest, TheChangedShellsAlarmAsksTheEraseQuestion) {
  change_byte("KV/KVSHELL.EXE", 50);
  EXPECT_EQ(start().result, STILL_WAITING);
  EXPECT_TRUE(shows("Failed Detection Level 2"));
  EXPECT_TRUE(shows("Do You Want To Erase 'KVSHELL.EXE'?"));
  EXPECT_FALSE(shows("Do You Wish To Continue?"));
}

TEST_F(StartupTest, ALongerShellIsLevelOneAndErasingItNeedsThePassword) {
  // Four bytes more than the 30000 expected, with the beginning unchanged, so the length alone
  // gives the alarm.
  drive_c.write("KV/KVSHELL.EXE", program_bytes(PROGRAM_SIZE, 7) + "tail");
  password_answers() = {0};
  type_text("y");
  EXPECT_EQ(start().exit_code, 0);
  EXPECT_FALSE(host_exists("KV/KVSHELL.EXE"));
}

TEST_F(StartupTest, AChangedInterpreterAcceptedLetsTheStartGoOn) {
  // The values must be recorded before the file is changed; otherwise the start would take the
  // changed file as its first record and raise no alarm.
  record_interpreter();
  change_byte("DOS/KVCMD.EXE", 20000);
  password_answers() = {0};
  type_text("yy");
  const kvtest::RunOutcome outcome = start();
  EXPECT_EQ(outcome.exit_code, -1);
  EXPECT_EQ(outcome.result, 0);
  const kv::FileStatistics s = statistics_of("C:\\DOS\\KVCMD.EXE");
  // Byte 20000 is behind the first block, so the check over all blocks is the value that shows the
  // new record reached the file.
  EXPECT_EQ(config_in_file().system_file_all_checks[0], static_cast<uint16_t>(s.all_blocks_check));
}

TEST_F(StartupTest, AChangedInterpreterRefusedEndsAtThePrompt) {
  record_interpreter();
  const kv::ConfigRecord before = kv::config();
  change_byte("DOS/KVCMD.EXE", 20000);
  type_text("n");
  const kvtest::RunOutcome outcome = start();
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(main_batch(), head());
  EXPECT_EQ(kv::config().system_file_all_checks, before.system_file_all_checks);
  EXPECT_TRUE(host_exists("DOS/KVCMD.EXE")) << "the interpreter is never offered for erasing";
}

TEST_F(StartupTest, AnInterpretersAlarmLeftUntilTheLogOffHandsTheTimeOutUp) {
  record_interpreter();
  change_byte("DOS/KVCMD.EXE", 20000);
  const kv::ConfigRecord before = kv::config();
  int polls = 0;
  console->close_when_empty = false;  // nobody types, but input stays open
  kv::input_state().idle_hook = [&polls](kv::InputEvent& ev) {
    if (++polls == 50) {
      ev.code = kv::KEY_IDLE_TIMEOUT;
      ev.ready = 1;
    }
    if (polls > 5000) throw pc::InputClosed{};
  };
  const kvtest::RunOutcome outcome = start();
  // The time-out does not end the program here. The check returns it, so that the caller can log
  // off.
  EXPECT_EQ(outcome.exit_code, -1);
  EXPECT_EQ(outcome.result, kv::KEY_IDLE_TIMEOUT);
  EXPECT_EQ(kv::config().system_file_all_checks, before.system_file_all_checks) << "nothing accepted";
}

TEST_F(StartupTest, NoDetectionChecksOnlyTheOwnPrograms) {
  kv::config().detection_flags = kv::DETECTION_OFF;
  change_byte("DOS/KVCMD.EXE", 20000);
  EXPECT_EQ(start().result, 0);
  // A length of 0 means nothing is recorded: with detection off the interpreter is neither
  // compared nor entered.
  EXPECT_EQ(kv::config().system_file_lengths[0], 0u);
}

TEST_F(StartupTest, KvSetupIsCheckedWhenInstalled) {
  drive_c.write("KV/KVSETUP.EXE", program_bytes(PROGRAM_SIZE, 3));
  // The flag marks KVSETUP as installed. The source still gives the shell's values, made with seed
  // 7, so this file with seed 3 cannot match them.
  kv::component_flags().first |= kv::COMPONENT_SETUP;
  type_text("n");
  EXPECT_EQ(start().exit_code, 0) << "KVSETUP.EXE differs from the values given";
}

// A KVSETUP or KVUSAGE put in place of the shipped one can carry a stamp
// of its own that matches it: the shell goes by what it carries itself
// (this test program was stamped by no build, so it carries zeros).
TEST_F(StartupTest, KvSetupAndKvUsageAreCheckedAgainstWhatTheShellCarriesNotWhatTheyCarry) {
  // Reads the running test program itself, which carries a real statistics block that can be
  // copied into the made-up program.
  std::ifstream in("/proc/self/exe", std::ios::binary);
  const std::vector<uint8_t> self{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t block = kv::find_statistics_block(self);
  ASSERT_NE(block, kv::NO_OWN_BLOCK);
  std::string image = program_bytes(PROGRAM_SIZE, 3);
  std::copy_n(self.begin() + static_cast<long>(block), kv::OWN_BLOCK_SIZE, image.begin() + 4096);
  std::vector<uint8_t> stamped(image.begin(), image.end());
  // Stamping writes the image's own statistics into the copied block, so the file agrees with
  // itself and only an outside value can tell it from the shipped one.
  ASSERT_TRUE(kv::stamp_statistics(stamped));
  // Takes the fixture's source away, so the expected values come from the block in this test
  // program.
  kv::set_builtin_statistics_source(nullptr);
  for (const char* name : {"KVSETUP.EXE", "KVUSAGE.EXE"}) {
    SCOPED_TRACE(name);
    drive_c.write(std::string("KV/") + name, std::string(stamped.begin(), stamped.end()));
    const std::string path = std::string("C:\\KV\\") + name;
    kv::BuiltinStatistics own;
    ASSERT_EQ(kv::read_program_statistics(path, own), 0);
    EXPECT_EQ(own, kv::statistics_of_bytes(stamped)) << "the file vouches for itself";
    EXPECT_EQ(kv::expected_builtin_statistics(name, path), kv::BuiltinStatistics{});
  }
}

TEST_F(StartupTest, ACheckValueOfTenThousandHexIsNoPermanentAlarm) {
  // A first block whose CRC is FFFFh: the check value 10000h does not fit
  // the 16 bits the configuration keeps.
  std::string bytes = program_bytes(600, 5);
  // The last two bytes enter this CRC by exclusive or, high byte first. With two zero bytes at the
  // end it gives lead, so lead ^ FFFFh as the tail turns it into FFFFh: a lead of 1234h would need
  // EDCBh.
  const uint16_t lead = kv::crc16(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>((bytes + std::string(2, '\0')).data()), bytes.size() + 2));
  const uint16_t tail = static_cast<uint16_t>(lead ^ 0xFFFF);
  bytes.push_back(static_cast<char>(tail >> 8));
  bytes.push_back(static_cast<char>(tail & 0xFF));
  drive_c.write("DOS/KVCMD.EXE", bytes);
  ASSERT_EQ(statistics_of("C:\\DOS\\KVCMD.EXE").first_block_check, 0x10000u);
  EXPECT_EQ(start().result, 0);
  // The low 16 bits of 10000h are 0, so the stored check value looks like an empty one. The length
  // is what shows that the interpreter was recorded.
  ASSERT_NE(kv::config().system_file_lengths[0], 0u);
  EXPECT_EQ(start().result, 0) << "the second start compares the low 16 bits";
  EXPECT_TRUE(asked_items().empty());
  EXPECT_FALSE(shows("Failed Detection"));
}

TEST_F(StartupTest, HiddenSystemFilesAreRecordedAndDirstampSkipsThem) {
  record_interpreter();
  drive_c.write("IO.SYS", program_bytes(4000, 2));
  drive_c.write("MSDOS.SYS", "");
  // An ordinary file without the two attributes, which must not take one of the two places for
  // system files.
  drive_c.write("PLAIN.TXT", "text");
  if (!set_hidden_system("C:\\IO.SYS") || !set_hidden_system("C:\\MSDOS.SYS")) {
    GTEST_SKIP() << "the host file system keeps no DOS attributes";
  }
  EXPECT_EQ(start().result, 0);
  const kv::ConfigRecord& c = kv::config();
  // Which of the two the search gives first is the layer's order; both
  // are recorded, the empty one with the length 1 (nothing to compare).
  EXPECT_TRUE((c.system_file_lengths[1] == 4000 && c.system_file_lengths[2] == 1) ||
              (c.system_file_lengths[1] == 1 && c.system_file_lengths[2] == 4000));

  // Empties both places, so the next start searches as if no system file had been recorded.
  kv::config().system_file_lengths[1] = kv::config().system_file_lengths[2] = 0;
  host_remove("IO.SYS");
  host_remove("MSDOS.SYS");
  drive_c.write("DIRSTAMP.SYS", "x");
  // The file has the same attributes as the system files, so only its name can keep it out of the
  // record.
  ASSERT_TRUE(set_hidden_system("C:\\DIRSTAMP.SYS"));
  EXPECT_EQ(start().result, 0);
  EXPECT_EQ(kv::config().system_file_lengths[1], 0u);
  EXPECT_EQ(kv::config().system_file_lengths[2], 0u);
}

TEST_F(StartupTest, WithoutComspecNoSystemFileIsChecked) {
  // Replaces the environment from SetUp with an empty one. KVCMD.EXE is still on the drive, but
  // without COMSPEC nothing names it as the interpreter, so its length stays 0.
  install("C:\\KV\\KVSHELL.EXE", {});
  EXPECT_EQ(start().result, 0);
  EXPECT_EQ(kv::config().system_file_lengths[0], 0u);
}

}  // namespace
