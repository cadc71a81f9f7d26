// The file browser on the keys a user types: where it opens, what it
// lists, what a choice gives back, the drive dialog, and the searches for
// a file name through a drive's tree and from drive to drive.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "common/program_paths.h"
#include "maint/file_browser.h"
#include "maint/maintenance_state.h"
#include "maint/tree_cache.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::BrowseCall;
using kvtest::BrowseResult;
using kvtest::key_of;
using namespace kv;

class FileBrowserTest : public kvtest::BrowserTest {
 protected:
  // C:\UTIL with programs and a text, C:\GAMES with one program.
  void make_utilities() {
    make('C', "UTIL/WP.EXE");
    make('C', "UTIL/EDIT.COM");
    make('C', "UTIL/GO.BAT");
    // Not a program, so the usual list of \UTIL has three files: EDIT.COM, GO.BAT and WP.EXE, in
    // that order. The tests count rows and Down keys by it.
    make('C', "UTIL/README.TXT");
    make('C', "GAMES/CHESS.EXE");
  }
  // Drive 0 with an empty directory makes a call that names no place. A file with an empty
  // directory asks for a search of all drives, a file with a directory for a look in that
  // directory alone.
  static BrowseCall on(char drive, std::string directory, std::string file = "") {
    BrowseCall call;
    call.drive = drive;
    call.directory = std::move(directory);
    call.file = std::move(file);
    return call;
  }
  // Needs both the drive's bit and the file, for C: KV/CDIRFILE.KV5. The file by itself could be
  // left from an earlier run, and the bit by itself would not show that anything was written.
  bool cache_written(char drive) const {
    return (maintenance_state().tree_cache_drives & tree_cache_drive_bit(drive)) != 0 &&
           host_exists(std::string("KV/") + drive + "DIRFILE.KV5");
  }
};

// A choice fills drive, directory (after the drive, "\" for the root) and
// file name, and an empty description.
struct ChoiceCase {
  const char* name;
  BrowseCall call;
  std::vector<uint16_t> keys;
  uint16_t code;
  const char* directory;
  const char* file;
  const char* description;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class BrowserChoice : public FileBrowserTest, public ::testing::WithParamInterface<ChoiceCase> {};

BrowseCall with_description(BrowseCall call, std::string description) {
  call.description = std::move(description);
  return call;
}
// Sets both values, so a case that gives flags alone gets extension set 0, which lists the
// programs.
BrowseCall with_flags(BrowseCall call, int flags, int extension_set = 0) {
  call.flags = flags;
  call.extension_set = extension_set;
  return call;
}
// Does the work of the fixture's on() for the case table, which is built outside the class and
// cannot reach a protected member.
BrowseCall on_line(char drive, std::string directory) {
  BrowseCall call;
  call.drive = drive;
  call.directory = std::move(directory);
  return call;
}

TEST_P(BrowserChoice, FillsTheArguments) {
  const ChoiceCase& c = GetParam();
  // The string names the drives besides C:, which is there in any case; an empty one leaves C:
  // alone.
  start_with_drives("");
  make_utilities();
  const BrowseResult r = browse(c.call, c.keys);
  ASSERT_TRUE(r.returned) << screen();
  EXPECT_EQ(r.code, c.code);
  // Masked, since the test is about this one bit of the value and makes no claim about others.
  EXPECT_EQ(r.chosen & BROWSE_CHOSEN, BROWSE_CHOSEN);
  EXPECT_EQ(r.out.drive, 'C');
  EXPECT_EQ(r.out.directory, c.directory);
  EXPECT_EQ(r.out.file, c.file);
  EXPECT_EQ(r.out.description, c.description);
}

// Where no description was given, the name without its extension becomes one, and the root gets a
// text of its own. "\UTIL" and "UTIL\" name the same directory. In the file-only case the first
// Enter falls in the tree and does nothing, so the same key has to be pressed again in the file
// pane.
INSTANTIATE_TEST_SUITE_P(
    Choices, BrowserChoice,
    ::testing::Values(
        ChoiceCase{"DirectoryInTheTree", on_line('C', "\\UTIL"), {KEY_ENTER}, KEY_ENTER, "\\UTIL", "", "UTIL"},
        ChoiceCase{"FirstFile", on_line('C', "\\UTIL"), {KEY_RIGHT, KEY_ENTER}, KEY_ENTER, "\\UTIL", "EDIT.COM",
                   "EDIT"},
        ChoiceCase{"ThirdFile", on_line('C', "UTIL\\"), {KEY_TAB, KEY_DOWN, KEY_DOWN, KEY_ENTER}, KEY_ENTER,
                   "\\UTIL", "WP.EXE", "WP"},
        ChoiceCase{"RootOfTheDrive", on_line('C', ""), {KEY_ENTER}, KEY_ENTER, "\\", "", "Root of drive C"},
        ChoiceCase{"GivenDescriptionStays", with_description(on_line('C', "\\UTIL"), "Editor"),
                   {KEY_RIGHT, KEY_ENTER}, KEY_ENTER, "\\UTIL", "EDIT.COM", "Editor"},
        ChoiceCase{"FileOnlyIgnoresEnterInTheTree", with_flags(on_line('C', "\\UTIL"), BROWSE_FILE_ONLY),
                   {KEY_ENTER, KEY_RIGHT, KEY_ENTER}, KEY_ENTER, "\\UTIL", "EDIT.COM", "EDIT"},
        ChoiceCase{"TextSetListsTexts", with_flags(on_line('C', "\\UTIL"), 0, BROWSE_TEXTS),
                   {KEY_RIGHT, KEY_DOWN, KEY_ENTER}, KEY_ENTER, "\\UTIL", "README.TXT", "README"},
        ChoiceCase{"TreeMoveThenFile", on_line('C', ""), {KEY_DOWN, KEY_RIGHT, KEY_ENTER}, KEY_ENTER, "\\GAMES",
                   "CHESS.EXE", "CHESS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileBrowserTest, OpensInTheLineDirectoryWithItsProgramsAndTheScreenComesBack) {
  start_with_drives("");
  make_utilities();
  // Gives the screen a known content, so that the last check can compare what the browser puts
  // back with what was there before it opened.
  kv::clear_screen(7, 0);
  const std::string before = screen();
  ASSERT_FALSE(browse(on('C', "\\UTIL"), {}).returned);
  EXPECT_NE(row(3).find("Directory Of Drive C:"), std::string::npos) << screen();
  // Names are shown in a field of eight characters, then a blank and the extension: "EDIT" has
  // four blanks of padding and one between.
  EXPECT_EQ(file_row(1), "EDIT     COM");
  EXPECT_EQ(file_row(2), "GO       BAT");
  EXPECT_EQ(file_row(3), "WP       EXE");
  // README.TXT would be here if the list took more than programs.
  EXPECT_EQ(file_row(4), "");
  EXPECT_EQ(path_line(), "C:\\UTIL");
  EXPECT_NE(message_line().find("F2 Change Drive"), std::string::npos) << message_line();
  EXPECT_EQ(message_line().find("F3"), std::string::npos) << "F3 belongs to the file pane";

  ASSERT_TRUE(browse(on('C', "\\UTIL"), {KEY_ESC}).returned);
  EXPECT_EQ(screen(), before);
}

TEST_F(FileBrowserTest, EscAndF10EndWithoutAChoice) {
  start_with_drives("");
  make_utilities();
  for (uint16_t key : {KEY_ESC, KEY_F10}) {
    // Right moves the bar onto a file first, so the test also shows that a file merely highlighted
    // is not given back: the file stays empty and the directory is the one passed in.
    const BrowseResult r = browse(on('C', "\\UTIL"), {KEY_RIGHT, key});
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(r.code, key);
    EXPECT_EQ(r.chosen & BROWSE_CHOSEN, 0);
    EXPECT_EQ(r.out.directory, "\\UTIL");
    EXPECT_EQ(r.out.file, "");
  }
}

TEST_F(FileBrowserTest, TheNextCallStartsWhereTheLastEnded) {
  start_with_drives("");
  make_utilities();
  // Right and two Downs put the bar on the third file. Esc chooses nothing, but the position is
  // remembered all the same.
  ASSERT_TRUE(browse(on('C', "\\UTIL"), {KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_ESC}).returned);
  // No drive and no directory: the browser takes up the drive, directory and file of the call
  // before.
  ASSERT_FALSE(browse(on(0, ""), {}).returned);
  EXPECT_EQ(path_line(), "C:\\UTIL");
  EXPECT_EQ(file_bar_row(), 3) << "WP.EXE, the file last highlighted";
}

TEST_F(FileBrowserTest, ALineWithACommandLooksForItInItsDirectory) {
  start_with_drives("");
  make_utilities();
  // The parameters after the program are not part of the name looked for, and case does not
  // matter: "wp.exe /x" finds WP.EXE in row 3.
  ASSERT_FALSE(browse(on('C', "\\UTIL", "wp.exe /x"), {}).returned);
  EXPECT_EQ(file_bar_row(), 3) << screen();
  EXPECT_NE(message_line().find("F3 Find Next File"), std::string::npos) << "the file pane is active";

  ASSERT_FALSE(browse(on('C', "\\UTIL", "NOTHERE"), {}).returned);
  EXPECT_NE(screen().find("File Not Found"), std::string::npos) << screen();
  EXPECT_NE(screen().find("In This Directory."), std::string::npos) << screen();

  // Only that directory, also when a scan for the name has marked another
  // one and the directory lists no program at all.
  maintenance_state().tree_cache_drives = 0;
  // The scan passes WP.EXE in \UTIL on its way through the tree. The bar must stay on \KV
  // nevertheless, and the message must speak of this directory.
  ASSERT_FALSE(browse(on('C', "\\KV", "wp.exe /x"), {}).returned);
  EXPECT_NE(screen().find("In This Directory."), std::string::npos) << screen();
  EXPECT_EQ(path_line(), "C:\\KV");
}

TEST_F(FileBrowserTest, ASearchOfAllDrivesStopsOnTheFirstDriveHoldingTheFile) {
  start_with_drives("DF");
  make('D', "APPS/WP/WP.EXE");
  make('F', "WP.EXE");
  // The empty directory starts the search over all drives. C: has no WP, so D: is loaded next and
  // the search ends there; a name without an extension matches WP.EXE.
  const BrowseResult waiting = browse(on('C', "", "WP"), {});
  ASSERT_FALSE(waiting.returned);
  EXPECT_NE(row(3).find("Directory Of Drive D:"), std::string::npos) << screen();
  EXPECT_EQ(path_line(), "D:\\APPS\\WP");
  EXPECT_EQ(file_bar_row(), 1);
  // The caches show which drives were read: a drive that is loaded leaves its file, so one for F:
  // would mean that the search went on too far.
  EXPECT_TRUE(cache_written('C'));
  EXPECT_TRUE(cache_written('D'));
  EXPECT_FALSE(cache_written('F')) << "the search ended before F:";

  // The word BATCH before the program is skipped, as are differences in case, so this finds the
  // same file as "WP" alone.
  const BrowseResult chosen = browse(on('C', "", "BATCH wp"), {KEY_ENTER});
  ASSERT_TRUE(chosen.returned);
  EXPECT_EQ(chosen.out.drive, 'D');
  EXPECT_EQ(chosen.out.directory, "\\APPS\\WP");
  EXPECT_EQ(chosen.out.file, "WP.EXE");
}

TEST_F(FileBrowserTest, ASearchThatFindsNothingVisitsEveryUsableDriveAndSaysSo) {
  start_with_drives("DF");
  // The slash at the end makes a directory without a file, so D: has a tree to search but nothing
  // to find.
  make('D', "APPS/");
  const int beeps_before = beeps();
  ASSERT_FALSE(browse(on('C', "", "WP"), {}).returned);
  EXPECT_NE(screen().find("File Not Found."), std::string::npos) << screen();
  EXPECT_EQ(screen().find("In This Directory"), std::string::npos);
  EXPECT_GT(beeps(), beeps_before);
  EXPECT_TRUE(cache_written('C'));
  EXPECT_TRUE(cache_written('D'));
  EXPECT_TRUE(cache_written('F'));
  // E: was not among the drives given at the start, so the round has to pass it by.
  EXPECT_FALSE(cache_written('E'));
  EXPECT_NE(row(3).find("Directory Of Drive C:"), std::string::npos) << "back on the start drive";
}

TEST_F(FileBrowserTest, FindNextFileGoesOnThroughTheTreeAndTheDrivesAndBackToTheStart) {
  start_with_drives("D");
  // Three files that all match "WP", one for each stop of the round: C:\A, C:\B and the root of
  // D:. The extension plays no part.
  make('C', "A/WP.EXE");
  make('C', "B/WP.COM");
  make('D', "WP.BAT");
  ASSERT_FALSE(browse(on('C', "\\A", "WP"), {}).returned);
  EXPECT_EQ(path_line(), "C:\\A");
  // Every browse starts again in \A, so the list grows by one F3 each time. The directory limits
  // the first look alone; F3 goes on from there through the rest of C: and then to the other
  // drive.
  ASSERT_FALSE(browse(on('C', "\\A", "WP"), {KEY_F3}).returned);
  EXPECT_EQ(path_line(), "C:\\B") << screen();
  ASSERT_FALSE(browse(on('C', "\\A", "WP"), {KEY_F3, KEY_F3}).returned);
  EXPECT_EQ(path_line(), "D:\\") << screen();
  // From D: past the end of its tree, round to C: again, which is searched
  // from its start.
  ASSERT_FALSE(browse(on('C', "\\A", "WP"), {KEY_F3, KEY_F3, KEY_F3}).returned);
  EXPECT_EQ(path_line(), "C:\\A") << screen();
  EXPECT_EQ(file_bar_row(), 1);
}

TEST_F(FileBrowserTest, ADriveSearchFromADriveOutsideCToZEnds) {
  start_with_drives("AD");
  make('A', "GAME.EXE");
  make('D', "GAME.EXE");
  // A: is searched, then D:, where the file is.
  ASSERT_FALSE(browse(on('A', "", "NOTHERE"), {}).returned);
  EXPECT_NE(screen().find("File Not Found."), std::string::npos) << screen();
  EXPECT_NE(row(3).find("Directory Of Drive A:"), std::string::npos) << screen();
  EXPECT_FALSE(host_exists("KV/ADIRFILE.KV5")) << "a diskette's tree is not kept";
}

TEST_F(FileBrowserTest, TheDriveDialogOffersTheUsableDrivesAndLoadsTheOneChosen) {
  start_with_drives("DF");
  make('F', "TOOLS/");
  ASSERT_FALSE(browse(on('C', ""), {KEY_F2}).returned);
  const int dialog = row_of("Select Disk Drive");
  // Fatal, because the next checks count rows from this one: the drives two below the title, the
  // keys four below.
  ASSERT_GT(dialog, 0) << screen();
  EXPECT_NE(row(dialog + 2).find("C  D  F"), std::string::npos) << row(dialog + 2);
  EXPECT_NE(row(dialog + 4).find("Esc Cancel"), std::string::npos);

  ASSERT_FALSE(browse(on('C', ""), {KEY_F2, key_of('f')}).returned);
  EXPECT_NE(row(3).find("Directory Of Drive F:"), std::string::npos) << screen();
  EXPECT_EQ(tree_row(2).find("TOOLS") != std::string::npos, true) << tree_row(2);

  // Esc in the dialog goes back to the tree that is loaded.
  const BrowseResult back = browse(on('C', ""), {KEY_F2, KEY_ESC, KEY_ENTER});
  ASSERT_TRUE(back.returned) << screen();
  EXPECT_EQ(back.out.directory, "\\");
}

TEST_F(FileBrowserTest, ADriveThatIsNotReadyOpensTheDriveDialogFirst) {
  start_with_drives("D");
  ASSERT_FALSE(browse(on('E', ""), {}).returned);
  EXPECT_GT(row_of("Select Disk Drive"), 0) << screen();
  // In the test before this, Esc in the dialog led back to a tree. Here none was loaded, so the
  // same key ends the whole browser.
  const BrowseResult r = browse(on('E', ""), {KEY_ESC});
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.code, KEY_ESC) << "no tree to go back to";

  // A call without a drive starts on the last drive shown, not on the one
  // that was never shown.
  ASSERT_FALSE(browse(on('D', ""), {}).returned);
  ASSERT_TRUE(browse(on('E', ""), {KEY_ESC}).returned);
  ASSERT_FALSE(browse(on(0, ""), {}).returned);
  EXPECT_EQ(row_of("Select Disk Drive"), -1) << screen();
  EXPECT_NE(row(3).find("Directory Of Drive D:"), std::string::npos) << screen();
}

TEST_F(FileBrowserTest, AMissingDirectoryIsReportedAfterAScanButNotFromTheCache) {
  start_with_drives("");
  make_utilities();
  ASSERT_FALSE(browse(on('C', "\\NOPE"), {}).returned);
  EXPECT_GT(row_of("Directory Not Found"), 0) << screen();
  maintenance_state().tree_cache_drives = 0;  // a scan again
  // The first Enter closes the message, the second chooses in the tree, where the bar has fallen
  // back to the root.
  const BrowseResult r = browse(on('C', "\\NOPE"), {KEY_ENTER, KEY_ENTER});
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.out.directory, "\\") << "the tree starts at the root";

  // The call before this scanned C: and wrote its cache, so now the tree comes from there. The
  // missing directory again leads to the root, this time without a message.
  ASSERT_FALSE(browse(on('C', "\\NOPE"), {}).returned);
  EXPECT_EQ(row_of("Directory Not Found"), -1) << screen();
  EXPECT_EQ(path_line(), "C:\\");
}

TEST_F(FileBrowserTest, ADriveIsScannedOnceARunAndAgainInTheNextRun) {
  start_with_drives("");
  make_utilities();
  ASSERT_FALSE(browse(on('C', ""), {}).returned);
  // Made after the scan, so its absence in the next call shows that the disk was not read again.
  make('C', "ZEBRA/");
  ASSERT_FALSE(browse(on('C', ""), {}).returned);
  EXPECT_EQ(screen().find("ZEBRA"), std::string::npos) << "the tree came from the cache";

  // The next run finds this run's file and does not trust it.
  maintenance_state().tree_cache_drives = 0;
  ASSERT_FALSE(browse(on('C', ""), {}).returned);
  EXPECT_NE(screen().find("ZEBRA"), std::string::npos) << screen();
}

// A cache this run wrote and something spoilt since (another program, the
// disk) is not shown: the browser reads the drive again and writes the
// file anew.
TEST_F(FileBrowserTest, ACacheSpoiltWithinTheRunIsReadFromTheDiskAgain) {
  start_with_drives("");
  make_utilities();
  // Thirteen bytes more than five records, so the length does not match the five directories
  // either. The filling below is computed, which gives the same bytes in each run; the other case
  // is a file of length 0.
  std::vector<uint8_t> garbage(5 * TREE_CACHE_RECORD_SIZE + 13);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  for (const std::vector<uint8_t>& spoilt : {garbage, std::vector<uint8_t>{}}) {
    ASSERT_FALSE(browse(on('C', ""), {}).returned);
    make('C', "ZEBRA/");
    // The drive's bit stays set, so the browser still expects a cache of this run. That the file
    // is no good can be seen from its content alone.
    write_host_bytes("KV/CDIRFILE.KV5", spoilt);
    ASSERT_FALSE(browse(on('C', ""), {}).returned);
    EXPECT_EQ(tree_row(1), "C:\\") << screen();
    EXPECT_NE(screen().find("ZEBRA"), std::string::npos) << "read from the disk\n" << screen();
    // Five directories, one record each: the exact size shows that the file was written anew and
    // not added to.
    EXPECT_EQ(host_bytes("KV/CDIRFILE.KV5").size(), 5 * TREE_CACHE_RECORD_SIZE) << "C:\\, GAMES, KV, UTIL, ZEBRA";
    std::filesystem::remove(drive_c / "ZEBRA");
  }
}

TEST_F(FileBrowserTest, ACacheThatCannotBeOpenedEndsTheBrowser) {
  start_with_drives("");
  // A directory that does not exist, so the cache file cannot be created there. The browser does
  // not go on without it.
  program_paths()[PATH_TEMP_DIRECTORY] = "C:\\NOWHERE\\";
  ASSERT_FALSE(browse(on('C', ""), {}).returned);
  EXPECT_GT(row_of("ERROR: Cannot open swap file."), 0) << screen();
  // Enter answers the message, yet the code given back is Esc, so the caller sees a browser that
  // was left without a choice.
  const BrowseResult r = browse(on('C', ""), {KEY_ENTER});
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.code, KEY_ESC);
}

TEST_F(FileBrowserTest, EscDuringAPlainLoadAbandonsTheBrowserAndItsCache) {
  start_with_drives("");
  make_utilities();
  // Queued at time 0, so it is already waiting when the load begins; a key given to browse would
  // not test the load.
  console->key(KEY_ESC, 0);
  const BrowseResult r = browse(on('C', ""), {});
  ASSERT_TRUE(r.returned) << screen();
  EXPECT_EQ(r.code, KEY_ESC);
  EXPECT_FALSE(host_exists("KV/CDIRFILE.KV5"));
}

TEST_F(FileBrowserTest, EscDuringASearchLoadFinishesTheTreeWithoutTheSearch) {
  start_with_drives("");
  make_utilities();
  // The same early Esc as in the test before, but with a name to search for. It gives up the
  // search alone: the tree is read to its end, no message appears and the browser stays open.
  console->key(KEY_ESC, 0);
  ASSERT_FALSE(browse(on('C', "", "WP"), {}).returned);
  EXPECT_EQ(row_of("File Not Found"), -1) << screen();
  EXPECT_NE(screen().find("UTIL"), std::string::npos) << "the whole tree is there";
  EXPECT_TRUE(maintenance_state().browser.search_name.empty());
}

TEST_F(FileBrowserTest, F1ShowsTheBrowsersHelpAndTheBrowserComesBack) {
  start_with_drives("");
  make_utilities();
  ASSERT_FALSE(browse(on('C', "\\UTIL"), {KEY_F1}).returned);
  EXPECT_GT(row_of("THE FILE BROWSER"), -1) << screen();
  // Esc closes the help and not the browser, and the panes behind it are drawn again with the
  // files they had.
  ASSERT_FALSE(browse(on('C', "\\UTIL"), {KEY_F1, KEY_ESC}).returned);
  EXPECT_NE(row(3).find("Directory Of Drive C:"), std::string::npos) << screen();
  EXPECT_EQ(file_row(3), "WP       EXE");
}

TEST_F(FileBrowserTest, ADoubleClickOnAFileChoosesIt) {
  pc::MachineProfile profile;
  profile.mouse = true;
  use_profile(profile);
  reset_setup();
  start_with_drives("");
  make_utilities();
  // Half a second ahead and in microseconds. The clicks are queued before browse is called and
  // need this lead to arrive once the files are listed.
  uint64_t at = clock->now().monotonic_us + 500'000;
  // Each button press lasts 40 ms and the second comes 120 ms after the first, at the same cell,
  // so the two count as one double click. No key is passed to browse: the clicks alone end it.
  for (int click = 0; click < 2; ++click) {
    console->mouse_move_cell(66, 6, at);  // GO.BAT, the second file
    console->mouse_button(0, true, at);
    console->mouse_button(0, false, at + 40'000);
    at += 120'000;
  }
  const BrowseResult r = browse(on('C', "\\UTIL"), {});
  ASSERT_TRUE(r.returned) << screen();
  EXPECT_EQ(r.code, KEY_LIST_DOUBLE_CLICK);
  EXPECT_EQ(r.out.file, "GO.BAT");
}

TEST_F(FileBrowserTest, KeysTypedWhileADirectoryIsReadMoveOnInTheTree) {
  start_with_drives("D");
  // One program with its own name in each directory, so the file pane shows whose files were read
  // last. The fourth directory leaves room for the bar to go too far.
  for (const char* program : {"A/ONE.EXE", "B/TWO.EXE", "C/THREE.EXE", "D/FOUR.EXE"}) make('D', program);
  // Typed at once, after the load: the list takes the first, the reading
  // of each new directory's files stops at the next.
  const uint64_t at = clock->now().monotonic_us + 300'000;
  for (int i = 0; i < 3; ++i) console->key(KEY_DOWN, at);
  ASSERT_FALSE(browse(on('D', ""), {}).returned);
  // Three Downs from the root lead over A and B to C, which is row 4 with the root in row 1. If
  // the reading of a directory swallowed the key that interrupts it, the bar would stop short of
  // that.
  EXPECT_EQ(path_line(), "D:\\C") << "no key lost";
  EXPECT_EQ(tree_bar_row(), 4);
  EXPECT_EQ(file_row(1), "THREE    EXE");
}

}  // namespace
