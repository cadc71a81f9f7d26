// The program frame as a program meets it: start-up with and without the
// launch marker, the configuration it falls back on, the display and mouse
// it sets up, the installed parts it finds, the critical-error handler, and
// the shutdown that leaves the screen and the machine as found.

#include <gtest/gtest.h>

#include "toolkit/help_viewer.h"

#include <array>
#include <filesystem>
#include <string>

#include "common/break_handling.h"
#include "common/components.h"
#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/critical_error.h"
#include "common/launch_arguments.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "common/user_file.h"
#include "frame_fixture.h"
#include "platform/headless_console.h"
#include "toolkit/form_context.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_state.h"

namespace {

using kv::program_path;

// Runs kv::startup against a simulated machine with C:\KV as the program directory. A test
// prepares files and records first, calls start, and then inspects the global state that startup
// filled. Tests that start more than one program must renew the machine in between, through
// next_program or use_profile.
class ProgramFrame : public kvtest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    drive_c.mkdir("KV");
    // MAIN.BAT's interpreter runs the program in its program directory.
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  }
  // startup of KVSHELL (shell 1) or another program in C:\KV; the exit
  // code, or -1 when it returned.
  int start(kvtest::Arguments arguments, int shell = 1) {
    // startup ends the program on some paths, and exit_code_of turns that into a value the test
    // can compare. The program uses the global user record, so tests can set fields in it
    // beforehand and read them afterwards.
    return exit_code_of([&] { kv::startup(arguments.argc(), arguments.argv(), shell, path, kv::user()); });
  }
  // Has to run before start, which reads this same file. A failed ASSERT here leaves the helper,
  // not the calling test.
  void write_config(const kv::ConfigRecord& record) {
    ASSERT_EQ(kv::write_config("C:\\KV\\MENU.CNF", record, 0), kv::CONFIG_OK);
  }
  // A program of its own: a fresh machine on the same drive, with `keys` as
  // its KV_SCRAMBLE_KEYS (none: not set), whose message boxes are answered
  // with Enter once they stand on the screen; `boxes` gets each screen.
  void next_program(const char* keys) {
    // Replaces the machine but leaves the files on the drive, so this program meets what the one
    // before it wrote.
    use_profile(pc::MachineProfile{});
    if (keys != nullptr) set_environment({{"KV_SCRAMBLE_KEYS", keys}});
    // The new machine does not carry over the directory change made in SetUp, so it is made again.
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
    boxes.clear();
    // Runs while the program waits for input. It acts when no event is ready and no key is on its
    // way; without that test, repeated idle calls would record the same box several times and
    // queue extra Enter keys that could answer a later one.
    kv::input_state().idle_hook = [this](kv::InputEvent& event) {
      if (event.ready != 0 || console->pending() != 0 || machine->keys_waiting() != 0) return;
      std::string screen;
      for (int row = 0; row < 25; ++row) screen += pc::screen_row(*machine, row) + "\n";
      boxes.push_back(screen);
      // Enter as the BIOS reports it: scan code 1Ch in the high byte, carriage return 0Dh in the
      // low byte.
      console->key(0x1C0D);
    };
  }
  std::array<kv::MenuPathEntry, 6> path{};
  std::vector<std::string> boxes;
};

TEST_F(ProgramFrame, AStartWithTheMarkerSetsUpEverythingAndDisablesTheBreak) {
  // An empty file will do, since the component check goes by the file's presence.
  drive_c.write("KV/KVSETUP.EXE", "");
  // Set beforehand so that the zero checked below proves startup cleared it.
  kv::user().reset_mouse = 1;
  // The marker is given here as the single byte FFh; other tests pass it as the text 255, the form
  // MAIN.BAT uses. Both are accepted.
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", "\xFF", "/D7"}), -1);
  EXPECT_EQ(program_path(kv::PATH_PROGRAM_DIRECTORY), "C:\\KV");
  EXPECT_EQ(program_path(kv::PATH_DATA_DIRECTORY), "C:\\KV");
  // The temporary directory carries a closing backslash, unlike the program and data directories
  // above.
  EXPECT_EQ(program_path(kv::PATH_TEMP_DIRECTORY), "C:\\KV\\");
  EXPECT_EQ(program_path(kv::PATH_CONFIG_FILE), "MENU.CNF");
  EXPECT_EQ(program_path(kv::PATH_MENU_FILE), "MENU.DAT");
  EXPECT_EQ(kv::help_file_path("KVSHELL.HLP"), "C:\\KV\\KVSHELL.HLP") << "help lies beside the programs";
  EXPECT_EQ(kv::launch_d_value(), 7);
  EXPECT_EQ(kv::component_flags().first, kv::COMPONENT_SETUP);
  EXPECT_EQ(kv::break_state(), 0);
  EXPECT_EQ(kv::menu_depth(), 0);
  EXPECT_EQ(path[0].selection, -1) << "the shell starts at the main menu";
  EXPECT_EQ(kv::config().idle_timers_active, 1);
  EXPECT_EQ(kv::user().reset_mouse, 0);
  EXPECT_FALSE(host_exists("KV/MAIN.BAT")) << "only a first start writes it";
}

// The program started is KVSETUP, but the batch file it writes names KVSHELL with the marker 255
// and passes on up to five arguments. The start itself then ends with exit code 0.
TEST_F(ProgramFrame, AStartWithoutTheMarkerHandsOverToTheBatchLoop) {
  EXPECT_EQ(start({"C:\\KV\\KVSETUP.EXE"}, 0), 0);
  EXPECT_EQ(drive_c.read("KV/MAIN.BAT"), "@ECHO OFF\r\nKVSHELL 255 %1 %2 %3 %4 %5\r\n");
  EXPECT_EQ(kv::break_state(), 1) << "it ended before touching the break";
}

TEST_F(ProgramFrame, AnUnreadableMenuCnfGivesTheDefaultColoursNotBlackOnBlack) {
  // Needed although no box is checked here: the unreadable file brings up a message box, and the
  // hook installed by next_program answers it.
  next_program(nullptr);
  drive_c.write("KV/MENU.CNF", "not a configuration file");
  start({"C:\\KV\\KVSHELL.EXE", "255"});
  kv::ConfigRecord defaults;
  kv::default_config(defaults);
  EXPECT_EQ(kv::config().colours.background_colour, defaults.colours.background_colour);
  // Equal colours would make the selection invisible, which is what a record of zeros would give.
  EXPECT_NE(kv::config().colours.selection_colour, kv::config().colours.background_colour);
}

// The start that had to replace MENU.CNF says so once, in a box: which
// file, where it is kept, that the defaults are in use.
TEST_F(ProgramFrame, ASetAsideConfigurationIsToldOnceInAMessageBox) {
  next_program(nullptr);
  drive_c.write("KV/MENU.CNF", "not a configuration file");
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", "255"}), -1);
  // One box in all, so a second message or a box shown twice would fail here.
  ASSERT_EQ(boxes.size(), 1u);
  for (const char* line : {"The Configuration File", "C:\\KV\\MENU.CNF", "It Was Kept As C:\\KV\\MENU.BAD.",
                           "The Default Settings Are In Use."}) {
    EXPECT_NE(boxes[0].find(line), std::string::npos) << line << " in\n" << boxes[0];
  }
  EXPECT_EQ(drive_c.read("KV/MENU.BAD"), "not a configuration file");
  // The first start moved the bad file to MENU.BAD and wrote a readable MENU.CNF, so this one has
  // nothing to report.
  next_program(nullptr);
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", "255"}), -1);
  EXPECT_TRUE(boxes.empty()) << "the fresh MENU.CNF reads";
}

// A first start ends without a screen to tell it on: a MENU.CNF it cannot
// read is left for the start from MAIN.BAT, even with a display option to
// keep.
TEST_F(ProgramFrame, AFirstStartLeavesAnUnreadableConfigurationForTheStartThatTellsIt) {
  next_program(nullptr);
  drive_c.write("KV/MENU.CNF", "not a configuration file");
  // /BIOS is an option that a start with the marker stores in MENU.CNF. Storing it here would mean
  // replacing the unreadable file with nobody told.
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", "/BIOS"}), 0);
  EXPECT_EQ(drive_c.read("KV/MENU.CNF"), "not a configuration file");
  EXPECT_FALSE(host_exists("KV/MENU.BAD"));
  next_program(nullptr);
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", "255"}), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("It Was Kept As C:\\KV\\MENU.BAD."), std::string::npos) << boxes[0];
}

// Starts with another KV_SCRAMBLE_KEYS, then again with the right ones:
// each sets aside what it cannot read, and the original settings survive
// both under MENU.BAD.
TEST_F(ProgramFrame, OtherScrambleKeysNeverCostTheConfiguration) {
  kv::ConfigRecord original;
  kv::default_config(original);
  // Password and title differ from the defaults, so the checks below can tell the original record
  // from a default one.
  kv::set_text(original.exit_password, "EXITWORD");
  kv::set_text(original.menu_title_1, "OUR OWN TITLE");
  write_config(original);
  const std::string original_bytes = drive_c.read("KV/MENU.CNF");

  // Under these keys the original cannot be read, so it is moved to MENU.BAD and a default
  // MENU.CNF is written with the other keys.
  next_program("101,202,303,404,505");
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", "255"}), -1);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(kv::text_of(kv::config().exit_password), "") << "the defaults are in use";

  // Back to the first keys, which cannot read the file just written. MENU.BAD is taken by now, so
  // this one goes to MENU.BA1 and the original is not overwritten.
  next_program(nullptr);
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", "255"}), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("It Was Kept As C:\\KV\\MENU.BA1."), std::string::npos) << boxes[0];
  EXPECT_EQ(drive_c.read("KV/MENU.BAD"), original_bytes);
  kv::ConfigRecord kept;
  // Works because the keys are again those the original was written with; matching bytes alone
  // would not show that the settings can still be read.
  ASSERT_EQ(kv::read_config("C:\\KV\\MENU.BAD", kept, 0), kv::CONFIG_OK);
  EXPECT_EQ(kept, original);
}

// A KV_SCRAMBLE_KEYS that does not parse ends the program before it writes
// anything, with or without the marker.
TEST_F(ProgramFrame, ABadScrambleKeySettingStopsTheStartBeforeAnyFileIsWritten) {
  // Both ways in are tried because they write different files: a start without the marker would
  // write MAIN.BAT, one with it would go on to the configuration. The empty string counts as no
  // marker.
  for (const char* marker : {"255", ""}) {
    SCOPED_TRACE(std::string("marker '") + marker + "'");
    // Three numbers are refused, where the five in the test before are accepted.
    next_program("1,2,3");
    EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", marker}), 1);
    std::string screen;
    for (int row = 0; row < 25; ++row) screen += pc::screen_row(*machine, row);
    EXPECT_NE(screen.find("KV_SCRAMBLE_KEYS"), std::string::npos) << screen;
    EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
    EXPECT_FALSE(host_exists("KV/MENU.CNF"));
    EXPECT_FALSE(host_exists("KV/00000000.USR"));
  }
}

TEST_F(ProgramFrame, TheContrastColourStandsOutFromTheBackground) {
  for (uint8_t background : {uint8_t{15}, uint8_t{1}, uint8_t{0}}) {
    // A new machine for each colour, as startup leaves its state behind. next_program is not
    // needed: the configuration is valid, so no box waits for a key.
    use_profile(pc::MachineProfile{});
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
    kv::ConfigRecord record;
    kv::default_config(record);
    record.colours.background_colour = background;
    write_config(record);
    start({"C:\\KV\\KVSHELL.EXE", "255"});
    // Bright white, 15, is the one background here that needs black, 0, as its contrast; on blue,
    // 1, and black, 0, the contrast is 15.
    EXPECT_EQ(kv::config().colours.contrast_colour, background == 15 ? 0 : 15) << int{background};
  }
}

TEST_F(ProgramFrame, SnowAndBiosOptionsSwitchTheScreenOutput) {
  // One option is in upper case and one in lower case, and both take effect.
  start({"C:\\KV\\KVSHELL.EXE", "255", "/SNOW", "/bios"});
  EXPECT_EQ(kv::video_state().snow_writes, 1);
  EXPECT_EQ(kv::video_state().use_bios, 1);
  kv::ConfigRecord stored;
  // Reads the file back to show that the options were stored and not just applied to this run.
  ASSERT_EQ(kv::read_config("C:\\KV\\MENU.CNF", stored, 0), kv::CONFIG_OK);
  EXPECT_EQ(stored.display_options & (kv::DISPLAY_OPTION_SNOW | kv::DISPLAY_OPTION_BIOS),
            kv::DISPLAY_OPTION_SNOW | kv::DISPLAY_OPTION_BIOS);
}

TEST_F(ProgramFrame, TheShellFollowsTheHighlightBarSettingTheOthersAlwaysHaveIt) {
  struct Case {
    int shell;
    bool bar_configured;
    int highlight_bar;
    int idle_timers;
  };
  // With shell 0 the configured bar makes no difference: the bar is on and the idle timers are off
  // in both rows. With shell 1 the bar follows the setting and the timers run.
  for (const Case& c : {Case{1, true, 1, 1}, Case{1, false, 0, 1}, Case{0, false, 1, 0}, Case{0, true, 1, 0}}) {
    use_profile(pc::MachineProfile{});
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
    kv::ConfigRecord record;
    kv::default_config(record);
    // Changes one bit and keeps the other default flags. The cast is there because | and & on
    // 16-bit values give an int.
    record.display_flags = static_cast<uint16_t>(c.bar_configured ? record.display_flags | kv::DISPLAY_HIGHLIGHT_BAR
                                                                  : record.display_flags & ~kv::DISPLAY_HIGHLIGHT_BAR);
    write_config(record);
    start({"C:\\KV\\KVSHELL.EXE", "255"}, c.shell);
    EXPECT_EQ(kv::form_context().highlight_bar, c.highlight_bar) << "shell " << c.shell << " bar " << c.bar_configured;
    EXPECT_EQ(kv::config().idle_timers_active, c.idle_timers) << "shell " << c.shell;
  }
}

// Started with shell 0, where the form's highlight bar is on whatever the setting. The mouse still
// goes by the configured flag, so without it the mouse stays unused even though the driver is
// present.
TEST_F(ProgramFrame, TheMouseIsUsedOnlyWithTheHighlightBarAndGetsItsPointerBack) {
  for (bool bar : {true, false}) {
    pc::MachineProfile profile;
    profile.mouse = true;
    use_profile(profile);
    ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
    kv::ConfigRecord record;
    kv::default_config(record);
    record.display_flags = static_cast<uint16_t>(bar ? record.display_flags | kv::DISPLAY_HIGHLIGHT_BAR
                                                     : record.display_flags & ~kv::DISPLAY_HIGHLIGHT_BAR);
    write_config(record);
    // The pointer a hand-over saved in the user record.
    kv::UserRecord saved = kv::default_user_record(0, 0);
    // In the mouse driver's units of 8 to a text cell this is column 25, row 12, counted from 0.
    saved.pointer_x = 200;
    saved.pointer_y = 96;
    // The record must be on disk before the start, which takes the pointer position from it.
    ASSERT_EQ(kv::write_user_record("C:", "\\KV", saved), 1);
    start({"C:\\KV\\KVSHELL.EXE", "255"}, 0);
    EXPECT_EQ(kv::mouse_in_use(), bar ? 1 : 0);
    EXPECT_EQ(kv::input_state().use_mouse, bar ? 1 : 0);
    if (bar) {
      EXPECT_EQ(machine->mouse.x(), 200);
      EXPECT_EQ(machine->mouse.y(), 96);
    }
  }
}

TEST_F(ProgramFrame, ShutdownLeavesTheScreenAndTheMachineAsFoundAndSavesTheUser) {
  // Set before the start, so it counts as the state found and has to be back after shutdown.
  machine->dos_break = true;
  start({"C:\\KV\\KVSHELL.EXE", "255"});
  kv::UserRecord& user = kv::user();
  user.exit_colours = 0x1E;  // yellow on blue
  user.break_byte = 0;
  // Changed in memory alone; reading it back from disk below proves that shutdown_screen saved the
  // record.
  user.activity[0] = 'X';
  kv::shutdown_screen(user, 0, "Goodbye");
  EXPECT_EQ(kv::break_state(), 1);
  // 1Bh is the BIOS Ctrl-Break interrupt, which the running program had taken over.
  EXPECT_EQ(machine->vector(0x1B), machine->default_vector(0x1B));
  EXPECT_TRUE(machine->dos_break);
  EXPECT_NE(pc::screen_row(*machine, 1).find("Goodbye"), std::string::npos) << pc::screen_row(*machine, 1);
  // Column 40, row 12 lies well away from the message in row 1, so it shows the cleared
  // background.
  EXPECT_EQ(pc::screen_attribute(*machine, 40, 12), 0x1E) << "cleared in the exit colours";
  // Code that still needs a program path has to run before shutdown_screen.
  EXPECT_EQ(program_path(kv::PATH_PROGRAM_DIRECTORY), "") << "the paths are released";
  kv::UserRecord read = kv::default_user_record(0, 0);
  ASSERT_EQ(kv::read_user_record("C:", "\\KV", read), 1);
  EXPECT_EQ(read.exit_colours, 0x1E);
  EXPECT_EQ(read.activity[0], 'X');
}

// Taken as an attribute, 0 would be black on black. It therefore counts as no colour chosen, and
// the opposite corners of the screen both show 07h, with the cursor at the top left.
TEST_F(ProgramFrame, WithExitColoursZeroTheScreenIsLeftLightGreyOnBlack) {
  start({"C:\\KV\\KVSHELL.EXE", "255"});
  kv::user().exit_colours = 0;
  kv::shutdown_screen(kv::user(), 0);
  EXPECT_EQ(pc::screen_attribute(*machine, 0, 0), 0x07);
  EXPECT_EQ(pc::screen_attribute(*machine, 79, 24), 0x07);
  EXPECT_EQ(machine->cursor_column(), 0);
  EXPECT_EQ(machine->cursor_row(), 0);
}

TEST_F(ProgramFrame, TheHandOverModeLeavesCtrlBreakOffAtShutdown) {
  start({"C:\\KV\\KVSHELL.EXE", "255"});
  // Set between start and shutdown, because shutdown_screen goes by this mode to decide which
  // vectors to put back: 23h, Ctrl-C, is restored, while 1Bh, Ctrl-Break, keeps the program's
  // handler.
  kv::set_break_restore_mode(kv::BREAK_MODE_RESTORE_CTRL_C);
  kv::shutdown_screen(kv::user(), 0);
  EXPECT_NE(machine->vector(0x1B), machine->default_vector(0x1B));
  EXPECT_EQ(machine->vector(0x23), machine->default_vector(0x23));
}

// ---- Installed parts -----------------------------------------------------------------

class Components : public kvtest::FrameTest {};

// The directory matters as much as the name: programs and the batch file count in the first one,
// logos in the second. The last two rows put a known name in the wrong place and expect no bit.
TEST_F(Components, EachFileSetsItsBitAndHiddenFilesCount) {
  struct Case {
    const char* file;
    uint8_t first;
    uint8_t second;
  };
  const Case cases[] = {
      {"SHELL/KVSETUP.EXE", kv::COMPONENT_SETUP, 0},     {"SHELL/KVUSAGE.EXE", kv::COMPONENT_USAGE, 0},
      {"DATA/KV_LOGO.PCX", kv::COMPONENT_LOGO, 0},       {"DATA/LOGO_ANN.PCX", kv::COMPONENT_LOGO, 0},
      {"DATA/LOGO.TXT", kv::COMPONENT_LOGO, 0},          {"SHELL/LOGOFF.BAT", 0, kv::COMPONENT_LOGOFF_BATCH},
      {"SHELL/KV_LOGO.PCX", 0, 0} /* a logo belongs in the data directory */,
      {"DATA/KVSETUP.EXE", 0, 0},
  };
  for (const Case& c : cases) {
    use_profile(pc::MachineProfile{});
    drive_c.mkdir("SHELL");
    drive_c.mkdir("DATA");
    drive_c.write(c.file, "");
    // All bits start out set, so a detection that only added bits would fail: it has to overwrite
    // both bytes.
    kv::component_flags() = {0xFF, 0xFF};
    kv::detect_components("C:\\SHELL", "C:\\DATA");
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(kv::component_flags(), (kv::ComponentFlags{c.first, c.second})) << c.file;
    // The drive outlives the machine, so a file left here would set its bit in the next case too.
    std::filesystem::remove(drive_c / c.file);
  }
}

TEST_F(Components, AHiddenReadOnlyFileIsFound) {
  drive_c.mkdir("SHELL");
  drive_c.write("SHELL/KVUSAGE.EXE", "");
  // 01h is read-only and 02h is hidden; an ordinary DOS directory search passes over hidden files
  // unless asked for them.
  ASSERT_EQ(dos::set_attributes("C:\\SHELL\\KVUSAGE.EXE", 0x03), dos::kOk);
  kv::detect_components("C:\\SHELL", "C:\\SHELL");
  EXPECT_EQ(kv::component_flags().first, kv::COMPONENT_USAGE);
}

// ---- Critical errors -------------------------------------------------------------------

TEST(CriticalErrorHandler, ADiskErrorFailsWithFFFFhAnyOtherDeviceWithZero) {
  // Bit 15 of the device code decides: 7FFFh is the highest value that still means a disk, 8000h
  // the lowest that means another device. The -1 is FFFFh when seen as a 16-bit word.
  const struct {
    uint16_t device_code;
    int value;
  } cases[] = {{0x0000, -1}, {0x0102, -1}, {0x7FFF, -1}, {0x8000, 0}, {0x8001, 0}, {0xFFFF, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(kv::critical_error_handler(c.device_code, 2, 0), c.value) << std::hex << c.device_code;
  }
}

class CriticalErrors : public kvtest::FrameTest {};

TEST_F(CriticalErrors, ADriveWithoutADiskettePromptsNothingAndTheCallFails) {
  kv::install_critical_error_handler();
  dos::Handle handle = -1;
  // Opening a file on the empty drive raises the critical error, which runs the installed handler.
  // Its -1 comes back through the 16-bit result as FFFFh.
  const uint16_t result = dos::open_file("A:\\FILE.TXT", dos::kOpenRead, handle);
  EXPECT_EQ(result, 0xFFFF) << "the handler's value reaches the caller as the error";
  // 24h is the DOS critical-error interrupt; its vector still points to the installed handler
  // after the failed call.
  EXPECT_NE(machine->vector(0x24), machine->default_vector(0x24));
}

}  // namespace
