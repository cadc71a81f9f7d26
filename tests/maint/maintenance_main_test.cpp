// The maintenance menu: its choices and their letters, the keys that end
// KVSETUP, the screens of this build that are not available, the exit
// with its tree caches, file statistics and hand-back to the shell, and
// the hand-over to KVUSAGE.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/components.h"
#include "common/frame_state.h"
#include "maint/dir_caches.h"
#include "maint/maintenance_hooks.h"
#include "maint/maintenance_main.h"
#include "maint/maintenance_state.h"
#include "setup_fixture.h"
#include "toolkit/key_codes.h"

namespace {

using kvtest::SetupTest;
using kvtest::key_of;

// What the screen shows after a run on the typed keys.
struct ScreenCase {
  const char* name;
  // Puts KVUSAGE.EXE into the installation before the run, which adds "Usage Tracking" to the menu
  // and moves "Utilities" from D to E.
  bool usage_installed;
  std::vector<uint16_t> keys;
  std::vector<std::string> shown;
  // Texts that must be absent, such as "D) Utilities" once that letter belongs to "Usage
  // Tracking".
  std::vector<std::string> not_shown;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class MaintenanceScreen : public SetupTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MaintenanceScreen, ShowsWhatTheKeysLeadTo) {
  const ScreenCase& c = GetParam();
  if (c.usage_installed) install("KVUSAGE.EXE");
  const kvtest::SetupRun run = run_setup(c.keys);
  // The program must still be waiting for a key when the typed ones run out. Had it ended, the
  // screen would no longer show what the keys led to.
  ASSERT_TRUE(run.waiting) << screen();
  for (const std::string& text : c.shown) EXPECT_NE(row_of(text), -1) << text << "\n" << screen();
  for (const std::string& text : c.not_shown) EXPECT_EQ(row_of(text), -1) << text << "\n" << screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaintenanceScreen,
    ::testing::Values(
        ScreenCase{"without KVUSAGE four choices, Utilities is D", false, {},
                   {"M A I N T E N A N C E", "A) Create/Modify Main Menu", "B) Create/Modify Sub-Menus",
                    "C) Program Configuration", "D) Utilities"},
                   {"Usage Tracking", "E)"}},
        ScreenCase{"with KVUSAGE Usage Tracking is D and Utilities E", true, {},
                   {"D) Usage Tracking", "E) Utilities"}, {"D) Utilities"}},
        ScreenCase{"F1 shows the menu's help page", false, {kv::KEY_F1}, {"THE MAINTENANCE MENU"}, {}},
        ScreenCase{"F1 in the main-menu editor", false, {key_of('a'), kv::KEY_F1}, {"THE MAIN MENU EDITOR"}, {}},
        ScreenCase{"F1 in the sub-menu chooser", false, {key_of('b'), kv::KEY_F1}, {"SUB-MENUS"}, {}},
        ScreenCase{"Esc leaves the help for the menu", false, {kv::KEY_F1, kv::KEY_ESC},
                   {"M A I N T E N A N C E", "D) Utilities"}, {"THE MAINTENANCE MENU"}},
        ScreenCase{"Program Configuration is not in this build", false, {key_of('c')},
                   {"Program Configuration", "Is Not Available In This Build."}, {}},
        ScreenCase{"Utilities are not in this build", false, {key_of('d')},
                   {"Utilities", "Is Not Available In This Build."}, {}},
        ScreenCase{"the box gives the menu back", false, {key_of('c'), kv::KEY_ENTER},
                   {"M A I N T E N A N C E", "C) Program Configuration"}, {"Is Not Available"}},
        ScreenCase{"the main-menu editor", false, {key_of('a')},
                   {"C R E A T E / M O D I F Y   M A I N   M E N U", "Menu Description", "F9 Sub-Menu"}, {}},
        ScreenCase{"the chooser offers no Insert, Delete, Move or Sub-Menu key", false, {key_of('b')},
                   {"C R E A T E / M O D I F Y   S U B - M E N U S", "Which Menu Would You Like To Modify?",
                    "F8 Options"},
                   {"F2 Insert", "F9 Sub-Menu", "Menu Description"}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return "case" + std::to_string(info.index); });

// How a key at the menu ends the program: handed back to KVSHELL when
// KVSETUP is installed (the load fails here, which the hand-over reports),
// else ended with the screen cleared.
struct EndCase {
  uint16_t key;
  // Decides which way out is expected: with KVSETUP.EXE present the exit tries to load the shell,
  // without it the program just ends.
  bool setup_installed;
};

class MaintenanceEnd : public SetupTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MaintenanceEnd, EscAndF10AtTheMenuEndKvsetupWithoutAQuestion) {
  const EndCase& c = GetParam();
  if (c.setup_installed) install("KVSETUP.EXE");
  const kvtest::SetupRun run = run_setup({c.key});
  ASSERT_TRUE(run.ended) << screen();
  EXPECT_EQ(run.code, 0);
  // The failed load leaves its message in the top row, which proves that the hand-over was tried
  // and which program it named.
  const bool handed_back = row(0).find("Error loading program C:\\KV\\KVSHELL.EXE.") != std::string::npos;
  EXPECT_EQ(handed_back, c.setup_installed) << screen();
  EXPECT_EQ(row_of("M A I N T E N A N C E"), -1) << "the screen was shut down";
}

INSTANTIATE_TEST_SUITE_P(Keys, MaintenanceEnd,
                         ::testing::Values(EndCase{kv::KEY_ESC, true}, EndCase{kv::KEY_F10, true},
                                           EndCase{kv::KEY_ESC, false}, EndCase{kv::KEY_F10, false}));

TEST_F(SetupTest, F10InTheMainMenuEditorSavesAndEndsKvsetupWithoutTheMenuAgain) {
  // "Games" is typed into line A, where the editor starts. No key follows F10, so a return to the
  // menu would leave the run waiting and fail the next check.
  const kvtest::SetupRun run = run_setup(kvtest::keys({{key_of('a')}, kvtest::typed("Games"), {kv::KEY_F10}}));
  ASSERT_TRUE(run.ended) << screen();
  const kvtest::MenuFileImage saved = menu_on_disk();
  EXPECT_EQ(kv::text_of(saved.pages[0].lines[0].description), "Games");
  // Letters count from 0, so this is line A.
  EXPECT_EQ(saved.pages[0].lines[0].letter_index, 0);
  expect_valid();
}

// With a data directory of its own (KVDAT) the menus are still edited in
// the MENU.DAT of the program directory, the one the shell reads; only the
// texts of the options live in the data directory.
TEST_F(SetupTest, WithKvdatTheMenusAreEditedWhereTheShellReadsThem) {
  drive_c.mkdir("DATA");
  // The directory is made first and the variable set before start_program(), so that the paths
  // read below are worked out with KVDAT in force.
  set_environment({{"KVDAT", "C:\\DATA"}});
  start_program();
  const kv::MenuFilePaths files = kv::maintenance_file_paths();
  EXPECT_EQ(files.menu, "C:\\KV\\MENU.DAT");
  EXPECT_EQ(files.custom, "C:\\DATA\\MENU.CUS");
  EXPECT_EQ(files.help, "C:\\DATA\\MENU.KVH");
  // Drops the state left by start_program(), so that run_setup() below makes its own start.
  kv::reset_frame_state();

  const kvtest::SetupRun run = run_setup(kvtest::keys({{key_of('a')}, kvtest::typed("Games"), {kv::KEY_F10}}));
  ASSERT_TRUE(run.ended) << screen();
  EXPECT_EQ(kv::text_of(menu_on_disk().pages[0].lines[0].description), "Games");
  // A MENU.DAT here would mean that the editor had saved to a file the shell does not read.
  EXPECT_FALSE(host_exists("DATA/MENU.DAT"));
  expect_valid();
}

// The exit records the file statistics only when they were asked for, the
// integrity check is on and MENU.DAT is this system's; it hands back to
// the shell in every case.
struct StatisticsCase {
  const char* name;
  bool requested;
  uint16_t detection_flags;
  // The state of MENU.DAT before the run: with the right signature, with another one, present but
  // impossible to open, or absent.
  enum { OURS, FOREIGN, NOT_OPENABLE, MISSING } menu_file;
  bool recorded;
};

void PrintTo(const StatisticsCase& c, std::ostream* out) { *out << c.name; }

class ExitStatistics : public SetupTest, public ::testing::WithParamInterface<StatisticsCase> {};

TEST_P(ExitStatistics, AreRecordedOnlyWhenAskedForOnAMenuFileOfOurs) {
  const StatisticsCase& c = GetParam();
  // With KVSETUP.EXE installed the exit goes back to the shell, which the last check of this test
  // expects whatever the state of MENU.DAT.
  install("KVSETUP.EXE");
  config_record.detection_flags = c.detection_flags;
  // The changed record has to be on disk before the run, as the program reads its configuration
  // from there.
  write_config();
  if (c.menu_file == StatisticsCase::FOREIGN) {
    menu.signature = "OTHER";
    write_menu_files();
  } else if (c.menu_file == StatisticsCase::NOT_OPENABLE) {
    std::filesystem::remove(drive_c / "KV/MENU.DAT");
    // A directory takes the name of the file, so the name exists but cannot be opened as a file.
    // This differs from MISSING, where the program can create it.
    drive_c.mkdir("KV/MENU.DAT");
  } else if (c.menu_file == StatisticsCase::MISSING) {
    std::filesystem::remove(drive_c / "KV/MENU.DAT");
  }
  // The configuration screen is what asks for them during a run.
  const bool requested = c.requested;
  // Stands in for the configuration screen and sets the request while the program runs. Its
  // KEY_ESC leads back to the maintenance menu.
  kv::maintenance_hooks().program_configuration = [requested](kv::ConfigRecord&) -> uint16_t {
    kv::maintenance_state().statistics_requested = requested;
    return kv::KEY_ESC;
  };
  int recorded = 0;
  kv::maintenance_hooks().save_file_statistics = [&recorded](kv::DataHandle handle) {
    // The hook must be given an open file, and DOS handles are never negative.
    EXPECT_GE(handle, 0);
    ++recorded;
  };
  // The first key opens the configuration, which the hook answers at once, and the Esc after it
  // ends the program from the menu.
  const kvtest::SetupRun run = run_setup({key_of('c'), kv::KEY_ESC});
  ASSERT_TRUE(run.ended) << screen();
  // Counting the calls also catches statistics that are recorded twice.
  EXPECT_EQ(recorded, c.recorded ? 1 : 0);
  EXPECT_NE(row(0).find("Error loading program C:\\KV\\KVSHELL.EXE."), std::string::npos) << screen();
}

// Each refused row breaks one condition and keeps the others, except "not asked for", which also
// has a different flag value. The missing file counts as this system's because the run creates it
// before the exit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatistics,
    ::testing::Values(StatisticsCase{"asked for with the check on", true, 1, StatisticsCase::OURS, true},
                      StatisticsCase{"a missing MENU.DAT is created", true, 1, StatisticsCase::MISSING, true},
                      StatisticsCase{"the check off", true, 0, StatisticsCase::OURS, false},
                      StatisticsCase{"not asked for", false, 3, StatisticsCase::OURS, false},
                      StatisticsCase{"another system's MENU.DAT", true, 1, StatisticsCase::FOREIGN, false},
                      StatisticsCase{"MENU.DAT cannot be opened", true, 1, StatisticsCase::NOT_OPENABLE, false}),
    [](const ::testing::TestParamInfo<StatisticsCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(SetupTest, UsageTrackingHandsOverToKvusageAfterTheTreeCachesAndRecordsNoStatistics) {
  install("KVUSAGE.EXE");
  // The check is on and the statistics are asked for, so the 0 expected at the end can only come
  // from the way out through KVUSAGE.
  config_record.detection_flags = 1;
  write_config();
  kv::maintenance_state().statistics_requested = true;
  // The mask names drive C:, so CDIRFILE.KV5 has to go, and the menu tree's cache goes with it
  // because the mask is not empty.
  kv::maintenance_state().tree_cache_drives = kv::tree_cache_drive_bit('C');
  drive_c.write("KV/CDIRFILE.KV5", "cache");
  drive_c.write("KV/MENUTREE.KV5", "cache");
  int recorded = 0;
  kv::maintenance_hooks().save_file_statistics = [&recorded](kv::DataHandle) { ++recorded; };
  // With KVUSAGE installed D is "Usage Tracking"; without it the same key would open "Utilities".
  const kvtest::SetupRun run = run_setup({key_of('d')});
  ASSERT_TRUE(run.ended) << screen();
  EXPECT_NE(row(0).find("Error loading program C:\\KV\\KVUSAGE.EXE."), std::string::npos) << screen();
  EXPECT_FALSE(host_exists("KV/CDIRFILE.KV5"));
  EXPECT_FALSE(host_exists("KV/MENUTREE.KV5"));
  EXPECT_EQ(recorded, 0);
}

// The utilities can remove or restore KVUSAGE: "Usage Tracking" goes or
// comes and the highlight stays on "Utilities" under its new letter.
struct UtilitiesCase {
  bool installed_before;
  const char* utilities_after;
};

class UtilitiesHighlight : public SetupTest, public ::testing::WithParamInterface<UtilitiesCase> {};

TEST_P(UtilitiesHighlight, StaysOnUtilitiesWhenUsageTrackingComesOrGoes) {
  const UtilitiesCase& c = GetParam();
  if (c.installed_before) install("KVUSAGE.EXE");
  const bool installed = c.installed_before;
  // Plays a utility that removes or restores KVUSAGE by flipping its component flag. No file is
  // touched, so the menu has to go by the flag when it is drawn again.
  kv::maintenance_hooks().utilities_menu = [installed]() -> uint16_t {
    // A reference, so that the change reaches the shared flags and not a copy.
    uint8_t& flags = kv::component_flags().first;
    flags = installed ? static_cast<uint8_t>(flags & ~kv::COMPONENT_USAGE)
                      : static_cast<uint8_t>(flags | kv::COMPONENT_USAGE);
    return kv::KEY_ESC;
  };
  // "Utilities" is E while "Usage Tracking" is there and D while it is not, so the key depends on
  // the state before the change.
  const kvtest::SetupRun run = run_setup({key_of(c.installed_before ? 'e' : 'd')});
  ASSERT_TRUE(run.waiting) << screen();
  const int r = row_of(c.utilities_after);
  ASSERT_NE(r, -1) << screen();
  const int column = static_cast<int>(row(r).find(c.utilities_after));
  // The bar is looked for at the letter of the new text. Starting with KVUSAGE, E is pressed, the
  // flag is cleared, and the bar must stand on "D) Utilities".
  EXPECT_EQ(attribute(column, r), bar_attribute()) << screen();
}

INSTANTIATE_TEST_SUITE_P(Directions, UtilitiesHighlight,
                         ::testing::Values(UtilitiesCase{false, "E) Utilities"}, UtilitiesCase{true, "D) Utilities"}));

// The tree caches of the drives in the mask go at the exit, then the
// menu tree's; with an empty mask nothing at all. A: and B: are never in
// the mask.
TEST_F(SetupTest, TheTreeCachesOfTheMaskedDrivesAreDeleted) {
  struct Case {
    const char* name;
    uint32_t mask;
    std::vector<std::string> deleted;
    std::vector<std::string> kept;
  };
  set_environment({{"TMP", "C:\\TMP"}});
  drive_c.mkdir("TMP");
  // Started after TMP is set, so that the caches are looked for in C:\TMP.
  start_program();
  const std::vector<std::string> files = {"CDIRFILE.KV5", "DDIRFILE.KV5", "EDIRFILE.KV5", "ZDIRFILE.KV5",
                                          "MENUTREE.KV5"};
  // C: and E: give bits 1 and 4, a mask of 5. CDIRFILE, EDIRFILE and MENUTREE are deleted, while
  // the files of D: and Z: stay.
  for (const Case& c : {Case{"an empty mask", 0, {}, files},
                        Case{"C: and E:", kv::tree_cache_drive_bit('C') | kv::tree_cache_drive_bit('e'),
                             {"CDIRFILE.KV5", "EDIRFILE.KV5", "MENUTREE.KV5"}, {"DDIRFILE.KV5", "ZDIRFILE.KV5"}},
                        Case{"Z:, the last", kv::tree_cache_drive_bit('Z'), {"ZDIRFILE.KV5", "MENUTREE.KV5"},
                             {"CDIRFILE.KV5", "DDIRFILE.KV5"}}}) {
    // The files are written anew in each round, because the round before may have deleted some of
    // them.
    for (const std::string& f : files) drive_c.write("TMP/" + f, "cache");
    kv::maintenance_state().tree_cache_drives = c.mask;
    kv::delete_dir_caches();
    for (const std::string& f : c.deleted) EXPECT_FALSE(host_exists("TMP/" + f)) << c.name << ": " << f;
    for (const std::string& f : c.kept) EXPECT_TRUE(host_exists("TMP/" + f)) << c.name << ": " << f;
  }
}

TEST(TreeCacheDrives, OnlyDrivesCToZHaveABit) {
  struct Case {
    char drive;
    uint32_t bit;
  };
  // The bit is 1 shifted by the distance from C, so D gives 2 and Z, 23 letters on, gives 1 << 23.
  // Small letters count like capitals. A and B lie below the range, and '[' is the character just
  // after 'Z', which tests the upper edge.
  for (const Case& c : {Case{'A', 0}, Case{'b', 0}, Case{'C', 1}, Case{'d', 2}, Case{'Z', 1u << 23}, Case{'1', 0},
                        Case{'[', 0}}) {
    EXPECT_EQ(kv::tree_cache_drive_bit(c.drive), c.bit) << c.drive;
  }
}

}  // namespace
