// The checks of a program line, run as the sub-menu grid runs them when a
// field is left, with the answers a user types to their questions: the
// drive, the directory, the command (internal commands, programs, batch
// files, data files, keywords), the search for a missing program, and the
// default description.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "maint/maintenance_state.h"
#include "maint/menu_edit_state.h"
#include "maint/program_batch_line.h"
#include "maint/program_line_checks.h"
#include "maint/tree_cache.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::key_of;
using kvtest::keys;
using kvtest::typed;
using namespace kv;

// A grid line: description, drive, directory and command.
struct LineFields {
  // The defaults describe an empty line, so a case names just the fields it needs. A drive of 0
  // stands for a line with no drive entered, and an option word of 0 for a plain program line
  // rather than a sub-menu or a custom application.
  const char* description = "";
  char drive = 0;
  const char* directory = "";
  const char* command = "";
  uint16_t option_word = 0;
};

// Builds the menu line from the short form; 'A' gives letter index 0.
MenuLine line_of(char letter, const LineFields& f) {
  MenuLine line;
  line.letter_index = static_cast<uint8_t>(letter - 'A');
  set_text(line.description, f.description);
  line.drive = f.drive;
  set_text(line.directory, f.directory);
  set_text(line.command, f.command);
  line.option_word = f.option_word;
  // These values are deliberately not zero. CommandCheck compares the statistics with an empty
  // FileStatistics afterwards, which would prove nothing if the line had started out empty.
  line.file_statistics = FileStatistics{1234, 5, 6};
  return line;
}

// Drives the real check on line A of a one-line menu. A test calls open_grid first, since leave
// works on the editor built there, then leave, and then reads line A and the global check status.
class ProgramLineCheckTest : public kvtest::BrowserTest {
 protected:
  // The grid over a menu whose line A holds `fields`, with the programs of
  // C:\UTIL (WP.EXE, MENU.BAT, LETTER.DOC) and D:\TOOLS\FINDME.EXE.
  void open_grid(const LineFields& fields) {
    menu.put_menu(0, 0, 1, {line_of('A', fields)});
    write_menu_files();
    start_with_drives("D");
    make('C', "UTIL/WP.EXE");
    make('C', "UTIL/MENU.BAT");
    make('C', "UTIL/LETTER.DOC");
    // The trailing slash makes WP a directory beside WP.EXE, so C:\UTIL\WP exists for the cases
    // that name it as a directory.
    make('C', "UTIL/WP/");
    make('D', "TOOLS/FINDME.EXE");
    build_editor(EDITOR_SUB_MENU_GRID);
  }
  // Line A is left from `column` with `code` for line `new_row`, after an
  // edit of that field (`change`); `answers` are typed for the questions.
  // True when the check returned with every answer used.
  bool leave(int column, uint16_t code, int new_row, uint8_t& change, const std::vector<uint16_t>& answers) {
    // The event is filled in by hand as if the cursor had moved: an item is the first item of its
    // row plus the column. With new_row 0 both items are the same field, so the key code alone
    // tells the check where the user is going.
    resume_editor();
    InputEvent& event = editor->event;
    event.previous_item = line_first_item(*editor, 0) + column;
    event.current_item = line_first_item(*editor, new_row) + column;
    event.code = code;
    // The answers are queued before the call because the check reads them while it runs. A
    // question without an answer stops the call, and returns() then gives false.
    type_keys(answers);
    const bool returned = returns([&] { check_program_line(*editor, event, change, new_row, 0); });
    // Leftover keys count as failure. An answer still waiting means that a question the case
    // expected was not asked, so an empty list together with a true result proves that no question
    // came up.
    return returned && console->pending() == 0 && machine->keys_waiting() == 0;
  }
  std::string command() { return text_of(line('A').command); }
  std::string directory() { return text_of(line('A').directory); }
  std::string description() { return text_of(line('A').description); }
  // The status lives in the shared maintenance state, not in the editor or in the value passed to
  // leave.
  uint16_t status() const { return maintenance_state().line_check_status; }
};

// Leaving line A's file field after an edit, with the answers to the
// questions the command raises: the command as it is stored afterwards.
struct CommandCase {
  // The name also becomes the suffix of the generated test, so it must be unique in the suite and
  // made of characters allowed in an identifier.
  const char* name;
  LineFields line;
  std::vector<uint16_t> answers;
  // From here on the fields are expected results. batch_asked records that the batch file question
  // was put, whatever the answer: both 'y' and 'n' leave the bit set, while a line that already
  // starts with BATCH or CALL leaves it clear.
  const char* command;
  const char* description;
  bool batch_asked;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a parameter. Without it
// a failing case would be shown as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandCheck : public ProgramLineCheckTest, public ::testing::WithParamInterface<CommandCase> {};

// Moves down from the file field of line A to row 1, which makes the check finish the whole line.
TEST_P(CommandCheck, RewritesTheCommand) {
  const CommandCase& c = GetParam();
  open_grid(c.line);
  uint8_t change = CHANGE_FIELD_EDITED;
  ASSERT_TRUE(leave(COLUMN_FILE, KEY_DOWN, 1, change, c.answers)) << screen();
  EXPECT_EQ(command(), c.command);
  EXPECT_EQ(description(), c.description);
  EXPECT_EQ((line('A').option_word & OPTION_BATCH_ASKED) != 0, c.batch_asked);
  // The edit flag has been turned into the line-changed flag and no pending flag remains, so the
  // command was dealt with. This holds for refused and cancelled questions too, and the status is
  // still LINE_OK.
  EXPECT_EQ(change, CHANGE_LINE_CHANGED);
  EXPECT_EQ(status(), LINE_OK);
  EXPECT_EQ(line('A').file_statistics, FileStatistics{}) << "the program may have changed";
  EXPECT_TRUE(maintenance_state().statistics_requested);
}

// The drive and directory that hold WP.EXE, MENU.BAT and LETTER.DOC, so a bare file name in the
// command is found there.
const LineFields IN_UTIL{"", 'C', "\\UTIL", ""};
LineFields in_util(const char* command, const char* description = "") {
  LineFields f = IN_UTIL;
  f.command = command;
  f.description = description;
  return f;
}

// Capitals go to the program word but not to its parameters: "dir /w" becomes "DIR /w". An empty
// description is filled from the rewritten command, "WP" for "wp.exe /x". A data file gets the
// program typed for it in front, and naming another data file brings the question back. In
// TooLongKeepsTheOldCommand the 24 characters typed would grow to 27 with "WP " in front; that is
// refused, the second Enter closes the message, and the old text stays, small letters included.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandCheck,
    ::testing::Values(
        CommandCase{"InternalCommandOnlyCapitalised", in_util("dir /w", "List"), {}, "DIR /w", "List", false},
        CommandCase{"ProgramLosesItsExtension", in_util("wp.exe /x"), {}, "WP /x", "WP", false},
        CommandCase{"ProgramOnThePathOfTheLine", in_util("wp", "Letters"), {}, "WP", "Letters", false},
        CommandCase{"BatchFileTakesBatch", in_util("menu.bat"), {key_of('y')}, "BATCH MENU", "BATCH MENU", true},
        CommandCase{"BatchFileRefused", in_util("menu.bat", "Menu"), {key_of('n')}, "MENU", "Menu", true},
        CommandCase{"BatchKeepsTheWholePath", LineFields{"Menu", 'C', "", "\\util\\menu.bat"}, {key_of('y')},
                    "BATCH \\UTIL\\MENU", "Menu", true},
        CommandCase{"BatchKeywordLine", in_util("batch menu.bat", "Menu"), {}, "BATCH MENU", "Menu", false},
        CommandCase{"CallKeepsItsKeyword", in_util("call menu.bat", "Menu"), {}, "CALL MENU", "Menu", false},
        CommandCase{"DataFileKeepsItsExtension", in_util("letter.doc", "Letter"),
                    keys({typed("wp.exe"), {KEY_ENTER}}), "WP LETTER.DOC", "Letter", false},
        CommandCase{"DataFileQuestionCancelled", in_util("letter.doc", "Letter"), {KEY_ESC}, "LETTER.DOC", "Letter",
                    false},
        CommandCase{"DataFileAskedAgainForAnotherDataFile", in_util("letter.doc", "Letter"),
                    keys({typed("letter.doc"), {KEY_ENTER}, typed("wp"), {KEY_ENTER}}), "WP LETTER.DOC", "Letter",
                    false},
        CommandCase{"TooLongKeepsTheOldCommand", in_util("letter.doc 1234567890abc", "Letter"),
                    keys({typed("wp"), {KEY_ENTER, KEY_ENTER}}), "letter.doc 1234567890abc", "Letter", false},
        CommandCase{"MissingProgramNotSearched", in_util("nothere", "Gone"), {key_of('n')}, "NOTHERE", "Gone",
                    false},
        CommandCase{"MissingKeywordProgramNotSearched", in_util("call nothere", "Gone"), {key_of('n')},
                    "CALL NOTHERE", "Gone", false},
        CommandCase{"SearchedProgramTakesItsPlace", in_util("findme", "Find"), {key_of('y'), KEY_ENTER}, "FINDME",
                    "Find", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The line starts on C:\UTIL, where FINDME does not exist. 'y' agrees to the search and Enter
// takes the program found on D:, which replaces both the drive and the directory of the line.
TEST_F(ProgramLineCheckTest, ASearchedProgramBringsItsDriveAndDirectory) {
  open_grid(in_util("findme"));
  uint8_t change = CHANGE_FIELD_EDITED;
  ASSERT_TRUE(leave(COLUMN_FILE, KEY_DOWN, 1, change, {key_of('y'), KEY_ENTER})) << screen();
  EXPECT_EQ(line('A').drive, 'D');
  EXPECT_EQ(directory(), "\\TOOLS");
  EXPECT_EQ(command(), "FINDME");
  EXPECT_EQ(description(), "FINDME");
  EXPECT_TRUE(editor->legend_redraw);
}

TEST_F(ProgramLineCheckTest, ASearchIntoADirectoryTooLongForTheLineMakesACustomApplication) {
  open_grid(in_util("deep"));
  // The directory is 35 characters long, four names of 8, 8, 7 and 8 characters with a backslash
  // before each, which is more than the line can take.
  make('D', "VERYLONG/DIRECTOR/YTHATIS/LONGERTH/DEEP.EXE");
  uint8_t change = CHANGE_FIELD_EDITED;
  ASSERT_TRUE(leave(COLUMN_FILE, KEY_DOWN, 1, change, {key_of('y'), KEY_ENTER})) << screen();
  const MenuLine& a = line('A');
  EXPECT_NE(a.option_word & OPTION_CUSTOM_APP, 0);
  // The target is the record number where the chain starts in the custom file. Zero means that
  // there is no record, so it must not be zero here.
  EXPECT_NE(a.target, 0u);
  // The program's place now lives in the chain, so drive, directory and command are all emptied;
  // otherwise the line would describe two things at once.
  EXPECT_EQ(a.drive, 0);
  EXPECT_EQ(directory(), "");
  EXPECT_EQ(command(), "");
  // The line was left with KEY_DOWN; the check has replaced the code in the event itself.
  EXPECT_EQ(editor->event.code, KEY_F5) << "the custom-application editor opens next";
  EXPECT_EQ(description(), "Custom for Option 'A'");
  const kvtest::TextFileImage custom = custom_on_disk();
  ASSERT_FALSE(custom.records.empty());
  EXPECT_EQ(kvtest::lines_of_chain(custom, static_cast<uint16_t>(a.target)),
            (std::vector<std::string>{"D:", "CD \\VERYLONG\\DIRECTOR\\YTHATIS\\LONGERTH", "DEEP.EXE"}));
  // By the layout of a chain, the text takes 2 + 1 + 38 + 1 + 8 + 1 + 1 = 52 bytes, counting the
  // separators and the end mark, and one record holds it.
  EXPECT_EQ(kvtest::records_of_chain(custom, static_cast<uint16_t>(a.target)).size(), 1u);
}

// The custom record has to be written before the line is emptied, so a failed write must leave
// drive, directory and target alone. The command is still put in capitals, "deep" to "DEEP",
// because that does not depend on the write.
TEST_F(ProgramLineCheckTest, ACustomApplicationThatCannotBeStoredLeavesTheLineAsItWas) {
  open_grid(in_util("deep", "Deep"));
  make('D', "VERYLONG/DIRECTOR/YTHATIS/LONGERTH/DEEP.EXE");
  std::filesystem::create_directories(drive_c / "KV/MENU.CUS");  // no file can be made there
  uint8_t change = CHANGE_FIELD_EDITED;
  // The third key closes the message about the failed write. Without it the call would stop there
  // and leave would return false.
  ASSERT_TRUE(leave(COLUMN_FILE, KEY_DOWN, 1, change, {key_of('y'), KEY_ENTER, KEY_ENTER})) << screen();
  const MenuLine& a = line('A');
  EXPECT_EQ(a.option_word & OPTION_CUSTOM_APP, 0);
  EXPECT_EQ(a.target, 0u);
  EXPECT_EQ(a.drive, 'C');
  EXPECT_EQ(directory(), "\\UTIL");
  EXPECT_EQ(command(), "DEEP");
  EXPECT_EQ(description(), "Deep");
}

// The question a command raises, as it shows before it is answered.
struct QuestionCase {
  // The command typed into the line, and a piece of the text that must be on the screen while the
  // question waits.
  const char* command;
  const char* question;
};

void PrintTo(const QuestionCase& c, std::ostream* out) { *out << c.command; }

class CommandQuestion : public ProgramLineCheckTest, public ::testing::WithParamInterface<QuestionCase> {};

// No answers are given on purpose: the call stops inside the question, leave returns false, and
// the screen can be searched for the text.
TEST_P(CommandQuestion, NamesTheFile) {
  open_grid(in_util(GetParam().command, "Named"));
  uint8_t change = CHANGE_FIELD_EDITED;
  EXPECT_FALSE(leave(COLUMN_FILE, KEY_DOWN, 1, change, {}));
  EXPECT_GT(row_of(GetParam().question), 0) << screen();
}

// The last case has a path of 23 characters, and the question shows the bare name NOTHERE instead
// of the whole path.
INSTANTIATE_TEST_SUITE_P(Questions, CommandQuestion,
                         ::testing::Values(QuestionCase{"menu.bat", "File \"MENU.BAT\" is a batch file."},
                                           QuestionCase{"letter.doc", "is not an executable file."},
                                           QuestionCase{"\\very\\deep\\path\\nothere", "File \"NOTHERE\""}));

// When the line counts as left, and which checks then run.
struct LeaveCase {
  // The first six fields describe the move, the rest what must hold after it. A new_row of 0 keeps
  // the cursor on line A and 1 takes it to the next line.
  const char* name;
  LineFields line;
  int column;
  uint16_t code;
  int new_row;
  std::vector<uint16_t> answers;
  uint8_t change;        // afterwards, from CHANGE_FIELD_EDITED
  uint16_t status;       // afterwards
  const char* command;   // afterwards
  const char* directory;
  char drive;
  const char* description;
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class LineLeave : public ProgramLineCheckTest, public ::testing::WithParamInterface<LeaveCase> {};

// The flag goes in as CHANGE_FIELD_EDITED in all cases, so what comes out shows how far the check
// went: unchanged if it did not run, PENDING if the command still waits, CHANGE_LINE_CHANGED if
// the line is done.
TEST_P(LineLeave, ChecksWhatTheEditAndTheMoveAskFor) {
  const LeaveCase& c = GetParam();
  open_grid(c.line);
  uint8_t change = CHANGE_FIELD_EDITED;
  ASSERT_TRUE(leave(c.column, c.code, c.new_row, change, c.answers)) << screen();
  EXPECT_EQ(change, c.change);
  EXPECT_EQ(status(), c.status);
  EXPECT_EQ(command(), c.command);
  EXPECT_EQ(directory(), c.directory);
  EXPECT_EQ(line('A').drive, c.drive);
  EXPECT_EQ(description(), c.description);
}

// The line has changed but its command has not been checked yet, because the cursor is still
// inside the line.
constexpr uint8_t PENDING = CHANGE_PROGRAM_PENDING | CHANGE_LINE_CHANGED;

// Small letters left in a command show that it was not checked: "nothere" stays as typed after a
// move inside the line, while "wp.exe" becomes "WP" when Enter finishes it. Drive Q does not
// exist, so the function-key cases would raise a question if a check ran. In BadDriveReplaced 'y'
// accepts the offer and 'd' is the new drive. The name "longername" has ten characters, over the
// eight of a DOS name, so it cannot be made, and Enter closes the message.
INSTANTIATE_TEST_SUITE_P(
    Moves, LineLeave,
    ::testing::Values(
        // Within the line nothing but the field is checked; the command waits.
        LeaveCase{"RightFromTheDirectory", {"Gone", 'C', "util", "nothere"}, COLUMN_DIRECTORY, KEY_RIGHT, 0, {},
                  PENDING, LINE_OK, "nothere", "\\util", 'C', "Gone"},
        LeaveCase{"LeftFromTheFile", {"Gone", 'C', "", "nothere"}, COLUMN_FILE, KEY_LEFT, 0, {}, PENDING, LINE_OK,
                  "nothere", "", 'C', "Gone"},
        LeaveCase{"EnterOnTheFileFinishes", {"", 'C', "\\UTIL", "wp.exe"}, COLUMN_FILE, KEY_ENTER, 0, {},
                  CHANGE_LINE_CHANGED, LINE_OK, "WP", "\\UTIL", 'C', "WP"},
        LeaveCase{"UpOnLineAStaysInTheLine", {"Gone", 'C', "", "nothere"}, COLUMN_FILE, KEY_UP, 0, {}, PENDING,
                  LINE_OK, "nothere", "", 'C', "Gone"},
        LeaveCase{"F3NeverChecks", {"Gone", 'Q', "", "nothere"}, COLUMN_DRIVE, KEY_F3, 1, {}, CHANGE_FIELD_EDITED,
                  LINE_OK, "nothere", "", 'Q', "Gone"},
        LeaveCase{"F7NeverChecks", {"Gone", 'Q', "", "nothere"}, COLUMN_DRIVE, KEY_F7, 1, {}, CHANGE_FIELD_EDITED,
                  LINE_OK, "nothere", "", 'Q', "Gone"},
        LeaveCase{"F8NeverChecks", {"Gone", 'Q', "", "nothere"}, COLUMN_DRIVE, KEY_F8, 1, {}, CHANGE_FIELD_EDITED,
                  LINE_OK, "nothere", "", 'Q', "Gone"},
        LeaveCase{"DescriptionEditOnlyChecksNothing", {"Gone", 'C', "", "nothere"}, COLUMN_DESCRIPTION, KEY_DOWN,
                  1, {}, CHANGE_LINE_CHANGED, LINE_OK, "nothere", "", 'C', "Gone"},
        // A missing directory is offered once; the command waits for the
        // next edit.
        LeaveCase{"MissingDirectoryRefused", {"Gone", 'C', "nope", "nothere"}, COLUMN_DIRECTORY, KEY_DOWN, 1,
                  {key_of('n')}, CHANGE_LINE_CHANGED, LINE_OK, "nothere", "\\nope", 'C', "Gone"},
        LeaveCase{"MissingDirectoryMade", {"List", 'C', "new\\sub", "dir"}, COLUMN_DIRECTORY, KEY_DOWN, 1,
                  {key_of('y')}, CHANGE_LINE_CHANGED, LINE_OK, "DIR", "\\new\\sub", 'C', "List"},
        LeaveCase{"DirectoryThatCannotBeMade", {"List", 'C', "longername", "dir"}, COLUMN_DIRECTORY, KEY_RIGHT, 0,
                  {key_of('y'), KEY_ENTER}, PENDING, LINE_NO_DIRECTORY, "dir", "\\longername", 'C', "List"},
        LeaveCase{"BadDriveRefused", {"Gone", 'q', "", "nothere"}, COLUMN_DRIVE, KEY_RIGHT, 0, {key_of('n')},
                  PENDING, LINE_BAD_DRIVE, "nothere", "", 'Q', "Gone"},
        LeaveCase{"BadDriveReplaced", {"Tool", 'Q', "\\TOOLS", "findme"}, COLUMN_DRIVE, KEY_DOWN, 1,
                  {key_of('y'), key_of('d')}, CHANGE_LINE_CHANGED, LINE_OK, "FINDME", "\\TOOLS", 'D', "Tool"},
        LeaveCase{"NoCommand", {"Disk", 'C', "", ""}, COLUMN_DRIVE, KEY_DOWN, 1, {}, CHANGE_LINE_CHANGED,
                  LINE_NO_COMMAND, "", "", 'C', "Disk"},
        // The default descriptions of a line left without one.
        LeaveCase{"DescriptionOfADrive", {"", 'D', "", ""}, COLUMN_DRIVE, KEY_DOWN, 1, {}, CHANGE_LINE_CHANGED,
                  LINE_NO_COMMAND, "", "", 'D', "Drive 'D'"},
        LeaveCase{"DescriptionOfADirectory", {"", 'C', "\\UTIL\\WP", ""}, COLUMN_DIRECTORY, KEY_DOWN, 1, {},
                  CHANGE_LINE_CHANGED, LINE_NO_COMMAND, "", "\\UTIL\\WP", 'C', "WP"},
        LeaveCase{"DescriptionOfACommand", {"", 'C', "\\UTIL", "dir /w"}, COLUMN_FILE, KEY_DOWN, 1, {},
                  CHANGE_LINE_CHANGED, LINE_OK, "DIR /w", "\\UTIL", 'C', "DIR /w"},
        LeaveCase{"DescriptionForF5", {"", 0, "", "x"}, COLUMN_DESCRIPTION, KEY_F5, 0, {}, CHANGE_LINE_CHANGED,
                  LINE_OK, "x", "", 0, "Custom for Option 'A'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramLineCheckTest, AMadeDirectoryIsOnTheDriveAndItsTreeIsReadAgain) {
  open_grid({"List", 'C', "new\\sub", "dir"});
  // Both bits are set so that the test can tell dropping the tree of C: from dropping all of them.
  // Making \new\sub changes only C:, so the bit of D: has to survive.
  maintenance_state().tree_cache_drives = tree_cache_drive_bit('C') | tree_cache_drive_bit('D');
  // The contents do not matter to the test, which looks only at whether the file is gone
  // afterwards.
  write_host_bytes("KV/CDIRFILE.KV5", std::vector<uint8_t>(56, 0));
  uint8_t change = CHANGE_FIELD_EDITED;
  ASSERT_TRUE(leave(COLUMN_DIRECTORY, KEY_DOWN, 1, change, {key_of('y')}));
  // Both missing levels are made by one answer, and in capitals on the disk, although the field
  // keeps the small letters typed.
  EXPECT_TRUE(std::filesystem::is_directory(drive_c / "NEW/SUB"));
  EXPECT_EQ(maintenance_state().tree_cache_drives, tree_cache_drive_bit('D'));
  EXPECT_FALSE(host_exists("KV/CDIRFILE.KV5"));
}

// The parameter is the change flag on entry: nothing edited, or a field edited.
class SubMenuLine : public ProgramLineCheckTest, public ::testing::WithParamInterface<uint8_t> {};

// The drive, the directory and the command are all bad, so any check would ask something; with no
// answers queued, leave would then return false. An edit is still recorded as a changed line, and
// 0 stays 0.
TEST_P(SubMenuLine, IsNeverChecked) {
  open_grid({"Games", 'Q', "nope", "nothere", OPTION_SUB_MENU});
  uint8_t change = GetParam();
  ASSERT_TRUE(leave(COLUMN_DRIVE, KEY_DOWN, 1, change, {}));
  EXPECT_EQ(change, GetParam() != 0 ? CHANGE_LINE_CHANGED : 0);
  EXPECT_EQ(line('A').drive, 'Q');
}

INSTANTIATE_TEST_SUITE_P(Changes, SubMenuLine, ::testing::Values(uint8_t{0}, CHANGE_FIELD_EDITED));

// Covers the two word helpers without the editor. The lookup of internal commands ignores case and
// surrounding spaces but needs the whole word: "dir" matches and "DIRS" does not. An empty word is
// not a command.
TEST(ProgramLineWords, InternalCommandsAndDisplayNames) {
  EXPECT_EQ(internal_commands().size(), 30u);
  for (const char* word : {"dir", " CLS ", "Rename", "VER", "chcp"}) EXPECT_EQ(is_internal_command(word), 1) << word;
  for (const char* word : {"DIRS", "WP", "", "CALLER", "COMMAND"}) EXPECT_EQ(is_internal_command(word), 0) << word;
  struct Case {
    const char* word;
    const char* shown;
  };
  // A name that fits is shown whole, as \UTIL\WP.EXE with 12 characters. A longer one loses its
  // path: \UTILITY\WP.EXE has 15 characters and becomes WP.EXE, and a drive prefix is dropped in
  // the same way. With no path to remove, even 14 characters stay as they are.
  for (const Case& c : {Case{"WP.EXE", "WP.EXE"}, Case{"\\UTIL\\WP.EXE", "\\UTIL\\WP.EXE"},
                        Case{"\\UTILITY\\WP.EXE", "WP.EXE"}, Case{"C:LONGNAME.EXE", "LONGNAME.EXE"},
                        Case{"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"}}) {
    EXPECT_EQ(display_name(c.word), c.shown) << c.word;
  }
}

// The directory field put in its form, and the test of drive and
// directory.
struct DirectoryCase {
  // status_in is the result the drive check would have handed on, and status is what the directory
  // check makes of it.
  const char* field;
  const char* stored;
  uint16_t status_in;
  uint16_t status;
};

void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << '"' << c.field << '"'; }

class DirectoryField : public ProgramLineCheckTest, public ::testing::WithParamInterface<DirectoryCase> {};

// Calls check_directory directly on a field of 28 characters, so the stored text and the returned
// status can be tested without the grid or its questions.
TEST_P(DirectoryField, IsNormalisedAndTested) {
  const DirectoryCase& c = GetParam();
  start_with_drives("");
  make('C', "UTIL/WP/");
  std::array<char, 28> field{};
  set_text(field, c.field);
  char drive = 'C';
  EXPECT_EQ(check_directory(drive, field, 28, c.status_in), c.status);
  EXPECT_EQ(text_of(field), c.stored);
}

// Spaces around the text and a closing backslash go, and a leading backslash is added if there is
// room. 27 characters plus the backslash fill all 28, with no zero at the end; 28 characters leave
// no room and stay as typed. A bad or unready drive passes through unchanged, since a directory
// cannot be judged there, but LINE_NO_COMMAND gives way to LINE_NO_DIRECTORY.
INSTANTIATE_TEST_SUITE_P(Fields, DirectoryField,
                         ::testing::Values(DirectoryCase{"util", "\\util", LINE_OK, LINE_OK},
                                           DirectoryCase{"  \\UTIL\\WP\\ ", "\\UTIL\\WP", LINE_OK, LINE_OK},
                                           DirectoryCase{"\\", "\\", LINE_OK, LINE_OK},
                                           DirectoryCase{"", "", LINE_OK, LINE_OK},
                                           DirectoryCase{"nope", "\\nope", LINE_OK, LINE_NO_DIRECTORY},
                                           DirectoryCase{"nope", "\\nope", LINE_NO_COMMAND, LINE_NO_DIRECTORY},
                                           DirectoryCase{"nope", "\\nope", LINE_BAD_DRIVE, LINE_BAD_DRIVE},
                                           DirectoryCase{"abcdefghijklmnopqrstuvwxyz0", "\\abcdefghijklmnopqrstuvwxyz0",
                                                         LINE_DRIVE_NOT_READY, LINE_DRIVE_NOT_READY},
                                           DirectoryCase{"abcdefghijklmnopqrstuvwxyz01", "abcdefghijklmnopqrstuvwxyz01",
                                                         LINE_BAD_DRIVE, LINE_BAD_DRIVE}));

// An empty field and a lone backslash both mean the root. It must count as present even when a
// search for files in it finds nothing, or a freshly formatted disk would be reported as having no
// directory.
TEST_F(ProgramLineCheckTest, TheRootOfAnEmptyDriveIsThere) {
  start_with_drives("D");
  for (const char* root : {"", "\\"}) {
    std::array<char, 28> field{};
    set_text(field, root);
    char drive = 'D';
    EXPECT_EQ(check_directory(drive, field, 28, LINE_OK), LINE_OK) << '"' << root << '"';
  }
  EXPECT_EQ(probe_directory('D', "\\", "*.*"), 1) << "nothing in it to find";
}

}  // namespace
