// APPSCOUT's start-up headless: the words of the command line, the merges
// it runs, the title screen, when the shipped database is expanded (and
// what a failed expansion leaves), message 6, and the screen at the end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "librarian/librarian_main.h"
#include "librarian_start_fixture.h"
#include "platform/registers.h"
#include "support/screen_assert.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

namespace fs = std::filesystem;
using kvtest::RunEnd;
using kvtest::Step;

using kvtest::LibrarianStartTest;
using kvtest::merge_entry;
using kvtest::shipped_records;

// The packed files lie on the drive, so an expansion begun before the title screen is answered
// would leave FSEARCH.DAT and FSEARCH.IDX behind. The check in the Esc step runs while the title
// screen still waits for that key.
TEST_F(LibrarianStartTest, TheTitleScreenAndEscThereEndBeforeAnyFileIsTouched) {
  ship();
  const kv::ColourScheme& c = kv::config().colours;
  // Foreground 0Eh on background 01h makes the attribute 1Eh that rows 0 and 24 must have after
  // the end.
  kv::put_string(0, 0, 0x0E, 0x01, " ");  // the colours under the cursor at the start
  EXPECT_EQ(start({}, {{kvtest::kEsc, [&] {
              EXPECT_TRUE(kvtest::text_at(*machine, 23, 2, "KELVARA Auto Install Librarian 5.0"));
              EXPECT_TRUE(kvtest::text_at(*machine, 1, 0, "╔═══")) << "the double border of the screen";
              EXPECT_TRUE(kvtest::text_at(*machine, 78, 24, "╝"));
              // The longest line has 42 characters: the box from column 15 to 63.
              EXPECT_TRUE(kvtest::text_at(*machine, 15, 8, "╔═══════════════════════════════════════════════╗"));
              EXPECT_TRUE(kvtest::text_at(*machine, 15, 15, "╚"));
              EXPECT_TRUE(kvtest::text_at(*machine, 63, 15, "╝"));
              EXPECT_EQ(pc::screen_attribute(*machine, 15, 8), kv::colour_attribute(c.border_colour, c.background_colour));
              EXPECT_TRUE(kvtest::text_at(*machine, 18, 10, "The KELVARA Librarian Utility allows"));
              EXPECT_TRUE(kvtest::text_at(*machine, 18, 13, "menu-building. "));
              // text() gives the bytes of the screen as they are, so the Enter arrow is written as
              // its three character codes: 21 characters before it and 13 after it make 37.
              EXPECT_EQ(text(22, 17, 37), "Press The Enter Key (\x11\xC4\xD9) To Continue");
              EXPECT_EQ(pc::screen_attribute(*machine, 22, 17), kv::colour_attribute(c.title_colour, c.background_colour));
            }}}),
            RunEnd::EXITED);
  EXPECT_FALSE(exists("FSEARCH.DAT"));
  EXPECT_FALSE(exists("FSEARCH.IDX"));
  // The screen as it was found: cleared in those colours, the cursor at the
  // top left and shown.
  EXPECT_TRUE(kvtest::span_attribute(*machine, 0, 0, 80, 0x1E));
  EXPECT_TRUE(kvtest::span_attribute(*machine, 0, 24, 80, 0x1E));
  // Row 12 ran through the box of rows 8 to 15, so a blank row here shows that the box is gone
  // too.
  EXPECT_TRUE(kvtest::row_reads(*machine, 12, ""));
  int x = -1, y = -1;
  kv::get_cursor_position(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_NE(kv::get_cursor_lines(), 0x2000) << "shown";
}

TEST_F(LibrarianStartTest, TheShippedDatabaseIsExpandedOnlyWhenTheDataFileIsMissing) {
  // The status line for a single record reads "of   1", its count in three columns. The unpadded
  // number here therefore fits only a shipped list of 100 records or more.
  const std::string shipped = "Record   1 of " + std::to_string(shipped_records());
  const std::string none = "No Records in DataBase. Press F1 to add records.";
  struct Case {
    const char* what;
    std::function<void()> prepare;
    // True where the run must stop at "No database found." before the browse screen; through()
    // then adds one more Enter to answer it.
    bool message_6;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"only the shipped files", [this] { ship(); }, false, shipped},
      {"nothing at all", [] {}, true, none},
      {"the user's database beside them",
       [this] { own_database(); ship(); }, false, "Record   1 of   1"},
      {"the user's data file without its index",
       [this] {
         // own_database() comes first because it creates the files through the program; the index
         // is then taken away. A count of 1 instead of the shipped count shows that the data file
         // alone decides against the expansion.
         own_database();
         ship();
         fs::remove(drive_c / "FSEARCH.IDX");
       },
       false, "Record   1 of   1"},
      {"one packed file only",
       [this] {
         ship();
         fs::remove(drive_c / "FSEARCH1.KV5");
       },
       true, none},
      {"a damaged packed data file",
       [this] {
         ship();
         drive_c.write("FSEARCH0.KV5", std::string("\xFF\xFF\xFF\x7F", 4) + "garbage");
       },
       true, none},
      {"a damaged packed index file",
       [this] {
         // The packed data file is still good here, yet the run must start as if nothing had been
         // shipped: one bad half makes the whole expansion fail.
         ship();
         drive_c.write("FSEARCH1.KV5", std::string("\xFF\xFF\xFF\x7F", 4) + "garbage");
       },
       true, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one drive, so what the case before left must go first. Removing a name that
    // is not there is no error for fs::remove.
    for (const char* name : {"FSEARCH.DAT", "FSEARCH.IDX", "FSEARCH0.KV5", "FSEARCH1.KV5"}) fs::remove(drive_c / name);
    c.prepare();
    // F10 on the browse screen lets librarian_main return, unlike Esc on the title screen, which
    // ends the run as EXITED.
    EXPECT_EQ(start({}, through(c.message_6, [&] { EXPECT_EQ(status(), c.status); })), RunEnd::RETURNED);
    // This holds for the failed expansions as well: they go on with a new, empty database.
    EXPECT_TRUE(exists("FSEARCH.DAT") && exists("FSEARCH.IDX")) << "the database is there afterwards";
    for (const char* name : {"FSEARCH0.$$$", "FSEARCH1.$$$", "FSEARCH.LCK"}) {
      EXPECT_FALSE(exists(name)) << name << ": nothing of the unpack stays";
    }
    restart();
  }
}

TEST_F(LibrarianStartTest, TheExpansionShowsItsLabelsAndPercentagesOnRow19) {
  ship();
  // Through the BIOS every write of row 19 can be watched.
  std::vector<std::string> row_19;
  const pc::FarPtr bios = machine->vector(0x10);
  // The call goes to the saved vector first, so row 19 is read after the write has been made. A
  // row equal to the last one kept is not stored again, which leaves one entry for each change.
  machine->set_vector(0x10, machine->register_host_handler([&](pc::Registers& r) {
    machine->invoke(bios, 0x10, r);
    const std::string now = row(19);
    if (row_19.empty() || row_19.back() != now) row_19.push_back(now);
  }));
  start({"/BIOS"}, through(false, {}));
  // Label and percentage must stand in the same snapshot. The labels have 28 and 29 characters and
  // start at columns 23 and 22, so both end at column 50, with the percentage in columns 53 to 57.
  const auto shown = [&](const std::string& label, int column) {
    for (const std::string& r : row_19) {
      if (r.compare(static_cast<size_t>(column), label.size(), label) == 0 && r.substr(53, 5) == " 100%") return true;
    }
    return false;
  };
  EXPECT_TRUE(shown("Decompressing DataBase Data:", 23));
  EXPECT_TRUE(shown("Decompressing DataBase Index:", 22));
  bool partial = false;
  for (const std::string& r : row_19) partial = partial || r.substr(53, 5) == "   0%";
  EXPECT_TRUE(partial) << "the percentage from the start";
  ASSERT_FALSE(row_19.empty());
  EXPECT_EQ(row_19.back().substr(2, 75), std::string(75, ' ')) << "the row is blank again";
}

TEST_F(LibrarianStartTest, TheOptionWordsCountWholeInAnyCase) {
  struct Case {
    std::vector<std::string> words;
    uint16_t options;
    int bios, snow;
  };
  // /BIOSX shows that a longer word does not count as /BIOS. The unknown words and the lone slash
  // have no effect at all: they set no option and, as merge_name must stay empty, are not taken
  // for merge files either.
  const Case cases[] = {
      {{}, 0, 0, 0},
      {{"/bios"}, kv::DISPLAY_OPTION_BIOS, 1, 0},
      {{"/BIOSX"}, 0, 0, 0},
      {{"/Snow"}, kv::DISPLAY_OPTION_SNOW, 0, 1},
      {{"/FAST", "/scroll", "/COLOR", "/"}, 0, 0, 0},
      {{"/SNOW", "/BIOS", "/FAST"}, kv::DISPLAY_OPTION_SNOW | kv::DISPLAY_OPTION_BIOS, 1, 1},
  };
  for (const Case& c : cases) {
    // Options set by the case before would otherwise still be there and be counted for this one.
    restart();
    std::vector<std::string> words = {"C:\\APPSCOUT.EXE"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete before the first pointer is
    // taken.
    for (std::string& w : words) argv.push_back(w.data());
    std::string merge_name;
    kv::parse_librarian_args(static_cast<int>(argv.size()), argv.data(), merge_name);
    const std::string shown = c.words.empty() ? "(none)" : c.words[0];
    EXPECT_EQ(kv::config().display_options, c.options) << shown;
    EXPECT_EQ(kv::video_state().use_bios, c.bios) << shown;
    EXPECT_EQ(kv::video_state().snow_writes, c.snow) << shown;
    EXPECT_EQ(kv::config().display_flags, kv::DISPLAY_BORDER | kv::DISPLAY_ERROR_BEEP) << shown;
    EXPECT_EQ(merge_name, "") << shown;
    EXPECT_FALSE(exists("FSEARCH.DAT")) << shown;
  }
}

TEST_F(LibrarianStartTest, EachMergeFileIsMergedInTurnWithItsOwnCounterAndAFollowingOptionActsAfterIt) {
  // A bad companion name in each makes a box that waits.
  drive_c.write("one.lst", "ONE.EXE\nBAD.NAME.X\n\nFirst\nU\nMaker\n");
  // The bad name is in the second record, after one whole record, so the counter reads 1 when the
  // box waits. A counter carried over from one.lst would read 2.
  drive_c.write("Two.Lst", merge_entry("TWO.EXE", "Second") + "TWO2.EXE\nTOOLONGNAME\n\nThird\nU\nMaker\n");
  std::vector<std::string> counters;
  std::vector<int> bios;
  const auto box = [&] {
    counters.push_back(text(46, 22, 4));
    bios.push_back(kv::video_state().use_bios);
  };
  // One Enter for the box of each file, then Esc for the title screen, which comes after the
  // merges.
  EXPECT_EQ(start({"one.lst", "Two.Lst", "/BIOS"}, {{kvtest::kEnter, box}, {kvtest::kEnter, box}, {kvtest::kEsc}}),
            RunEnd::EXITED);
  EXPECT_EQ(counters, (std::vector<std::string>{"   0", "   1"})) << "each file counts from its start";
  EXPECT_EQ(bios, (std::vector<int>{0, 0})) << "/BIOS after the names acts after their merges";
  EXPECT_EQ(kv::video_state().use_bios, 1);
  restart();
  open_database();
  // One record from the first file and two from the second: those with a bad companion name are
  // stored too.
  EXPECT_EQ(isam::active_records(kv::SEARCH_DATA_FILE), 3);
}

TEST_F(LibrarianStartTest, AMergeOnAFreshInstallationAddsToTheShippedApplications) {
  ship();
  drive_c.write("NEW.LST", merge_entry("NEW.EXE", "A New One"));
  // Esc on the title: the merge has run already.
  EXPECT_EQ(start({"NEW.LST"}, {{kvtest::kEsc}}), RunEnd::EXITED);
  restart();
  open_database();
  // A merge into a new, empty database would leave one record, so this count shows that the
  // expansion came before the merge.
  EXPECT_EQ(isam::active_records(kv::SEARCH_DATA_FILE), static_cast<int32_t>(shipped_records() + 1));
}

TEST_F(LibrarianStartTest, AWordWithoutASlashIsAMergeFileEvenWhenItLooksLikeAnOption) {
  std::string shown;
  // One key is enough for the whole run: the program ends after the box and does not reach the
  // title screen.
  EXPECT_EQ(start({"-BIOS"}, {{kvtest::kEnter, [&] { shown = row(13); }}}), RunEnd::EXITED);
  EXPECT_NE(shown.find("The Merge file specified does not exist."), std::string::npos) << shown;
  EXPECT_EQ(kv::video_state().use_bios, 0);
}

TEST_F(LibrarianStartTest, TheChangesOfARunAreThereAtTheNext) {
  ship();
  // Enter leaves the title screen and F1 adds a record. Two Downs pass over the company, which may
  // stay empty, to the category; the next reaches the executable. The first F10 saves the record
  // and the second leaves the browse screen. The program name starts with digits so that it sorts
  // before the shipped ones, and the next run finds it in the first row of the list.
  std::vector<Step> add = std::vector<Step>{{kvtest::kEnter}, {kvtest::kF1}} + kvtest::typing("0 0 First") +
                          std::vector<Step>{{kvtest::kDown}, {kvtest::kDown}} + kvtest::typing("u") +
                          std::vector<Step>{{kvtest::kDown}} + kvtest::typing("first.exe") +
                          std::vector<Step>{{kvtest::kF10}, {kvtest::kF10}};
  EXPECT_EQ(start({}, add), RunEnd::RETURNED);
  restart();
  EXPECT_EQ(start({}, through(false, [&] {
              EXPECT_EQ(status(), "Record   1 of " + std::to_string(shipped_records() + 1));
              EXPECT_TRUE(kvtest::text_at(*machine, 0, 3, "│0 0 First"));
            })),
            RunEnd::RETURNED);
}

}  // namespace
