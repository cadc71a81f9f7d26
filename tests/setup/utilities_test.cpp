// The Utilities: what the menu offers for the parts installed, the
// confirmations of a deletion, the usage logs and MENU.CNF when usage
// tracking goes, and restoring from the distribution disk: the drive
// asked for, the disk prompts by the set in use, and a file that cannot be
// expanded.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/components.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "platform/dos.h"
#include "platform/isam_file.h"
#include "setup/program_files_utility.h"
#include "setup/utilities_menu.h"
#include "setup_screen_fixture.h"
#include "support/isam_small_store.h"
#include "support/other_program.h"
#include "toolkit/key_codes.h"
#include "tools/lzhuf_encoder.h"

namespace {

using kvtest::STILL_WAITING;
namespace key = kvtest::key;
// The high byte is the scan code and the low byte the small letter, so KEY_A is scan code 1E with
// 61 for 'a'. The menu shows its entries as A), B) and C) but is answered here without Shift.
// KEY_O confirms a deletion.
constexpr uint16_t KEY_A = 0x1E61, KEY_B = 0x3062, KEY_C = 0x2E63, KEY_O = 0x186F;

// Puts the system's data file header in front of the body. A log written this way counts as one of
// the system's own; a .LOG file without the header, such as NOTES.LOG below, must survive a
// deletion.
std::string header_and(const std::string& body) {
  const auto header = kv::make_data_file_header(kv::DATA_FILE_SIGNATURE);
  return std::string(header.begin(), header.end()) + body;
}

// Compresses the text with the project's own encoder, so a retrieval has real packed data to
// expand and the result can be compared with the text that went in.
std::string packed(const std::string& data) {
  const std::vector<uint8_t> image = kv::lzhuf_encode(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  return std::string(image.begin(), image.end());
}

// Adds to the screen fixture a second directory that stands for drive A, helpers that lay down the
// files of the two optional parts, and a watcher that collects texts from the screen. A test
// schedules its keys, sets the watcher, then calls utilities() or task(), which run until the menu
// or task returns or the script runs dry.
class UtilitiesTest : public kvtest::SetupScreenTest {
 protected:
  void SetUp() override {
    // Has to come first: it resets the frame state and the configuration, which would wipe the
    // paths and flags set below.
    SetupScreenTest::SetUp();
    drive_c.mkdir("TMP");
    kv::frame_state().paths[kv::PATH_SHELL_DIRECTORY] = "C:\\KV";
    kv::frame_state().paths[kv::PATH_TEMP_DIRECTORY] = "C:\\TMP\\";
    dos::Settings settings;
    settings.drives['C'] = drive_c.path();
    settings.drives['A'] = disk.path();
    machine->set_dos_settings(settings);
    // Two flags are set so that a test can tell clearing usage tracking from clearing the whole
    // field. The record goes to MENU.CNF as well, because the deletion is checked against the file
    // and not only against memory.
    kv::config().log_on_flags = kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_USER_NAME;
    ASSERT_EQ(kv::write_config("MENU.CNF", kv::config(), 0), kv::CONFIG_OK);
  }
  // Sets the component flag along with the files, since the menu goes by the flag for this part.
  // For the search database it goes by APPSCOUT.EXE on the disk, so install_search sets no flag.
  void install_usage() {
    drive_c.write("KV/KVUSAGE.EXE", "usage program");
    drive_c.write("KV/KVUSAGE.HLP", "usage help");
    kv::component_flags().first |= kv::COMPONENT_USAGE;
  }
  void install_search() {
    // Each file holds its own name, which differs from the text packed on the distribution disk.
    // Reading it back shows whether the old file was left alone or replaced.
    for (const char* name : {"KV/APPSCOUT.EXE", "KV/FSEARCH.DAT", "KV/FSEARCH.IDX"}) drive_c.write(name, name);
  }
  // The distribution disk with the files of both parts.
  void fill_disk() {
    // The names on the disk differ from the installed ones: FSEARCH0 becomes FSEARCH.DAT, FSEARCH1
    // becomes FSEARCH.IDX and QLOG_HLP becomes KVUSAGE.HLP.
    disk.write("FSEARCH0.KV5", packed("search data"));
    disk.write("FSEARCH1.KV5", packed("search index"));
    disk.write("APPSCOUT.KV5", packed("librarian program"));
    disk.write("KVUSAGE.KV5", packed(usage_program));
    disk.write("QLOG_HLP.KV5", packed("usage help text"));
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(drive_c / name); }
  // Gives the key that ended the menu, or STILL_WAITING when the script was too short, so a
  // missing key fails the comparison instead of hanging the test.
  int utilities() { return run([] { return kv::utilities_menu(); }); }
  int task(int t) { return run([t] { return kv::manage_program_files(t); }); }
  // Every text of `wanted` that stood on the screen at any poll.
  void watch_for_all(std::vector<std::string> wanted) {
    seen.clear();
    // Takes the place of any earlier on_idle hook, so only one watcher works at a time. It looks
    // only at polls: a text drawn and overwritten between two of them goes unnoticed.
    on_idle = [this, wanted](kv::InputEvent&) {
      for (const std::string& t : wanted)
        if (row_showing(t) >= 0 && std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
    };
  }
  bool saw(const std::string& text) const { return std::find(seen.begin(), seen.end(), text) != seen.end(); }

  kvtest::TempDir disk;
  // 5017 bytes: a long run that packs very small, then 17 different characters at the end, so an
  // expansion that stops short or miscounts the run shows up.
  std::string usage_program = std::string(5000, 'u') + "the usage program";
  std::vector<std::string> seen;
};

TEST_F(UtilitiesTest, TheMenuOffersToDeleteWhatIsInstalledAndToRetrieveWhatIsNot) {
  const struct {
    const char* name;
    bool appscout;
    bool database_only;
    bool usage;
    const char* b;
    const char* c;
  } cases[] = {
      {"nothing", false, false, false, "B) Retrieve Search Database Files", "C) Retrieve Usage Tracking Files"},
      {"both", true, false, true, "B) Delete Search Database Files", "C) Delete Usage Tracking Files"},
      {"the database without APPSCOUT", false, true, false, "B) Retrieve Search Database Files",
       "C) Retrieve Usage Tracking Files"},
      {"KVUSAGE only", false, false, true, "B) Retrieve Search Database Files", "C) Delete Usage Tracking Files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a file that is not there is no error, so the first pass needs no special case.
    // FSEARCH.DAT and FSEARCH.IDX from the third case stay for the fourth, which must still offer
    // to retrieve the database.
    std::filesystem::remove(drive_c / "KV/APPSCOUT.EXE");
    // Only the flag is set here, without a KVUSAGE.EXE: the entry for usage tracking follows the
    // flag.
    kv::component_flags().first = c.usage ? kv::COMPONENT_USAGE : 0;
    if (c.appscout) drive_c.write("KV/APPSCOUT.EXE", "x");
    if (c.database_only) {
      drive_c.write("KV/FSEARCH.DAT", "x");
      drive_c.write("KV/FSEARCH.IDX", "x");
    }
    keys({key::ESC});
    watch_for_all({"U T I L I T I E S", "A) Print Menu Structure", c.b, c.c});
    EXPECT_EQ(utilities(), kv::KEY_ESC);
    EXPECT_EQ(seen.size(), 4u);
  }
}

TEST_F(UtilitiesTest, ADeletionIsConfirmedAndCancellingItDeletesNothing) {
  const struct {
    int task;
    const char* question;
    std::vector<std::string> files;
  } cases[] = {
      {kv::TASK_DELETE_SEARCH_DATABASE, "the 'Search Database' program files.",
       {"KV/APPSCOUT.EXE", "KV/FSEARCH.DAT", "KV/FSEARCH.IDX"}},
      {kv::TASK_DELETE_USAGE_TRACKING, "the 'Usage Tracking' program files.", {"KV/KVUSAGE.EXE", "KV/KVUSAGE.HLP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    install_search();
    install_usage();
    // Esc turns down the confirmation and Enter dismisses the message that nothing was deleted.
    keys({key::ESC, key::ENTER});
    watch_for_all({"Please confirm your desire to delete", c.question, "Deletion procedure cancelled,",
                   "no files have been deleted."});
    EXPECT_EQ(task(c.task), 0);
    EXPECT_EQ(seen.size(), 4u);
    for (const std::string& f : c.files) EXPECT_TRUE(exists(f)) << f;

    // The same files are still there after the cancelled pass, so this second call shows that only
    // the answer made the difference. No logs exist here, so usage tracking asks nothing further.
    keys({KEY_O});
    EXPECT_EQ(task(c.task), 1);
    for (const std::string& f : c.files) EXPECT_FALSE(exists(f)) << f;
  }
}

// The order of the cases matters: the one without logs runs first, because "No keeps them" leaves
// both logs behind and nothing here removes them.
TEST_F(UtilitiesTest, DeletingUsageTrackingAsksForTheSystemsLogsOnly) {
  const struct {
    const char* name;
    bool logs;
    // 0 means that no question about logs is expected, so no key is scheduled for one.
    uint16_t answer;
    int result;
    bool logs_left;
    bool program_left;
  } cases[] = {
      {"no logs: no question", false, 0, 1, false, false},
      {"Yes deletes the logs", true, key::Y, 1, false, false},
      {"No keeps them", true, key::N, 1, true, false},
      {"Esc cancels everything", true, key::ESC, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    install_usage();
    drive_c.write("KV/NOTES.LOG", "another program's log");
    if (c.logs) {
      drive_c.write("KV/USAGE.LOG", header_and(std::string(68, 'r')));
      // A header with no records after it: an empty log is still a log of the system and goes with
      // the other.
      drive_c.write("KV/EXCPTION.LOG", header_and(""));
    }
    drive_c.write("TMP/TEMP.RPT", "r");
    drive_c.write("TMP/TEMP.SRT", "s");
    // O confirms deleting the program files; the question about the logs comes after it. Esc there
    // brings up the cancellation message, which takes one more Enter.
    keys({KEY_O});
    if (c.answer != 0) keys({c.answer});
    if (c.answer == key::ESC) keys({key::ENTER});
    watch_for_all({"Delete 'Usage Tracking' Log Files?", "This can not be retrieved.", "Deletion procedure cancelled,"});
    EXPECT_EQ(task(kv::TASK_DELETE_USAGE_TRACKING), c.result);
    EXPECT_EQ(saw("Delete 'Usage Tracking' Log Files?"), c.logs);
    EXPECT_EQ(saw("Deletion procedure cancelled,"), c.answer == key::ESC);
    if (c.logs) {
      EXPECT_EQ(exists("KV/USAGE.LOG"), c.logs_left);
      EXPECT_EQ(exists("KV/EXCPTION.LOG"), c.logs_left);
    }
    EXPECT_TRUE(exists("KV/NOTES.LOG")) << "not a log of the system";
    // Esc at the second question must also undo the first answer: the program, the temporary
    // report files and the tracking flag all stay, which shows that nothing is deleted before both
    // questions are answered.
    EXPECT_EQ(exists("KV/KVUSAGE.EXE"), c.program_left);
    EXPECT_EQ(exists("TMP/TEMP.RPT"), c.program_left);
    EXPECT_EQ(exists("TMP/TEMP.SRT"), c.program_left);
    // Read back from the file, so a flag cleared only in memory would not pass.
    kv::ConfigRecord written;
    ASSERT_EQ(kv::read_config("MENU.CNF", written, 0), kv::CONFIG_OK);
    EXPECT_EQ((written.log_on_flags & kv::LOG_ON_USAGE_TRACKING) != 0, c.program_left) << "tracking off with KVUSAGE";
    EXPECT_EQ(written.log_on_flags & kv::LOG_ON_USER_NAME, kv::LOG_ON_USER_NAME) << "nothing else changes";
    // The deletion cleared the flag in memory and in MENU.CNF. Both are put back so that the next
    // case starts with tracking on.
    kv::config().log_on_flags |= kv::LOG_ON_USAGE_TRACKING;
    ASSERT_EQ(kv::write_config("MENU.CNF", kv::config(), 0), kv::CONFIG_OK);
  }
}

TEST_F(UtilitiesTest, AFailedWriteOfTheConfigurationIsShown) {
  install_usage();
  // Takes away only the owner's write permission. The file can still be read, so it is the write
  // that fails.
  std::filesystem::permissions(drive_c / "MENU.CNF", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // O confirms the deletion and Enter dismisses the error message.
  keys({KEY_O, key::ENTER});
  watch_for("Unable To Write To The File!");
  // The result is still 1: a configuration that cannot be saved does not stop the deletion.
  EXPECT_EQ(task(kv::TASK_DELETE_USAGE_TRACKING), 1);
  EXPECT_GE(seen_row, 0);
  EXPECT_EQ(kv::config().log_on_flags & kv::LOG_ON_USAGE_TRACKING, 0) << "off for the rest of the run";
  EXPECT_FALSE(exists("KV/KVUSAGE.EXE"));
}

TEST_F(UtilitiesTest, TheDistributionDriveIsALetterAndSmallLettersAreTakenAsCapitals) {
  fill_disk();
  const struct {
    const char* name;
    std::vector<std::string> answers;  // typed over the proposed "A"
    // How often the drive is asked for, counted by the beeps.
    int asked;
  } cases[] = {
      {"the proposed A", {}, 1},
      {"a small letter", {"a"}, 1},
      {"a digit first", {"1", "a"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a file left by the previous case would satisfy the check on the contents at
    // the end of the loop.
    std::filesystem::remove(drive_c / "KV/KVUSAGE.EXE");
    // Each question comes with an error beep.
    const int before = beeps();
    if (c.answers.empty()) {
      keys({key::ENTER});
    } else {
      for (const std::string& a : c.answers) {
        // Backspace takes out the letter standing in the field before the new one is typed. For
        // {"1", "a"} the digit is refused and the question comes again, giving two beeps; "a" is
        // then taken as drive A.
        keys({key::BACKSPACE});
        type(a);
        keys({key::ENTER});
      }
    }
    EXPECT_EQ(task(kv::TASK_RETRIEVE_USAGE_TRACKING), 1);
    // beeps() counts from the start of the test, so only the difference belongs to this case.
    EXPECT_EQ(beeps() - before, c.asked);
    EXPECT_EQ(drive_c.read("KV/KVUSAGE.EXE"), usage_program);
  }
}

TEST_F(UtilitiesTest, RetrievingExpandsThePartsFilesIntoTheProgramDirectory) {
  fill_disk();
  const struct {
    int task;
    std::vector<std::pair<std::string, std::string>> files;
  } cases[] = {
      {kv::TASK_RETRIEVE_SEARCH_DATABASE,
       {{"KV/FSEARCH.DAT", "search data"}, {"KV/FSEARCH.IDX", "search index"}, {"KV/APPSCOUT.EXE", "librarian program"}}},
      {kv::TASK_RETRIEVE_USAGE_TRACKING, {{"KV/KVUSAGE.EXE", usage_program}, {"KV/KVUSAGE.HLP", "usage help text"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.task);
    // Enter accepts the proposed drive A. The disk holds every file, so no disk prompt needs an
    // answer.
    keys({key::ENTER});
    EXPECT_EQ(task(c.task), 1);
    for (const auto& [name, content] : c.files) EXPECT_EQ(drive_c.read(name), content) << name;
  }
  struct stat st{};
  ASSERT_EQ(::stat((drive_c / "KV/KVUSAGE.EXE").c_str(), &st), 0);
  // The expanded program must carry the owner's execute permission on the host, which writing its
  // contents alone would not give it.
  EXPECT_NE(st.st_mode & S_IXUSR, 0u) << "the program can be run";
}

TEST_F(UtilitiesTest, WithoutTheFirstDiskNothingIsRetrieved) {
  // The disk is left empty. The first Enter accepts drive A, the second answers the disk prompt
  // without a disk being put in, and the Esc scheduled below gives up.
  keys({key::ENTER, key::ENTER});
  watch_for_all({"Insert Kelvara Distribution", "Disk #1, In Drive 'A'."});
  keys({key::ESC});
  EXPECT_EQ(task(kv::TASK_RETRIEVE_USAGE_TRACKING), 0);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_FALSE(exists("KV/KVUSAGE.EXE"));
}

// Needs no disk: the capacity in bytes picks the set, and the set picks the disk number for each
// file. The pair 450000 and 450001 pins the boundary, where KVUSAGE moves from disk 2 to disk 1
// while APPSCOUT stays on disk 2.
TEST_F(UtilitiesTest, TheDiskNumbersFollowTheSetTheDisksCapacityShows) {
  const struct {
    uint32_t capacity;
    int kvusage_disk;
    int appscout_disk;
  } cases[] = {
      {362496, 2, 2},    // 360K
      {450000, 2, 2},
      {450001, 1, 2},
      {730112, 1, 2},    // 720K: the 1.2M numbering
      {1228800, 1, 2},   // 1.2M
  };
  for (const auto& c : cases) {
    const kv::DistributionSet set = kv::distribution_set_for_capacity(c.capacity);
    EXPECT_EQ(kv::disk_number(kv::USAGE_TRACKING_RETRIEVE[0], set), c.kvusage_disk) << c.capacity;
    EXPECT_EQ(kv::disk_number(kv::USAGE_TRACKING_RETRIEVE[1], set), c.kvusage_disk) << c.capacity;
    EXPECT_EQ(kv::disk_number(kv::SEARCH_DATABASE_RETRIEVE[2], set), c.appscout_disk) << c.capacity;
    EXPECT_EQ(kv::disk_number(kv::SEARCH_DATABASE_RETRIEVE[0], set), 1) << c.capacity;
  }
}

TEST_F(UtilitiesTest, CancellingTheSecondFilesDiskKeepsThePartRestored) {
  fill_disk();
  // Only the help file is missing, so the program is expanded first and the prompt then comes for
  // the second file.
  std::filesystem::remove(disk / "QLOG_HLP.KV5");
  keys({KEY_C, key::ENTER});  // the menu's third entry, then the proposed A
  // A folder of a big disk counts as the 1.2M set.
  watch_for_all({"Insert Disk Containing 'KVUSAGE.HLP',", "Normally Disk '1' in Drive 'A'.",
                 "C) Delete Usage Tracking Files"});
  // The first Esc cancels the disk prompt, the second leaves the menu.
  keys({key::ESC, key::ESC});
  EXPECT_EQ(utilities(), kv::KEY_ESC);
  EXPECT_TRUE(saw("Insert Disk Containing 'KVUSAGE.HLP',"));
  EXPECT_TRUE(saw("Normally Disk '1' in Drive 'A'."));
  // The menu drawn after the cancelled prompt must already offer deletion, since KVUSAGE.EXE is in
  // place even without its help file.
  EXPECT_TRUE(saw("C) Delete Usage Tracking Files"));
  EXPECT_TRUE(exists("KV/KVUSAGE.EXE"));
  EXPECT_FALSE(exists("KV/KVUSAGE.HLP"));
  EXPECT_NE(kv::component_flags().first & kv::COMPONENT_USAGE, 0);
}

TEST_F(UtilitiesTest, AFileThatCannotBeExpandedIsReportedAndTheRetrievalStops) {
  fill_disk();
  // A length word far beyond what the data can give: a damaged file.
  std::string damaged = packed("search index");
  damaged[3] = 0x7F;
  // The other two files stay intact, so a good data file is at hand and must still not replace the
  // old one.
  disk.write("FSEARCH1.KV5", damaged);
  install_search();
  // Enter accepts drive A, then dismisses the error message.
  keys({key::ENTER, key::ENTER});
  watch_for_all({"Unable To Write To The File!", "FSEARCH.IDX"});
  EXPECT_EQ(task(kv::TASK_RETRIEVE_SEARCH_DATABASE), 0);
  EXPECT_EQ(seen.size(), 2u);
  // The database's two files go together: a data file without its index
  // would be taken for a whole database.
  EXPECT_EQ(drive_c.read("KV/FSEARCH.DAT"), "KV/FSEARCH.DAT") << "the old database stays";
  EXPECT_EQ(drive_c.read("KV/FSEARCH.IDX"), "KV/FSEARCH.IDX");
  EXPECT_EQ(drive_c.read("KV/APPSCOUT.EXE"), "KV/APPSCOUT.EXE") << "the retrieval stopped";
  // No half-finished work file may stay behind under its temporary name after a failure.
  for (const char* name : {"KV/FSEARCH0.$$$", "KV/FSEARCH1.$$$"}) EXPECT_FALSE(exists(name)) << name;
}

TEST_F(UtilitiesTest, ARestoredDatabaseReplacesTheOldOneWithTheHiddenFilesBesideIt) {
  fill_disk();
  install_search();
  // What the ISAM handler leaves beside a database a killed program had open.
  drive_c.write("KV/FSEARCH.DAT-redo", "units of the old database");
  drive_c.write("KV/FSEARCH.DAT-journal", "pages of the old database");
  keys({key::ENTER});
  EXPECT_EQ(task(kv::TASK_RETRIEVE_SEARCH_DATABASE), 1);
  EXPECT_EQ(drive_c.read("KV/FSEARCH.DAT"), "search data");
  EXPECT_EQ(drive_c.read("KV/FSEARCH.IDX"), "search index");
  EXPECT_EQ(drive_c.read("KV/APPSCOUT.EXE"), "librarian program");
  // The redo and journal files describe the old database and must not stand beside the new one,
  // where they no longer match its contents.
  for (const char* name : {"KV/FSEARCH.DAT-redo", "KV/FSEARCH.DAT-journal", "KV/FSEARCH0.$$$", "KV/FSEARCH1.$$$",
                           "KV/FSEARCH.LCK"}) {
    EXPECT_FALSE(exists(name)) << name;
  }
}

TEST_F(UtilitiesTest, ADatabaseAProgramHasOpenIsNeitherRestoredNorDeleted) {
  fill_disk();
  install_search();
  isam::FileDefinition d = kvtest::small_store();
  // Given without an extension; the handler makes FSEARCH.DAT and FSEARCH.IDX from it, the names
  // the setup program works on.
  d.file_name = "C:\\KV\\FSEARCH";
  isam::reset_handler();
  ASSERT_EQ(isam::initialise(12, 12, 4), 0);
  ASSERT_EQ(isam::create_files(d), 0);
  ASSERT_EQ(kvtest::add_to_small_store("AAAA"), 0);
  // Closed here so that the other program is the only one holding the database while the tasks
  // run.
  ASSERT_EQ(isam::close_files(d), 0);
  // The contents to compare with after each refusal. The file now holds a real database, no longer
  // the placeholder from install_search.
  const std::string data = drive_c.read("KV/FSEARCH.DAT");
  // APPSCOUT with the database open.
  kvtest::OtherProgram appscout(
      [&d] { return isam::open_files(d) == 0; }, [] { return 0; });
  ASSERT_TRUE(appscout.ready());
  for (int t : {kv::TASK_RETRIEVE_SEARCH_DATABASE, kv::TASK_DELETE_SEARCH_DATABASE}) {
    SCOPED_TRACE(t);
    // One Enter, enough to dismiss the refusal.
    keys({key::ENTER});
    // The second and third texts are watched for in order to show that they do not appear: seen
    // must hold the refusal alone.
    watch_for_all({"The Search Database Is In Use By", "Please Insert Kelvara Distribution",
                   "Please confirm your desire to delete"});
    EXPECT_EQ(task(t), 0);
    EXPECT_EQ(seen, std::vector<std::string>{"The Search Database Is In Use By"}) << "refused before any question";
    EXPECT_EQ(drive_c.read("KV/FSEARCH.DAT"), data);
    EXPECT_TRUE(exists("KV/FSEARCH.IDX"));
    EXPECT_TRUE(exists("KV/APPSCOUT.EXE"));
  }
  EXPECT_EQ(appscout.finish(), 0);
  isam::reset_handler();
}

TEST_F(UtilitiesTest, TheMenusFlagsFollowTheFilesAfterEachTask) {
  fill_disk();
  install_usage();
  install_search();
  // Delete both parts, then retrieve the search database only.
  keys({KEY_B, KEY_O, KEY_C, KEY_O, KEY_B, key::ENTER, key::ESC});
  EXPECT_EQ(utilities(), kv::KEY_ESC);
  EXPECT_TRUE(exists("KV/APPSCOUT.EXE"));
  EXPECT_FALSE(exists("KV/KVUSAGE.EXE"));
  EXPECT_EQ(kv::component_flags().first & kv::COMPONENT_USAGE, 0);
}

TEST_F(UtilitiesTest, F10FromThePrintScreenEndsTheUtilitiesAndEscGoesBackToThem) {
  const struct {
    std::vector<uint16_t> keys;
    int result;
  } cases[] = {
      {{KEY_A, key::F10}, kv::KEY_F10},
      {{KEY_A, key::ESC, key::ESC}, kv::KEY_ESC},
  };
  for (const auto& c : cases) {
    for (uint16_t k : c.keys) keys({k});
    int menus = 0;
    bool up = false;
    on_idle = [&](kv::InputEvent&) {
      const bool now = row_showing("U T I L I T I E S") >= 0;
      // Counts each time the title appears after being absent, not each poll that shows it. Going
      // to the print screen and back with Esc gives 2; leaving from there with F10 gives 1.
      if (now && !up) ++menus;
      up = now;
    };
    EXPECT_EQ(utilities(), c.result);
    EXPECT_EQ(menus, c.result == kv::KEY_ESC ? 2 : 1);
  }
}

TEST_F(UtilitiesTest, F1ShowsTheUtilitiesHelpPage) {
  write_help_file({kv::UTILITIES_HELP_PAGE});
  // F1 opens the help, the first Esc closes it and the second leaves the menu.
  keys({key::F1, key::ESC, key::ESC});
  // The help file holds only the page numbered UTILITIES_HELP_PAGE, so the literal 52 also pins
  // that constant: change one and the other must follow.
  watch_for("PAGE 52");
  EXPECT_EQ(utilities(), kv::KEY_ESC);
  EXPECT_GE(seen_row, 0);
}

}  // namespace
