// MAIN.BAT as the shell writes it for a run: the golden files of the
// commands users put in their menus, the lines back to the shell with the
// level file, the once-per-run KV mark, and what a batch that cannot be
// written leaves behind.

#include "shell/launch_batch.h"

#include <gtest/gtest.h>

#include <string>

#include "common/break_handling.h"
#include "common/frame_state.h"
#include "common/menu_path.h"
#include "common/scrambler.h"
#include "launch_fixture.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"

namespace {

using kvtest::LaunchTest;

// With the defaults the line has no drive and no directory, so the batch gets neither a drive line
// nor a CD before the command.
kv::MenuLine option_line(std::string_view command, uint16_t option_word = 0, char drive = 0,
                         std::string_view directory = {}) {
  kv::MenuLine line;
  line.letter_index = 0;
  kv::set_text(line.description, "Word Processor");
  kv::set_text(line.command, command);
  line.option_word = option_word;
  line.drive = drive;
  kv::set_text(line.directory, directory);
  return line;
}

// body is compared together with head(). It starts with SET KV=1 because SetUp resets the launch
// state and installs with an empty environment.
struct GoldenCase {
  const char* name;
  kv::MenuLine line;
  std::string body;  // what follows the first two lines
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoldenCase. A failure then shows the case's name instead of its raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// LaunchTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class GoldenBatch : public LaunchTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenBatch, TheBatchIsWrittenLineForLine) {
  const GoldenCase& c = GetParam();
  enter_depth(1);
  // The page is set although no case asks for the return to a sub-menu. The restart lines expected
  // below therefore also show that a level alone adds no /S option.
  menu_path[1] = kv::MenuPathEntry{1500, 0, 10, "TOOLS"};
  EXPECT_EQ(kv::write_launch_batch(kv::user(), &c.line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN);
  EXPECT_EQ(main_batch(), head() + c.body);
}

// The command may leave another drive or directory current, so both are restored before MAIN
// restarts the shell. The text ends in 0x1A, the DOS end-of-file character. It is a plain char
// pointer, so each case wraps its own literal in std::string to make the + work.
constexpr const char* kBack = "C:\r\nCD \\KV\r\nMAIN\r\n\x1A";

// The directory is normalised to start at the root: "WP", "\WP" and "  WP  " all give CD \WP.
// Drive D gets a line of its own, while C, where MAIN.BAT stands, gets none. The two cases without
// kBack spell out their endings: exit to DOS has no way back, and log off restarts with /L.
INSTANTIATE_TEST_SUITE_P(
    Commands, GoldenBatch,
    ::testing::Values(
        GoldenCase{"the user and no project in use", option_line("WP %USER% %PROJ%", 0, 'D', "WP"),
                   std::string("SET KV=1\r\nD:\r\nCD \\WP\r\nWP ANN None\r\n") + kBack},
        GoldenCase{"the words in any case", option_line("wp %user% %Proj%"),
                   std::string("SET KV=1\r\nwp ANN None\r\n") + kBack},
        GoldenCase{"BATCH calls the batch file", option_line("BATCH SETUP"),
                   std::string("SET KV=1\r\nCall SETUP\r\n") + kBack},
        GoldenCase{"dir a: only prints: a PAUSE follows", option_line("dir a:"),
                   std::string("SET KV=1\r\ndir a:\r\nPAUSE\r\n") + kBack},
        GoldenCase{"DIRX is a program of its own", option_line("DIRX"),
                   std::string("SET KV=1\r\nDIRX\r\n") + kBack},
        GoldenCase{"PAUSE asked for", option_line("WP", kv::OPTION_PAUSE_AFTER),
                   std::string("SET KV=1\r\nWP\r\nPAUSE\r\n") + kBack},
        GoldenCase{"exit to DOS after: nothing back to the shell",
                   option_line("WP", kv::OPTION_EXIT_TO_DOS_AFTER, 'D', "\\WP"),
                   "SET KV=1\r\nD:\r\nCD \\WP\r\nWP\r\n"},
        GoldenCase{"the drive of MAIN.BAT is not changed to", option_line("WP", 0, 'C', "APPS\\WP"),
                   std::string("SET KV=1\r\nCD \\APPS\\WP\r\nWP\r\n") + kBack},
        GoldenCase{"blanks round the command and directory go", option_line("  WP  ", 0, 0, "  WP  "),
                   std::string("SET KV=1\r\nCD \\WP\r\nWP\r\n") + kBack},
        GoldenCase{"log off after: the restart line says so",
                   option_line("WP", kv::OPTION_LOG_OFF_AFTER),
                   "SET KV=1\r\nWP\r\nC:\r\nCD \\KV\r\nMAIN /L\r\n\x1A"}));

// The restart line is put together from three sources: /D4 from d_value, /S2 from the menu depth,
// and /1500/3/17 from the page key, position and selection of the deepest entry, menu_path[2]. The
// level above it, page 3000, travels only in the level file.
TEST_F(LaunchTest, TheReturnToASubMenuCarriesTheLevelsInTheLevelFile) {
  kv::frame_state().d_value = 4;
  enter_depth(2);
  menu_path[1] = kv::MenuPathEntry{3000, 1, 11, "TOOLS"};
  menu_path[2] = kv::MenuPathEntry{1500, 3, 17, "EDITORS"};
  const kv::MenuLine line = option_line("WP", kv::OPTION_RETURN_TO_SUB_MENU);
  ASSERT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN);
  EXPECT_EQ(main_batch(), head() + "SET KV=1\r\nWP\r\nC:\r\nCD \\KV\r\nMAIN /D4 /S2/1500/3/17\r\n\x1A");

  // Three levels, scrambled, in the temporary directory (the program
  // directory without TMP); the next start reads them back and deletes it.
  const std::string bytes = drive_c.read("KV/00000000.SUB");
  // Depth 2 gives three records, for levels 0, 1 and 2, so level n starts at n times the record
  // size.
  ASSERT_EQ(bytes.size(), 3 * kv::MENU_LEVEL_RECORD_SIZE);
  kv::MenuLevelRecord second{};
  std::copy_n(bytes.begin() + 2 * kv::MENU_LEVEL_RECORD_SIZE, second.size(), second.begin());
  // Applying the scrambler to the stored bytes gives the plain text back. Each record can be
  // decoded alone, without the ones before it.
  kv::scramble_buffer(second, kv::SCRAMBLE_KEY_LEVEL);
  // The fields have fixed widths: the title padded with blanks to 23 characters, then the page key
  // in 7, the position in 2 and the selection in 5, all right-aligned. That makes 37 bytes, and
  // the comparison fails on any other record size.
  EXPECT_EQ(std::string(second.begin(), second.end()),
            "EDITORS" + std::string(16, ' ') + "   1500" + " 3" + "   17");

  std::vector<kv::MenuPathEntry> read_back(6);
  // The argument is the /S option exactly as the restart line carried it, and the result is the
  // depth named there, 2.
  EXPECT_EQ(kv::read_level_file("/S2/1500/3/17", read_back, kv::user(), kv::program_path(kv::PATH_TEMP_DIRECTORY)),
            2);
  EXPECT_EQ(read_back[1].page_key, 3000);
  EXPECT_EQ(read_back[1].selection, 11);
  EXPECT_EQ(read_back[2].page_key, 1500);
  EXPECT_EQ(read_back[2].position, 3);
  EXPECT_EQ(read_back[2].selection, 17);
  // Only the seven letters are compared, which leaves open whether the title comes back with its
  // padding.
  EXPECT_EQ(read_back[2].title.substr(0, 7), "EDITORS");
  EXPECT_FALSE(host_exists("KV/00000000.SUB"));
}

// install() is called again to rebuild the paths for a program in the root. MAIN.BAT then lies in
// the root too, so it is read directly and not through main_batch(), which looks in KV.
TEST_F(LaunchTest, ARootInstallGoesBackToTheRootNotToAnEmptyCd) {
  install("C:\\KVSHELL.EXE", {});
  enter_depth(1);
  const kv::MenuLine line = option_line("WP");
  ASSERT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN);
  EXPECT_EQ(drive_c.read("MAIN.BAT"), head() + "SET KV=1\r\nWP\r\nC:\r\nCD \\\r\nMAIN\r\n\x1A");
}

TEST_F(LaunchTest, SetKvIsWrittenOnceARunAndNeverWhenKvIsSet) {
  enter_depth(1);
  const kv::MenuLine line = option_line("WP");
  ASSERT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN);
  EXPECT_NE(main_batch().find("SET KV=1\r\n"), std::string::npos);
  ASSERT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN);
  EXPECT_EQ(main_batch().find("SET KV"), std::string::npos) << "never twice in one run";

  // This begins a new run. Without the reset the mark from the first write would suppress the line
  // by itself, and the KV=1 environment would prove nothing.
  kv::reset_launch_state();
  install("C:\\KV\\KVSHELL.EXE", {{"KV", "1"}});
  ASSERT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN);
  EXPECT_EQ(main_batch().find("SET KV"), std::string::npos) << "started inside the batch loop";

  // No reset is needed here, because the write before it put out no SET KV line and so left the
  // mark clear.
  install("C:\\KV\\KVSHELL.EXE", {{"KV", "0"}});
  ASSERT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN);
  EXPECT_NE(main_batch().find("SET KV=1\r\n"), std::string::npos) << "KV of 0 counts as not set";
}

// CALL and the @ prefix came with DOS 3.3. For 3.20 the first line is therefore a bare ECHO OFF,
// which rules out head(), and the batch file runs through COMMAND /C. The interpreter comes from
// COMSPEC with its extension dropped: C:\COMMAND.COM becomes C:\COMMAND.
TEST_F(LaunchTest, BeforeDos330BatchCallsGoThroughTheInterpreter) {
  pc::MachineProfile dos320;
  dos320.dos_major = 3;
  dos320.dos_minor = 20;
  make_machine(dos320);
  kv::init_screen();
  install("C:\\KV\\KVSHELL.EXE", {{"COMSPEC", "C:\\COMMAND.COM"}});
  enter_depth(1);
  const kv::MenuLine line = option_line("BATCH SETUP");
  ASSERT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN);
  EXPECT_EQ(main_batch(), "ECHO OFF\r\nKVSHELL \xFF   %1 %2 %3 %4 %5\r\nSET KV=1\r\nC:\\COMMAND /C SETUP\r\n" +
                              std::string(kBack));
}

TEST_F(LaunchTest, CtrlBreakIsHandedOnOnlyForALaunchThatIsWritten) {
  enter_depth(1);
  // 0x1234 is just a recognisable value: it may turn up in break_byte only after a successful
  // write.
  kv::frame_state().breaks.saved_break_word = 0x1234;
  const kv::MenuLine line = option_line("WP", kv::OPTION_DISABLE_BREAK);

  // A directory of the same name makes the creation of the file fail.
  drive_c.mkdir("KV/MAIN.BAT");  // cannot be created
  EXPECT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_NOT_CREATED);
  EXPECT_EQ(kv::user().break_byte, 0);
  EXPECT_EQ(kv::break_restore_mode(), kv::BREAK_MODE_RESTORE);

  host_remove("KV/MAIN.BAT");
  ASSERT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN);
  EXPECT_EQ(kv::user().break_byte, 0x1234);
  EXPECT_EQ(kv::break_restore_mode(), kv::BREAK_MODE_RESTORE_CTRL_C);
}

// The batch is written here, unlike in the failing case above, yet the saved word stays where it
// was: with exit to DOS no restarted shell follows to take it over.
TEST_F(LaunchTest, WithExitToDosAfterCtrlBreakIsNotHandedOn) {
  enter_depth(1);
  kv::frame_state().breaks.saved_break_word = 0x1234;
  const kv::MenuLine line = option_line("WP", kv::OPTION_DISABLE_BREAK | kv::OPTION_EXIT_TO_DOS_AFTER);
  ASSERT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN);
  EXPECT_EQ(kv::user().break_byte, 0);
  EXPECT_EQ(kv::break_restore_mode(), kv::BREAK_MODE_RESTORE);
}

// Log off and the return to the sub-menu both leave something behind on success, a flag and a
// file. Asking for both shows that neither is done ahead of a failed creation.
TEST_F(LaunchTest, ABatchThatCannotBeWrittenLeavesNoMarkAndNoLogOff) {
  enter_depth(1);
  menu_path[1] = kv::MenuPathEntry{1500, 0, 10, "TOOLS"};
  drive_c.mkdir("KV/MAIN.BAT");
  const kv::MenuLine line = option_line("WP", kv::OPTION_LOG_OFF_AFTER | kv::OPTION_RETURN_TO_SUB_MENU);
  EXPECT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_NOT_CREATED);
  EXPECT_EQ(kv::user().close_usage_record, 0);
  EXPECT_FALSE(kv::launch_state().kv_mark_written);
  EXPECT_FALSE(host_exists("KV/00000000.SUB")) << "no level file for a run that does not happen";
}

// Unlike the directory in the way, /dev/full can be opened and fails only when data is written
// out. The result must therefore reflect the writes and not just the opening.
TEST_F(LaunchTest, AFullDiskIsAFailureNotALaunch) {
  enter_depth(1);
  link_to_full_device("KV/MAIN.BAT");
  const kv::MenuLine line = option_line("WP");
  EXPECT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_NOT_CREATED);
}

// Put into the command line, the | would start FORMAT as a second command. The old MAIN.BAT must
// survive, so the name has to be checked before the file is overwritten.
TEST_F(LaunchTest, AnUnsafeUserNameIsNeverPutIntoACommand) {
  enter_depth(1);
  drive_c.write("KV/MAIN.BAT", "old");
  kv::set_text(kv::user().user_name, "A|FORMAT");
  const kv::MenuLine line = option_line("WP %USER%");
  EXPECT_EQ(kv::write_launch_batch(kv::user(), &line, menu_path, kv::LAUNCH_BATCH), kv::BATCH_UNSAFE_NAME);
  EXPECT_EQ(main_batch(), "old");

  const kv::MenuLine without = option_line("WP");
  EXPECT_EQ(kv::write_launch_batch(kv::user(), &without, menu_path, kv::LAUNCH_BATCH), kv::BATCH_WRITTEN)
      << "a command that does not use the name runs";
}

struct ProjectCase {
  const char* project_id;
  const char* project_state;
  const char* text;
};

class ProjectText : public LaunchTest, public ::testing::WithParamInterface<ProjectCase> {};

// The project id decides the text: P100 gives P100 whether the state is "None" or empty. An empty
// id, "none" and "denied" in either case give None, and blanks round an id are dropped. The
// brackets in the message make such blanks visible.
TEST_P(ProjectText, ProjIsTheSignedOnProjectOrNone) {
  kv::set_text(kv::user().project_id, GetParam().project_id);
  kv::set_text(kv::user().project_state, GetParam().project_state);
  EXPECT_EQ(kv::batch_project_text(kv::user()), GetParam().text) << "[" << GetParam().project_id << "]";
}

INSTANTIATE_TEST_SUITE_P(Projects, ProjectText,
                         ::testing::Values(ProjectCase{"", "None", "None"}, ProjectCase{"", "", "None"},
                                           ProjectCase{"P100", "None", "P100"}, ProjectCase{"P100", "", "P100"},
                                           ProjectCase{"none", "", "None"}, ProjectCase{"DENIED", "", "None"},
                                           ProjectCase{"denied", "", "None"}, ProjectCase{" P7 ", "", "P7"}));

struct SafeNameCase {
  const char* name;
  bool safe;
};

// The refused names hold characters DOS would act on: pipes and redirections, % for variables, and
// a blank that would split one argument into two. An empty name passes, since it adds nothing to
// the command.
TEST(BatchSafeName, OnlyFileNameCharactersGoIntoACommand) {
  for (const SafeNameCase& c : {SafeNameCase{"ANN", true}, SafeNameCase{"", true}, SafeNameCase{"J-SMITH_2", true},
                                SafeNameCase{"A|B", false}, SafeNameCase{"A>NUL", false}, SafeNameCase{"A<B", false},
                                SafeNameCase{"%PATH%", false}, SafeNameCase{"A B", false},
                                SafeNameCase{"A\x07", false}}) {
    EXPECT_EQ(kv::is_batch_safe_name(c.name), c.safe) << c.name;
  }
}

// The arguments after the program are the /D number, log off, return to the sub-menu, the depth
// and the level. A number of 0 leaves out /D, and without the return flag a depth of 2 still gives
// no /S. The level's title does not appear in the line.
TEST(RestartLine, OptionsStandInTheirOrder) {
  const kv::MenuPathEntry level{1500, 3, 17, "X"};
  EXPECT_EQ(kv::format_restart_line("MAIN", 4, false, true, 2, level), "MAIN /D4 /S2/1500/3/17");
  EXPECT_EQ(kv::format_restart_line("MAIN", 0, true, false, 2, level), "MAIN /L");
  EXPECT_EQ(kv::format_restart_line("MAIN", 1, true, true, 1, level), "MAIN /D1 /L /S1/1500/3/17");
  EXPECT_EQ(kv::format_restart_line("MAIN", 0, false, false, 0, level), "MAIN");
}

}  // namespace
