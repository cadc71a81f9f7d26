// Whole runs of the shell on the test PC: the main menu and a sub-menu
// drawn from MENU.DAT, the keys of the menu loop, a launch that rewrites
// MAIN.BAT and ends the program, the return to the same sub-menu and
// option, the sub-menus that run their one option at once, and the usage
// record of a run closed by the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/config_file.h"
#include "common/data_file.h"
#include "common/menu_page.h"
#include "platform/dos.h"
#include "platform/headless_console.h"
#include "platform/profile.h"
#include "shell/menu_loop.h"
#include "shell/menu_loop_hooks.h"
#include "shell/menu_screen.h"
#include "shell/shell_hooks.h"
#include "shell/shell_main.h"
#include "shell_fixture.h"
#include "toolkit/frames.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_state.h"

namespace {

using kvtest::key_of;
using kvtest::ShellRun;
using kvtest::TestOption;

// Places of the sub-menu pages in MENU.DAT, given both to write_page and to the option that opens
// the page. They come back in the restart argument, where /S1/1500/1/11 carries TOOLS.
constexpr uint32_t TOOLS = 1500;
constexpr uint32_t SINGLE = 3000;
constexpr uint32_t EMPTY = 4500;
constexpr uint32_t MISSING = 9000;  // beyond the end of MENU.DAT

// Gives each test a small menu tree on the test drive: a main menu of five options and three
// sub-menu pages. The tests feed keys to run_shell, which reports whether the shell ended or was
// left waiting for input, and then look at the screen, the tones and the files.
class ShellRunTest : public kvtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The flags go into the record before write_config, since the shell takes its settings from
    // the file. The error beep is what the tones() checks listen for.
    config_record.display_flags |= kv::DISPLAY_HIGHLIGHT_BAR | kv::DISPLAY_ERROR_BEEP;
    write_config();
    // Options get their letters in order, so 'a' is Tools, 'b' Single, 'c' Empty, 'd' Missing and
    // 'e' the editor. Tests press these letters, so a changed order changes what they open.
    write_page(0, 0,
               {{"Tools", "", kv::OPTION_SUB_MENU, TOOLS},
                {"Single", "", kv::OPTION_SUB_MENU, SINGLE},
                {"Empty", "", kv::OPTION_SUB_MENU, EMPTY},
                {"Missing", "", kv::OPTION_SUB_MENU, MISSING},
                {"Editor At Main", "vi"}});
    write_page(TOOLS, 0,
               {{"Disk Space", "df -h", kv::OPTION_RETURN_TO_SUB_MENU | kv::OPTION_PAUSE_AFTER},
                {"Calendar", "cal", kv::OPTION_RETURN_TO_SUB_MENU},
                {"Monitor", "top"}});
    // Exactly one program on the page is what makes the shell run it without showing the sub-menu.
    // A second option here would defeat the tests that press 'b'.
    write_page(SINGLE, 0, {{"Only One", "top", kv::OPTION_RETURN_TO_SUB_MENU}});
    write_page(EMPTY, 0, {});
  }
};

TEST_F(ShellRunTest, TheMainMenuShowsItsOptionsWithTheFirstHighlighted) {
  const ShellRun run = run_shell({});
  ASSERT_TRUE(run.waiting);
  EXPECT_GE(row_of("T e s t   M e n u"), 0) << screen();
  EXPECT_TRUE(highlighted("Tools"));
  EXPECT_FALSE(highlighted("Single"));
  EXPECT_NE(row(22).find("F10 Exit"), std::string::npos) << row(22);
  EXPECT_EQ(row(22).find("Esc"), std::string::npos) << "no Esc at the main menu: " << row(22);
}

TEST_F(ShellRunTest, ALetterOpensItsSubMenuWithTheLevelKeys) {
  const ShellRun run = run_shell({key_of('a')});
  ASSERT_TRUE(run.waiting);
  EXPECT_GE(row_of("T O O L S"), 0) << screen();
  EXPECT_TRUE(highlighted("Disk Space"));
  EXPECT_NE(row(22).find("Esc 1st Level"), std::string::npos) << row(22);
  EXPECT_NE(row(22).find("F10 Main Menu"), std::string::npos) << row(22);
  EXPECT_EQ(kv::menu_depth(), 1);
}

TEST_F(ShellRunTest, EscAtTheMainMenuOnlyBeepsAndAtASubMenuGoesBackToTheOptionThatOpenedIt) {
  // Down first moves the highlight to Single. Had the return gone to where the arrows left it,
  // Single would be highlighted, but 'a' opened Tools and that is where Esc leads back.
  const ShellRun run = run_shell({kv::KEY_DOWN, kv::KEY_ESC, key_of('a'), kv::KEY_ESC});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(kv::menu_depth(), 0);
  EXPECT_TRUE(highlighted("Tools")) << screen();
  EXPECT_FALSE(highlighted("Single"));
  EXPECT_GE(tones(), 1) << "Esc at the main menu beeps";
}

TEST_F(ShellRunTest, F10AtASubMenuReturnsToTheMainMenuWithoutEndingTheShell) {
  const ShellRun run = run_shell({key_of('a'), kv::KEY_F10});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(kv::menu_depth(), 0);
  EXPECT_NE(row(22).find("F10 Exit"), std::string::npos) << row(22);
}

TEST_F(ShellRunTest, F10AtTheMainMenuWritesTheExitBatchAndEnds) {
  const ShellRun run = run_shell({kv::KEY_F10});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(main_batch().find("CD \\"), std::string::npos) << main_batch();
  // Compares the first "MAIN" with the first "MAIN.BAT". A restart line such as "MAIN /S1/..."
  // ahead of it would put the first position earlier and make the two differ.
  EXPECT_EQ(main_batch().find("MAIN"), main_batch().find("MAIN.BAT")) << "no restart line: " << main_batch();
}

TEST_F(ShellRunTest, AnApplicationOfASubMenuIsLaunchedThroughMainBat) {
  const ShellRun run = run_shell({key_of('a'), key_of('b')});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0);
  const std::string batch = main_batch();
  // The line breaks on both sides make sure the command stands alone on its line and is not part
  // of another word.
  EXPECT_NE(batch.find("\r\ncal\r\n"), std::string::npos) << batch;
  EXPECT_NE(batch.find("MAIN /S1/1500/1/11"), std::string::npos) << batch;
  EXPECT_TRUE(host_exists("KV/00000000.SUB")) << "the level file carries the sub-menu";
}

TEST_F(ShellRunTest, TheStartAfterTheRunShowsTheSameSubMenuAndOption) {
  // Two starts of the program in one test: the resets clear what a new process would not have,
  // while the files of the first run stay on the drive. The second start gets the argument that
  // the first wrote into MAIN.BAT.
  ASSERT_TRUE(run_shell({key_of('a'), key_of('b')}).ended);
  reset_shell();
  kv::reset_program_records();
  const ShellRun back = run_shell({}, {"/S1/1500/1/11"});
  ASSERT_TRUE(back.waiting);
  EXPECT_EQ(kv::menu_depth(), 1);
  const int title = row_of("T O O L S");
  ASSERT_GE(title, 0) << screen();
  // Centred as before: the padding of the level file's title is not shown.
  EXPECT_EQ(row(title).find("T O O L S"), 36u) << row(title);
  EXPECT_TRUE(highlighted("Calendar"));
  EXPECT_FALSE(highlighted("Disk Space"));
  EXPECT_FALSE(host_exists("KV/00000000.SUB")) << "read back and deleted";
}

TEST_F(ShellRunTest, AnApplicationAtTheMainMenuOnlyBeeps) {
  const ShellRun run = run_shell({key_of('e')});
  ASSERT_TRUE(run.waiting);
  EXPECT_GE(tones(), 1);
  EXPECT_EQ(kv::menu_depth(), 0);
}

TEST_F(ShellRunTest, ASubMenuWithOneProgramRunsItAtOnceWithoutBeingShown) {
  const ShellRun run = run_shell({key_of('b')});
  ASSERT_TRUE(run.ended);
  EXPECT_NE(main_batch().find("\r\ntop\r\n"), std::string::npos) << main_batch();
  // row_of gives a negative number for text that is not on the screen.
  EXPECT_LT(row_of("S I N G L E"), 0) << "never drawn";
  EXPECT_LT(row_of("Only One"), 0);
}

TEST_F(ShellRunTest, AfterARunAtOnceTheSubMenuIsShownWithItsOptionHighlighted) {
  // The first run ends without drawing the sub-menu, but the return draws it. Running its one
  // option at once again here would launch the program in an endless circle.
  ASSERT_TRUE(run_shell({key_of('b')}).ended);
  reset_shell();
  kv::reset_program_records();
  const ShellRun back = run_shell({}, {"/S1/3000/0/10"});
  ASSERT_TRUE(back.waiting);
  EXPECT_GE(row_of("S I N G L E"), 0) << screen();
  EXPECT_TRUE(highlighted("Only One"));
}

TEST_F(ShellRunTest, AnEmptySubMenuBeepsAndIsLeft) {
  const ShellRun run = run_shell({key_of('c')});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(kv::menu_depth(), 0);
  EXPECT_GE(tones(), 1);
  EXPECT_TRUE(highlighted("Empty")) << "back on the option that opened it";
}

// Back from a sub-menu that was never shown, the menu waits with its keys
// in the legend, also after a password box took the legend row: an empty
// sub-menu behind a password, and a single option whose run was called off.
TEST_F(ShellRunTest, BackFromASubMenuThatWasNotShownTheLegendIsThere) {
  struct Case {
    const char* name;
    char key;
    std::vector<uint16_t> answers;
  };
  // Replaces the main page of SetUp: the last field puts a password on Empty, whose box the first
  // case has to get through.
  write_page(0, 0,
             {{"Tools", "", kv::OPTION_SUB_MENU, TOOLS},
              {"Single", "", kv::OPTION_SUB_MENU, SINGLE},
              {"Empty", "", kv::OPTION_SUB_MENU, EMPTY, "SECRET"}});
  // This flag brings up the project dialog before the launch, which gives the second case a point
  // at which the run can be refused.
  write_page(SINGLE, 0, {{"Only One", "top", kv::OPTION_CHANGE_PROJECT}});
  // The password is typed as single keys with Enter at the end. It goes in through box_answers,
  // apart from the menu keys given to run_shell.
  std::vector<uint16_t> password;
  for (char c : std::string("SECRET")) password.push_back(key_of(c));
  password.push_back(kv::KEY_ENTER);
  for (const Case& c : {Case{"an empty sub-menu behind a password", 'c', password},
                        Case{"a single option called off", 'b', {}}}) {
    SCOPED_TRACE(c.name);
    // Both cases share one test and thus one SetUp, so the shell's state is cleared before each
    // run.
    reset_shell();
    kv::reset_program_records();
    // The project ID is asked for before the run, and refused.
    kv::shell_hooks().project_id_dialog = [](kv::UserRecord&, std::string_view) {
      return static_cast<int>(kv::KEY_ESC);
    };
    box_answers = c.answers;
    // Either way the run must come back to a waiting main menu at depth 0, with no sub-menu drawn
    // in between that would have restored the legend.
    const ShellRun run = run_shell({key_of(c.key)});
    ASSERT_TRUE(run.waiting) << screen();
    EXPECT_EQ(kv::menu_depth(), 0);
    EXPECT_NE(row(22).find("F1 Help"), std::string::npos) << row(22);
    EXPECT_NE(row(22).find("F10 Exit"), std::string::npos) << row(22);
  }
}

TEST_F(ShellRunTest, ASubMenuThatCannotBeReadBeepsAndIsLeft) {
  // Answers the error box. Without the key the run would stop in the box and not get back to the
  // main menu.
  box_answers = {kv::KEY_ENTER};
  const ShellRun run = run_shell({key_of('d')});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(kv::menu_depth(), 0);
  EXPECT_GE(tones(), 1);
  EXPECT_TRUE(was_shown("Unable To Read The File!")) << "the user is told";
  EXPECT_TRUE(was_shown("MENU.DAT"));
}

// A MENU.DAT whose main menu cannot be read says so once, and the empty
// menu goes on (F10 still leaves).
TEST_F(ShellRunTest, AMainMenuThatCannotBeReadIsReportedOnce) {
  drive_c.write("KV/MENU.DAT", "too short to hold a page");
  // Enter closes the error box, F1 asks for the help, and the last Enter closes the box saying
  // that there is no help file. The menu is then loaded again, which must not bring the error
  // back.
  box_answers = {kv::KEY_ENTER, kv::KEY_F1, kv::KEY_ENTER};
  const ShellRun run = run_shell({});
  ASSERT_TRUE(run.waiting);
  // Counts openings and not screens: a box seen on three screens in a row counts once, and it
  // counts again only after a screen without it.
  int boxes = 0;
  bool open = false;
  for (const std::string& s : screens_seen) {
    const bool shown = s.find("Unable To Read The File!") != std::string::npos;
    if (shown && !open) ++boxes;
    open = shown;
  }
  EXPECT_EQ(boxes, 1) << "not again when the menu is loaded again after the help";
  EXPECT_TRUE(was_shown("MENU.DAT"));
  EXPECT_NE(row(22).find("F10 Exit"), std::string::npos) << row(22);
}

// A sub-menu that is left before it was drawn leaves the main menu as it
// stood: the same screen as when the highlight is moved there by arrows.
struct UndrawnCase {
  const char* name;
  char letter;
  // Presses of Down that lead from Tools to the option: 'c' is the third one, so 2.
  int downs;
  bool box;  // the choice brings up a box to answer
};

// GoogleTest finds this function by its argument type and prints the case's name in reports
// instead of its raw bytes.
void PrintTo(const UndrawnCase& c, std::ostream* os) { *os << c.name; }

// Compares whole screens as text, which catches leftovers that a search for single words would
// miss.
class UndrawnSubMenu : public ShellRunTest, public ::testing::WithParamInterface<UndrawnCase> {
 protected:
  // The screen above the clock line.
  std::string menu_rows() const {
    // Rows 0 to 23 only. The clock in row 24 may differ between the two runs that are compared.
    std::string rows;
    for (int r = 0; r < 24; ++r) rows += row(r) + "\n";
    return rows;
  }
};

TEST_P(UndrawnSubMenu, LeavesTheMainMenuAsItStood) {
  const UndrawnCase& c = GetParam();
  std::vector<uint16_t> arrows(static_cast<size_t>(c.downs), kv::KEY_DOWN);
  // The first run makes the reference by arrows alone, and the second gets to the same option by
  // opening the sub-menu and being sent back.
  ASSERT_TRUE(run_shell(arrows).waiting);
  const std::string expected = menu_rows();
  reset_shell();
  kv::reset_program_records();
  // Needed only where a message box comes up. The empty sub-menu just beeps, so it gets no answer.
  if (c.box) box_answers = {kv::KEY_ENTER};
  ASSERT_TRUE(run_shell({key_of(c.letter)}).waiting);
  EXPECT_EQ(kv::menu_depth(), 0);
  EXPECT_EQ(menu_rows(), expected);
}

INSTANTIATE_TEST_SUITE_P(SubMenus, UndrawnSubMenu,
                         ::testing::Values(UndrawnCase{"an empty sub-menu", 'c', 2, false},
                                           UndrawnCase{"a sub-menu that cannot be read", 'd', 3, true}));

TEST_F(ShellRunTest, HomeAndEndMoveToTheFirstAndLastOption) {
  ASSERT_TRUE(run_shell({kv::KEY_END}).waiting);
  EXPECT_TRUE(highlighted("Editor At Main"));
  EXPECT_FALSE(highlighted("Tools"));
  reset_shell();
  // End comes first so that Home has something to move. The highlight starts on the first option
  // anyway.
  ASSERT_TRUE(run_shell({kv::KEY_END, kv::KEY_HOME}).waiting);
  EXPECT_TRUE(highlighted("Tools"));
}

TEST_F(ShellRunTest, AfterTheHelpTheHighlightIsWhereItWas) {
  // No help file here: the box that says so is closed with Enter.
  const ShellRun run = run_shell({kv::KEY_DOWN, kv::KEY_DOWN, kv::KEY_F1, kv::KEY_ENTER});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(highlighted("Empty")) << screen();
  EXPECT_FALSE(highlighted("Tools"));
  EXPECT_NE(row(22).find("F10 Exit"), std::string::npos) << "the legend is back: " << row(22);
}

// ---- Clicks on the legend ------------------------------------------------------

class LegendClick : public ShellRunTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ShellRunTest::SetUp();
    pc::MachineProfile with_mouse;
    with_mouse.mouse = true;
    // The mouse has to be in the profile before the shell starts. The current directory is set
    // afterwards, and start_over sets it again for each further run.
    use_profile(with_mouse);
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  }
  // Row 22 as characters and the colours they show in (a blank shows only
  // its background).
  std::string legend() const {
    // The result is 80 characters, a bar and 80 colour bytes. For a blank only the background
    // counts: attribute 0x1E becomes 0x10, so a changed foreground under a space makes no
    // difference.
    const std::string text = row(22);
    std::string cells = text + "|";
    for (int col = 0; col < 80; ++col) {
      const uint8_t attribute = pc::screen_attribute(*machine, col, 22);
      cells += static_cast<char>(text[static_cast<size_t>(col)] == ' ' ? attribute & 0xF0 : attribute);
    }
    return cells;
  }
  // Queues the events ahead of the run, timed in microseconds: the pointer moves at the given
  // time, the button goes down 50 ms later and up after another 50 ms.
  void click(int col, int r, uint64_t at) {
    console->mouse_move_cell(col, r, at);
    console->mouse_button(0, true, at + 50'000);
    console->mouse_button(0, false, at + 100'000);
  }
  // Begins another run in the same test, with the machine, the drive and the clock kept.
  void start_over() {
    reset_shell();
    kv::reset_program_records();
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  }
};

// A single click on a legend entry only highlights it, where it stands; a
// click elsewhere puts it back as the legend drew it.
TEST_P(LegendClick, TheEntryStaysInItsPlaceAndComesBackInItsColours) {
  const std::string entry = GetParam();
  ASSERT_TRUE(run_shell({key_of('a')}).waiting);
  // The legend as drawn with no click at all, which both later runs are measured against.
  const std::string drawn = legend();
  const size_t at = row(22).find(entry);
  ASSERT_NE(at, std::string::npos) << row(22);
  // The row and column of an option are taken from this run, as a place outside the legend for the
  // second click.
  const int option_row = row_of("Calendar");
  ASSERT_GE(option_row, 0);
  const int option_col = static_cast<int>(row(option_row).find("Calendar"));

  start_over();
  // The click is one second ahead and the letter half a second before it, so the sub-menu and its
  // legend are there when the click comes.
  uint64_t t = clock->now().monotonic_us + 1'000'000;
  console->key(key_of('a'), t - 500'000);
  // One column past the start of the entry, which is inside its text.
  click(static_cast<int>(at) + 1, 22, t);
  // Takes the pointer out of row 22, where it could change the colours of the cell under it.
  console->mouse_move_cell(0, 0, t + 300'000);
  ASSERT_TRUE(run_shell({}).waiting);
  EXPECT_EQ(kv::menu_depth(), 1);
  EXPECT_EQ(row(22), drawn.substr(0, 80)) << "highlighted where it stands";
  // The text has just been found equal, so a difference here can only come from the colours.
  EXPECT_NE(legend(), drawn) << "the entry is highlighted";

  start_over();
  t = clock->now().monotonic_us + 1'000'000;
  console->key(key_of('a'), t - 500'000);
  click(static_cast<int>(at) + 1, 22, t);
  // The second click goes to Calendar, 1.5 seconds after the first. A single click does not launch
  // the option, as the run must still be waiting at the end.
  click(option_col, option_row, t + 1'500'000);
  console->mouse_move_cell(0, 0, t + 2'000'000);
  ASSERT_TRUE(run_shell({}).waiting);
  EXPECT_EQ(legend(), drawn) << "back as the legend drew it";
}

INSTANTIATE_TEST_SUITE_P(Entries, LegendClick, ::testing::Values("F1 Help", "Esc 1st Level", "F10 Main Menu"));

// ---- Usage tracking ----------------------------------------------------------

class UsageTrackingRun : public ShellRunTest {
 protected:
  // Adds the tracking flag to the configuration of the base class and writes MENU.CNF again, since
  // the base has already written it without the flag.
  void SetUp() override {
    ShellRunTest::SetUp();
    config_record.log_on_flags |= kv::LOG_ON_USAGE_TRACKING;
    write_config();
  }
  // read_usage_record leaves its result in the shared usage log state, from which a copy is
  // returned after the handle is closed. The checks are EXPECT because the fatal ASSERT forms work
  // only in functions returning void.
  kv::UsageRecord record(uint32_t n) {
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    EXPECT_EQ(kv::open_usage_log(handle, "USAGE", false), kv::USAGE_LOG_OPEN);
    EXPECT_EQ(kv::read_usage_record(handle, n), static_cast<int>(kv::USAGE_RECORD_SIZE));
    kv::close_handle(handle);
    return kv::usage_log_state().current_record;
  }
  // Stands for the next start of the program: the state in memory is cleared, while USAGE.LOG and
  // the test clock go on. A failed ASSERT leaves only this helper, not the calling test.
  void restart(const std::vector<std::string>& arguments) {
    reset_shell();
    kv::reset_program_records();
    ASSERT_TRUE(run_shell({}, arguments).waiting);
  }
};

TEST_F(UsageTrackingRun, TheNextStartEndsTheRecordOfTheRunWithItsElapsedTime) {
  ASSERT_TRUE(run_shell({key_of('a'), key_of('b')}).ended);
  EXPECT_EQ(record(1).elapsed_seconds, 0u) << "open while the application runs";
  // 95,000 ms in microseconds. The clock moves between the two starts, just as it would while the
  // application runs.
  clock->advance_us(95'000LL * 1000);
  restart({"/S1/1500/1/11"});
  EXPECT_EQ(record(1).elapsed_seconds, 95u);
}

TEST_F(UsageTrackingRun, ARecordEndedOnceIsNotLengthenedByALaterStart) {
  ASSERT_TRUE(run_shell({key_of('a'), key_of('b')}).ended);
  clock->advance_us(30'000LL * 1000);
  // This start closes the record at 30 seconds. The next one comes 600 seconds later, and closing
  // the record again would make it 630.
  restart({"/S1/1500/1/11"});
  clock->advance_us(600'000LL * 1000);
  // A hand-over back from maintenance starts the shell with the same user
  // record, whose record number is still that of the run.
  restart({});
  EXPECT_EQ(record(1).elapsed_seconds, 30u);
}

TEST_F(UsageTrackingRun, AnInvalidLogTurnsTrackingOffInMenuCnf) {
  drive_c.write("KV/USAGE.LOG", "this is not a usage log at all, not a single record of one");
  // The box comes after the error beep, which drops what was typed ahead.
  const ShellRun run = run_shell({kv::KEY_ENTER}, {}, 2'000'000);
  ASSERT_TRUE(run.waiting);
  // Read back from the file, because the configuration in memory would not show whether the change
  // was stored.
  kv::ConfigRecord stored;
  ASSERT_EQ(kv::read_config("C:\\KV\\MENU.CNF", stored, 0), kv::CONFIG_OK);
  EXPECT_EQ(stored.log_on_flags & kv::LOG_ON_USAGE_TRACKING, 0);
  EXPECT_EQ(drive_c.read("KV/USAGE.LOG"), "this is not a usage log at all, not a single record of one");
}

// A log that cannot be used takes the tracking away, never the log-on: the
// start goes on as one without tracking, which asks for the user.
namespace invalid_log {

int log_on_screens = 0;
// The comma operator counts the call and then returns 1, with which the start goes on to the menu.
int count_log_on(kv::UserRecord&) { return ++log_on_screens, 1; }

// The first record of an old (V4.1) log: its text header.
std::string old_log_header() {
  // 20 blanks and the 13 characters of the text make 33, filled up with blanks to the record's 63.
  std::string record = std::string(20, ' ') + "Creation Date";
  record.resize(63, ' ');
  return record;
}

std::string current_log_header() {
  // Built by the program's own header function, so this log is valid and the case that uses it
  // fails for want of write access alone.
  const auto header = kv::make_data_file_header(kv::DATA_FILE_SIGNATURE);
  return std::string(header.begin(), header.end());
}

}  // namespace invalid_log

struct UnusableLogCase {
  const char* name;
  std::string log;        // USAGE.LOG's bytes; empty: none, "/" a folder of that name
  bool read_only_log;
  bool read_only_folder;
  std::vector<uint16_t> answers;  // to the boxes, a few seconds apart
  const char* message;
  bool tracking_kept;     // in MENU.CNF
};

void PrintTo(const UnusableLogCase& c, std::ostream* os) { *os << c.name; }

class UnusableLog : public UsageTrackingRun, public ::testing::WithParamInterface<UnusableLogCase> {
 protected:
  // Tracking is already on from the base class. The user name flag makes the start ask for a
  // log-on, and the hook counts those requests instead of drawing a screen.
  void SetUp() override {
    UsageTrackingRun::SetUp();
    config_record.log_on_flags |= kv::LOG_ON_USER_NAME;
    write_config();
    invalid_log::log_on_screens = 0;
    kv::menu_loop_hooks().show_logo_and_log_on = invalid_log::count_log_on;
  }
  // Gives back the write permission a case took away, before the base class tears down. The file
  // is looked at first because fs::permissions throws when there is none, as in the read-only
  // folder case.
  void TearDown() override {
    namespace fs = std::filesystem;
    fs::permissions(drive_c / "KV", fs::perms::owner_all, fs::perm_options::add);
    if (fs::is_regular_file(drive_c / "KV/USAGE.LOG"))
      fs::permissions(drive_c / "KV/USAGE.LOG", fs::perms::owner_write, fs::perm_options::add);
    UsageTrackingRun::TearDown();
  }
};

TEST_P(UnusableLog, IsReportedAndTheUserIsAskedToLogOn) {
  namespace fs = std::filesystem;
  const UnusableLogCase& c = GetParam();
  // The log must be in place before the permissions go, as neither the file nor the folder could
  // be written afterwards.
  if (c.log == "/") {
    drive_c.mkdir("KV/USAGE.LOG");
  } else if (!c.log.empty()) {
    drive_c.write("KV/USAGE.LOG", c.log);
  }
  if (c.read_only_log) fs::permissions(drive_c / "KV/USAGE.LOG", fs::perms::owner_write, fs::perm_options::remove);
  if (c.read_only_folder) fs::permissions(drive_c / "KV", fs::perms::owner_write, fs::perm_options::remove);
  uint64_t at = clock->now().monotonic_us;
  // The time grows with each key: the first comes after 2 seconds, the second after 4, so that
  // each finds its own box open.
  for (uint16_t key : c.answers) console->key(key, at += 2'000'000);

  const ShellRun run = run_shell({}, {}, 2'000'000);
  ASSERT_TRUE(run.waiting) << screen();
  EXPECT_TRUE(was_shown(c.message)) << screen();
  EXPECT_EQ(invalid_log::log_on_screens, 1) << "the log-on follows the usage log's check";
  EXPECT_EQ(kv::config().log_on_flags & kv::LOG_ON_USAGE_TRACKING, 0) << "no tracking in this start";
  kv::ConfigRecord stored;
  ASSERT_EQ(kv::read_config("C:\\KV\\MENU.CNF", stored, 0), kv::CONFIG_OK);
  // The start itself runs without tracking in all cases, as checked above. Whether MENU.CNF loses
  // the flag depends on the cause: a log that is not valid removes it, one that just cannot be
  // written keeps it.
  EXPECT_EQ((stored.log_on_flags & kv::LOG_ON_USAGE_TRACKING) != 0, c.tracking_kept);
  if (c.log != "/") {
    // A missing log reads as empty text, which equals the empty bytes of the case without a log.
    // So the check also proves that none was created.
    const std::string now = host_exists("KV/USAGE.LOG") ? drive_c.read("KV/USAGE.LOG") : "";
    EXPECT_EQ(now, c.log) << "the log is left as it was";
  }
}

// The contents are judged before the access: a foreign file gets this message even when it is
// read-only, while a valid or old log that is read-only gets the other.
constexpr const char* NOT_VALID = "Current Log File Is Not Valid.";
constexpr const char* NOT_WRITABLE = "Unable To Write To The File!";

INSTANTIATE_TEST_SUITE_P(
    Logs, UnusableLog,
    ::testing::Values(
        UnusableLogCase{"a foreign file", "not a usage log, nor an old one", false, false, {kv::KEY_ENTER},
                        NOT_VALID, false},
        UnusableLogCase{"an old log whose conversion is refused", invalid_log::old_log_header(), false, false,
                        {key_of('n'), kv::KEY_ENTER}, NOT_VALID, false},
        UnusableLogCase{"a folder in the log's place", "/", false, false, {kv::KEY_ENTER}, NOT_VALID, false},
        UnusableLogCase{"a read-only foreign file", "not a usage log, nor an old one", true, false,
                        {kv::KEY_ENTER}, NOT_VALID, false},
        UnusableLogCase{"a read-only log", invalid_log::current_log_header(), true, false, {kv::KEY_ENTER},
                        NOT_WRITABLE, true},
        UnusableLogCase{"a read-only old log", invalid_log::old_log_header(), true, false, {kv::KEY_ENTER},
                        NOT_WRITABLE, true},
        UnusableLogCase{"no log in a read-only folder", "", false, true, {kv::KEY_ENTER}, NOT_WRITABLE, true}));

// ---- The log-off ----------------------------------------------------------------

namespace logoff {

int log_on_screens = 0;
int count_log_on(kv::UserRecord&) { return ++log_on_screens, 1; }

// Posts the automatic log-off once the typed keys have run out, then
// stops the run at the next wait.
bool posted = false;
// The idle hook receives nothing but the event, so the fixture hands it the machine and console
// through these pointers. They own nothing and are set again for each test.
pc::Machine* machine_of_test = nullptr;
pc::HeadlessConsole* console_of_test = nullptr;
struct Stopped {};
// Does nothing while an event is ready or keys are still waiting in the console or the machine. At
// the first idle moment it fills in the time-out as if it were a key, at the second it throws,
// which is the way out of the test's endless loop.
void time_out_when_idle(kv::InputEvent& event) {
  if (event.ready != 0 || console_of_test->pending() != 0 || machine_of_test->keys_waiting() != 0) return;
  if (posted) throw Stopped{};
  posted = true;
  event.code = kv::KEY_IDLE_TIMEOUT;
  event.ready = 1;
}

}  // namespace logoff

class LogOffRun : public ShellRunTest {
 protected:
  kv::MenuLoop loop;
  void SetUp() override {
    ShellRunTest::SetUp();
    // These changes are only in memory. Each test calls write_config itself, after any settings of
    // its own, and a run before that would not see them.
    config_record.function_key_flags |= kv::FKEY_F5_SHOWN | kv::FKEY_F5_ACTIVE;
    config_record.log_on_flags |= kv::LOG_ON_USER_NAME;
    logoff::log_on_screens = 0;
    logoff::posted = false;
    logoff::machine_of_test = machine;
    logoff::console_of_test = console;
  }
};

// A MENU.CNF that may only be read is no way past the log-on it holds.
TEST_F(LogOffRun, AReadOnlyMenuCnfStillAsksForItsLogOn) {
  write_config();
  namespace fs = std::filesystem;
  // Taking all permissions away and adding the owner's read leaves a file that can only be read.
  // This must follow write_config, which needs to write it.
  fs::permissions(drive_c / "KV/MENU.CNF", fs::perms::all, fs::perm_options::remove);
  fs::permissions(drive_c / "KV/MENU.CNF", fs::perms::owner_read, fs::perm_options::add);
  kv::menu_loop_hooks().show_logo_and_log_on = logoff::count_log_on;
  const ShellRun run = run_shell({});
  ASSERT_TRUE(run.waiting) << screen();
  EXPECT_EQ(logoff::log_on_screens, 1);
  EXPECT_NE(kv::config().log_on_flags & kv::LOG_ON_USER_NAME, 0);
  EXPECT_TRUE(highlighted("Tools")) << "then the menu";
}

TEST_F(LogOffRun, F5WithALogOffCommandWritesTheLogOffBatchAndEnds) {
  // This text decides between the two outcomes of F5: with a command the shell writes a batch and
  // ends, without one it stays and asks for a log-on.
  kv::set_text(config_record.log_off_command, "echo bye");
  write_config();
  kv::menu_loop_hooks().show_logo_and_log_on = logoff::count_log_on;
  const ShellRun run = run_shell({kv::KEY_F5});
  ASSERT_TRUE(run.ended) << screen();
  EXPECT_EQ(run.code, 0);
  const std::string batch = main_batch();
  // In a DOS batch, SET with nothing after the equals sign removes the variable from the
  // environment.
  EXPECT_NE(batch.find("SET KV=\r\n"), std::string::npos) << batch;
  EXPECT_NE(batch.find("echo bye"), std::string::npos) << batch;
  EXPECT_EQ(batch.find("MAIN /"), std::string::npos) << "no restart line: " << batch;
}

TEST_F(LogOffRun, F5WithoutALogOffCommandShowsTheLogOnAgainAtTheMainMenu) {
  write_config();
  kv::menu_loop_hooks().show_logo_and_log_on = logoff::count_log_on;
  const ShellRun run = run_shell({kv::KEY_F5});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(logoff::log_on_screens, 2) << "at the start and after F5";
  EXPECT_EQ(kv::menu_depth(), 0);
  EXPECT_TRUE(highlighted("Tools"));
}

// The log-on screen takes the place of the menu; the main menu after it is
// drawn anew even when the log-off came from a sub-menu that ran its one
// option at once.
TEST_F(LogOffRun, AfterTheLogOffFromASubMenuThatRanAtOnceTheMainMenuIsDrawn) {
  write_page(SINGLE, 0, {{"Only One", "top", kv::OPTION_CHANGE_PROJECT}});
  write_config();
  // Draws an empty frame where the log-on screen would be, wiping out the menu. Menu text found at
  // the end was therefore drawn after the second log-on.
  kv::menu_loop_hooks().show_logo_and_log_on = [](kv::UserRecord& u) {
    kv::draw_screen_frame("", 0, 0);
    return logoff::count_log_on(u);
  };
  // The automatic log-off fires in the project dialog before the run.
  kv::shell_hooks().project_id_dialog = [](kv::UserRecord&, std::string_view) {
    return static_cast<int>(kv::KEY_IDLE_TIMEOUT);
  };
  // 'b' opens the sub-menu with one option, which goes straight to its project dialog. The
  // time-out returned there logs off before anything is launched.
  const ShellRun run = run_shell({key_of('b')});
  ASSERT_TRUE(run.waiting) << screen();
  EXPECT_EQ(logoff::log_on_screens, 2);
  EXPECT_EQ(kv::menu_depth(), 0);
  EXPECT_GE(row_of("T e s t   M e n u"), 0) << screen();
  EXPECT_GE(row_of("E) Editor At Main"), 0) << screen();
  EXPECT_TRUE(highlighted("Tools"));
}

TEST_F(LogOffRun, TheAutomaticLogOffAtASubMenuLogsOffAndGoesToTheMainMenu) {
  write_config();
  kv::menu_loop_hooks().show_logo_and_log_on = logoff::count_log_on;
  // A single letter to open Tools, due 100 ms from now. Once it has been used up, the hook sees an
  // idle keyboard and posts the log-off there.
  for (uint16_t k : {key_of('a')}) console->key(k, clock->now().monotonic_us + 100'000);
  // Strings of its own, because argv needs characters that may be written to. As for main, the
  // array ends with a null pointer that the count of 2 leaves out.
  std::string program = "C:\\KV\\KVSHELL.EXE", marker = "\xFF";
  char* argv[] = {program.data(), marker.data(), nullptr};
  bool stopped = false;
  try {
    // This test drives the start and the menu passes itself instead of using run_shell, so that it
    // can set its idle hook between them and catch its own exception.
    kv::start_shell(2, argv, loop);
    // Set only after the start, so the time-out cannot fire during the first log-on.
    kv::menu_loop_hooks().check_idle_timers = logoff::time_out_when_idle;
    for (;;) kv::run_menu_pass(loop);
  } catch (const logoff::Stopped&) {
    stopped = true;
  }
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(logoff::posted);
  // One log-on at the start and one after the time-out.
  EXPECT_EQ(logoff::log_on_screens, 2);
  EXPECT_EQ(kv::menu_depth(), 0);
  EXPECT_GE(row_of("T e s t   M e n u"), 0) << screen();
}

}  // namespace

// ---- The cursor after a log-on ------------------------------------------------

namespace {

struct CursorCase {
  const char* name;
  // "F5" stands for the key of that name. Any other step is typed letter by letter and closed with
  // Enter.
  std::vector<std::string> before_f4;  // typed lines and keys before F4
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorAfterLogOn : public ShellRunTest, public ::testing::WithParamInterface<CursorCase> {
 protected:
  void SetUp() override {
    ShellRunTest::SetUp();
    // User name and project ID are both asked for, which is why the cases give two lines for each
    // log-on.
    config_record.log_on_flags |= kv::LOG_ON_USER_NAME | kv::LOG_ON_PROJECT_ID | kv::LOG_ON_SHOW_USER |
                                  kv::LOG_ON_SHOW_PROJECT;
    config_record.function_key_flags |= kv::FKEY_F4_SHOWN | kv::FKEY_F4_ACTIVE | kv::FKEY_F5_SHOWN |
                                        kv::FKEY_F5_ACTIVE;
    write_config();
  }
};

// The log-on reads the cursor's shape back while the screen has it
// hidden; what it puts back must still be a cursor that shows.
TEST_P(CursorAfterLogOn, ShowsInTheProjectField) {
  // Turns the steps into keys: "ann" and "p1" become a, n, n, Enter, p, 1, Enter, and F4 makes it
  // eight.
  std::vector<uint16_t> keys;
  for (const std::string& step : GetParam().before_f4) {
    if (step == "F5") {
      keys.push_back(kv::KEY_F5);
      continue;
    }
    for (char c : step) keys.push_back(key_of(c));
    keys.push_back(kv::KEY_ENTER);
  }
  keys.push_back(kv::KEY_F4);
  const ShellRun run = run_shell(keys);
  ASSERT_TRUE(run.waiting);
  // Makes sure the project field really came up, or the cursor check below would be judging some
  // other screen.
  ASSERT_TRUE(was_shown("Enter 'Project Id'")) << screen();
  EXPECT_TRUE(machine->cursor_visible()) << "cursor lines " << int(machine->cursor_start_line()) << "-"
                                         << int(machine->cursor_end_line()) << "\n" << screen();
}

// The second case logs on twice in one run, so a hidden shape kept from the first log-on would
// show up after the second.
INSTANTIATE_TEST_SUITE_P(
    LogOns, CursorAfterLogOn,
    ::testing::Values(CursorCase{"the first log-on of the run", {"ann", "p1"}},
                      CursorCase{"a log-on after F5", {"ann", "p1", "F5", "bob", "p2"}}));

}  // namespace
