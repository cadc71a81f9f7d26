// The Usage Configuration screen: its rows with and without a resident
// meter, the log-status panel for the current log and for a new name, the
// creation of a new log on saving, the empty name that is saved as USAGE,
// the lines per page, and when the screen asks before it saves.

#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fake_meter.h"
#include "support/file_size_limit.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "usage_fixture.h"
#include "usagelog/usage_log_versions.h"

namespace {

using kvtest::BACKSPACE;
using kvtest::DOWN;
using kvtest::END;
using kvtest::ENTER;
using kvtest::ESC;
using kvtest::F10;
using kvtest::key_of;
using kvtest::RIGHT;
using kvtest::typed;
using kvtest::operator+;

// Sends keys to the program, then checks the text on the screen, the stored configuration record
// and the log files on the test drive. A test first prepares config_record and the files, then
// configure() writes the record and starts the program with the key that opens the screen. A run
// that is waiting has used up its keys and stands at a screen or question, while one that has
// ended has left the program. Tests with several runs call restart() between them.
constexpr int PANEL_ROW = 19;

class UsageConfiguration : public kvtest::UsageTest {
 protected:
  // Writes config_record to the drive before the run, so a test has to change that record before
  // it calls this. The first key, c, leads to the configuration screen, and the given keys start
  // on its first field, Usage Tracking.
  kvtest::UsageRun configure(const std::vector<uint16_t>& keys) {
    write_config();
    return run_usage(std::vector<uint16_t>{key_of('c')} + keys);
  }
  // The panel has fixed columns: the date or state at 23, the record count at 51 and the file size
  // at 66. Tests ask for the full width with its trailing blanks, so digits left over from a
  // longer number would be noticed.
  std::string panel(int column, int length) const {
    return row(PANEL_ROW).substr(static_cast<size_t>(column), static_cast<size_t>(length));
  }
  // The host file's modification time at noon of a day, which DOS shows
  // as its date.
  void date_file(const std::string& name, int year, int month, int day) {
    std::tm t{};
    // The tm structure counts years from 1900 and months from 0: 9 March 2005 is stored as 105, 2
    // and 9.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // With -1, mktime finds out by itself whether daylight saving time applies on that day.
    // Together with the hour 12 this keeps the date from slipping to a neighbouring day.
    t.tm_isdst = -1;
    const time_t when = std::mktime(&t);
    const utimbuf times{when, when};
    // A failed assertion leaves this helper but not the test that called it, so the test goes on
    // with the file's old date.
    ASSERT_EQ(::utime((drive_c / kv_file(name)).c_str(), &times), 0);
  }
};

// The text is expected from column 4 of the row and compared over its own length, so whatever
// follows it on the row is not checked.
struct LayoutRow {
  int row;
  std::string text;
};

TEST_F(UsageConfiguration, WithoutAMeterTheTrackingRowsMoveDownAndTheIdleTimeIsMissing) {
  const kvtest::UsageRun run = configure({});
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(row(2).find("U S A G E   C O N F I G U R A T I O N"), std::string::npos) << screen();
  const std::vector<LayoutRow> rows = {
      {6, "  Usage Tracking Options"},
      {7, "    Usage Tracking ....."},
      {8, "    Current Log File Name ....."},
      {9, "    Write Log On And Log Off Times To Usage Log File? ...."},
      {11, "  Report Defaults"},
      {12, "    Main Title ...... [TIME USAGE TRACKING REPORT"},
      {13, "    Sub Title ......."},
      {14, "    Execute Before Printing ...."},
      {15, "    Execute After Printing ....."},
      {16, "    Lines Per Page (Default = 66) ...."},
  };
  for (const LayoutRow& r : rows) EXPECT_EQ(row(r.row).substr(4, r.text.size()), r.text) << r.row << "\n" << screen();
  EXPECT_FALSE(shows("Idle Time"));
  EXPECT_EQ(row(7).substr(69, 5), "[Off]") << "tracking is off in the defaults";
  EXPECT_EQ(row(16).substr(70, 4), "[66]");
  EXPECT_TRUE(highlighted("Off")) << "the first field is current";
}

TEST_F(UsageConfiguration, WithAMeterTheIdleTimeHasARowOfItsOwn) {
  // The meter has to exist before the run starts and lives until the end of the test, so the
  // program finds it when the screen is laid out.
  pc::FakeMeter meter(*machine);
  config_record.meter_idle_time = 17;
  const kvtest::UsageRun run = configure({});
  ASSERT_TRUE(run.waiting);
  // Both layouts end the tracking options on row 9. Without a meter three options fill rows 7 to 9
  // under a heading on row 6; the fourth one, the idle time, pushes the heading and the options
  // above it up by one row.
  EXPECT_EQ(row(5).substr(6, 22), "Usage Tracking Options") << screen();
  EXPECT_EQ(row(6).substr(8, 14), "Usage Tracking");
  EXPECT_EQ(row(8).substr(8, 13), "Write Log On ");
  EXPECT_EQ(row(9).substr(8, 32), "Idle Time (Device Driver Option)");
  EXPECT_EQ(row(9).substr(69, 5), "[ 25]") << "entry 17 of the list";
  EXPECT_EQ(row(12).substr(8, 10), "Main Title") << "the report defaults stay where they are";
  EXPECT_EQ(row(16).substr(8, 14), "Lines Per Page");
}

TEST_F(UsageConfiguration, ThePanelShowsTheCurrentLog) {
  write_current_log("USAGE.LOG", 3);
  // The date is set after the log is written, because writing a file gives it a new modification
  // time.
  date_file("USAGE.LOG", 2005, 3, 9);
  const kvtest::UsageRun run = configure({});
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(row(18).find("  LOG FILE STATUS  "), std::string::npos) << screen();
  EXPECT_EQ(panel(8, 13), "Creation Date");
  EXPECT_EQ(panel(23, 8), "03-09-05");
  EXPECT_EQ(panel(51, 7), "3      ");
  // A header of 6 bytes and 3 records of 68 bytes: 6 + 204 = 210.
  EXPECT_EQ(panel(66, 7), "210    ");
}

TEST_F(UsageConfiguration, TheCreationDateTakesTheDateStyleOfTheReports) {
  struct Case {
    uint8_t date_style;
    std::string text;
  };
  write_current_log("USAGE.LOG", 0);
  date_file("USAGE.LOG", 2005, 3, 9);
  // Styles 0 and 4 put the month first, 7 and 10 the day, with a dash or a slash between. The 9th
  // of March has different numbers for day and month, so a swapped order shows.
  for (const Case& c : {Case{0, "03-09-05"}, Case{4, "03/09/05"}, Case{7, "09-03-05"}, Case{10, "09/03/05"}}) {
    restart();
    config_record.date_style = c.date_style;
    const kvtest::UsageRun run = configure({});
    ASSERT_TRUE(run.waiting);
    EXPECT_EQ(panel(23, 8), c.text) << int(c.date_style);
  }
}

TEST_F(UsageConfiguration, ANewNameShowsANewFileAndSavingCreatesIt) {
  write_current_log("USAGE.LOG", 3);
  // Down moves from Usage Tracking to the log name, and five backspaces erase the five letters of
  // USAGE. The last Down leaves the field, after which the panel describes the new name.
  const std::vector<uint16_t> rename = std::vector<uint16_t>{DOWN} + std::vector<uint16_t>(5, BACKSPACE) +
                                       typed("projects") + std::vector<uint16_t>{DOWN};
  kvtest::UsageRun run = configure(rename);
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(panel(23, 8), "New File") << screen();
  EXPECT_EQ(panel(51, 7), "0      ");
  EXPECT_EQ(panel(66, 7), "0      ");
  EXPECT_FALSE(host_exists(kv_file("PROJECTS.LOG"))) << "looking at a name creates nothing";

  restart();
  run = configure(rename + std::vector<uint16_t>{ESC, key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(host_size(kv_file("PROJECTS.LOG")), 6) << "a new log with its header";
  // The name was typed in small letters and is stored in capitals.
  EXPECT_EQ(kv::text_of(stored_config().usage_log_name), "PROJECTS");
  EXPECT_TRUE(shows("U S A G E   T R A C K I N G"));
}

TEST_F(UsageConfiguration, TheLogNameTakesNoFolderAndNoExtension) {
  for (char refused : {'/', '\\', '.'}) {
    restart();
    const kvtest::UsageRun run = configure(std::vector<uint16_t>{DOWN} + std::vector<uint16_t>(5, BACKSPACE) +
                                           typed("AB") + std::vector<uint16_t>{key_of(refused)});
    ASSERT_TRUE(run.waiting);
    // Eight characters from column 65 are compared, so a refused character that got into the field
    // would show up after AB.
    EXPECT_EQ(row(8).substr(65, 8), "AB      ") << refused << " is refused\n" << screen();
  }
}

TEST_F(UsageConfiguration, AnEmptyNameIsSavedAsUsage) {
  // Tracking has to be off here: with it on, leaving the screen makes a missing log, as the test
  // of Esc below shows, and the last check would not hold.
  config_record.log_on_flags = 0;
  const kvtest::UsageRun run =
      configure(std::vector<uint16_t>{DOWN} + std::vector<uint16_t>(5, BACKSPACE) + std::vector<uint16_t>{F10});
  ASSERT_TRUE(run.ended) << screen();
  EXPECT_EQ(kv::text_of(stored_config().usage_log_name), "USAGE");
  EXPECT_FALSE(host_exists(kv_file(".LOG")));
  EXPECT_FALSE(host_exists(kv_file("USAGE.LOG"))) << "with tracking off and no name nothing is checked";
}

TEST_F(UsageConfiguration, LinesPerPageShowTheStoredNumber) {
  struct Case {
    uint8_t stored;
    std::string shown;
    uint8_t saved;
  };
  // Right adds one line and goes from 99 back to 50. The stored values 49 and 120 lie outside 50
  // to 99, so the field shows 66 for them and the step leads to 67.
  for (const Case& c : {Case{66, "[66]", 67}, Case{99, "[99]", 50}, Case{120, "[66]", 67}, Case{49, "[66]", 67}}) {
    restart();
    config_record.report_lines_per_page = c.stored;
    kvtest::UsageRun run = configure({});
    ASSERT_TRUE(run.waiting);
    EXPECT_EQ(row(16).substr(70, 4), c.shown) << int(c.stored);
    // The first run just looked at the field. The second one depends on config_record still
    // holding the stored number after restart(): 99 has to end as 50, not as 67. End goes to the
    // last field, the lines per page.
    restart();
    run = configure({END, RIGHT, F10});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(stored_config().report_lines_per_page, c.saved) << int(c.stored);
  }
}

TEST_F(UsageConfiguration, EscAsksOnlyAfterAChangeAndStillChecksTheLog) {
  config_record.log_on_flags = kv::LOG_ON_USAGE_TRACKING;
  ASSERT_FALSE(host_exists(kv_file("USAGE.LOG")));
  kvtest::UsageRun run = configure({ESC});
  ASSERT_TRUE(run.waiting);
  EXPECT_FALSE(shows("Save?"));
  EXPECT_TRUE(shows("U S A G E   T R A C K I N G"));
  EXPECT_EQ(host_size(kv_file("USAGE.LOG")), 6) << "tracking is on: the log is made";

  restart();
  // Right switches the first field, Usage Tracking, from on to off, and this change is what brings
  // up the question.
  run = configure({RIGHT, ESC});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Save?")) << screen();

  restart();
  run = configure({RIGHT, ESC, key_of('n')});
  ASSERT_TRUE(run.waiting);
  // The flag is still set in the stored record although the form had it switched off.
  EXPECT_NE(stored_config().log_on_flags & kv::LOG_ON_USAGE_TRACKING, 0) << "No leaves without saving";

  restart();
  run = configure({RIGHT, F10});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(stored_config().log_on_flags & kv::LOG_ON_USAGE_TRACKING, 0) << "F10 saves without asking";
}

TEST_F(UsageConfiguration, ALogOfAnOlderVersionIsOfferedForConversion) {
  const kvtest::OldRecord run_record{"PROJ", "ANN", "Editor", "03/14/91", "03/14/91", "10:00", "11:00"};
  write_host_bytes(kv_file("USAGE.LOG"),
                   kvtest::legacy_log(kv::USAGE_LOG_VERSION_41, std::vector<kvtest::OldRecord>(5, run_record)));
  kvtest::UsageRun run = configure({});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Usage Log File Must Be Version 5.1")) << screen();

  restart();
  // The first run left the offer unanswered, so the old log is still there to be converted. Its 5
  // records then take 68 bytes each behind the 6-byte header, 346 bytes in all.
  run = configure({key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(host_size(kv_file("USAGE.LOG")), 6 + 5 * 68);
  EXPECT_EQ(panel(51, 7), "5      ") << screen();
}

TEST_F(UsageConfiguration, SavingANameThatIsNoUsageLogSaysSo) {
  drive_c.write(kv_file("NOTES.LOG"), "my notes\r\n");
  const kvtest::UsageRun run = configure(std::vector<uint16_t>{DOWN} + std::vector<uint16_t>(5, BACKSPACE) +
                                         typed("notes") + std::vector<uint16_t>{F10});
  // F10 is pressed while the name field is still current, so the check happens on saving and does
  // not depend on leaving the field first.
  EXPECT_EQ(drive_c.read(kv_file("NOTES.LOG")), "my notes\r\n") << "the file is left alone";
  EXPECT_TRUE(run.waiting) << "the message waits for its answer";
  EXPECT_TRUE(shows("Current Log File Is Not Valid.")) << screen();
  EXPECT_EQ(kv::text_of(stored_config().usage_log_name), "USAGE") << "the name is not taken";
}

// A new log name whose log cannot be made: the message says why, nothing
// is saved, no file is left, and the form stays with the name current.
TEST_F(UsageConfiguration, ANewNameWhoseLogCannotBeMadeIsRefusedWithTheReason) {
  struct Case {
    std::string what;
    std::function<void()> set_up;
    std::string message;
    std::string path;
    bool log_there;  // a file of the new name was there before
  };
  const std::vector<Case> cases = {
      {"a read-only data directory",
       [&] { std::filesystem::permissions(drive_c / "KV", std::filesystem::perms::owner_write,
                                          std::filesystem::perm_options::remove); },
       "Unable To Write To The File!", "C:\\KV\\PROJECTS.LOG", false},
      {"a read-only log of that name",
       [&] {
         // The log is written first and made read-only afterwards; the other way round it could
         // not be written.
         write_current_log("PROJECTS.LOG", 2);
         std::filesystem::permissions(drive_c / kv_file("PROJECTS.LOG"), std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::remove);
       },
       "Unable To Write To The File!", "C:\\KV\\PROJECTS.LOG", true},
  };
  const std::vector<uint16_t> rename = std::vector<uint16_t>{DOWN} + std::vector<uint16_t>(5, BACKSPACE) +
                                       typed("projects") + std::vector<uint16_t>{DOWN};
  for (const Case& c : cases) {
    // Both ways of saving are tried, F10 and Esc with Yes, since each must stop at the same
    // message.
    for (const std::vector<uint16_t>& save : {std::vector<uint16_t>{F10}, std::vector<uint16_t>{ESC, key_of('y')}}) {
      restart();
      write_current_log("USAGE.LOG", 3);
      // This comes after USAGE.LOG is written, because the first case takes away the right to
      // create files in the directory.
      c.set_up();
      kvtest::UsageRun run = configure(rename + save);
      ASSERT_TRUE(run.waiting) << c.what << "\n" << screen();
      EXPECT_TRUE(shows(c.message)) << c.what << "\n" << screen();
      EXPECT_TRUE(shows(c.path)) << c.what << "\n" << screen();
      EXPECT_FALSE(shows("Current Log File Is Not Valid.")) << c.what;
      EXPECT_EQ(host_exists(kv_file("PROJECTS.LOG")), c.log_there) << c.what << ": no log is made";

      restart();
      // The same keys again with Enter added, which answers the message. The permissions taken
      // away by the set-up are still missing here, so the run meets the same failure and shows
      // what follows it.
      run = configure(rename + save + std::vector<uint16_t>{ENTER});
      // The directory becomes writable again before the log is removed, as deleting a file needs
      // write permission for its directory. In the first case there is no such log, and remove()
      // then just returns false.
      std::filesystem::permissions(drive_c / "KV", std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
      ASSERT_TRUE(run.waiting) << c.what << ": the screen stays\n" << screen();
      EXPECT_TRUE(shows("U S A G E   C O N F I G U R A T I O N")) << c.what;
      EXPECT_TRUE(highlighted("PROJECTS")) << c.what << ": the name is current again";
      EXPECT_EQ(kv::text_of(stored_config().usage_log_name), "USAGE") << c.what;
      std::filesystem::remove(drive_c / kv_file("PROJECTS.LOG"));
    }
  }
}

// No room for the new log's header: "Insufficient Disk Space.", and the
// log named so far stays the current one.
TEST_F(UsageConfiguration, ANewNameOnAFullDiskIsRefused) {
  write_current_log("USAGE.LOG", 3);
  // The configuration is written here and not through configure(), because under the size limit
  // this write would fail as well. For the same reason the keys below begin with c themselves.
  write_config();
  const std::vector<uint16_t> keys = std::vector<uint16_t>{key_of('c'), DOWN} + std::vector<uint16_t>(5, BACKSPACE) +
                                     typed("projects") + std::vector<uint16_t>{DOWN, F10};
  kvtest::UsageRun run;
  {
    // With a limit of 0 no file can take a single byte, so even the 6-byte header does not fit.
    // The block ends the limit right after the run, before the checks.
    const kvtest::FileSizeLimit full(0);
    run = run_usage(keys);
  }
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Insufficient Disk Space.")) << screen();
  EXPECT_TRUE(shows("C:\\KV\\PROJECTS.LOG")) << screen();
  EXPECT_EQ(kv::text_of(stored_config().usage_log_name), "USAGE");
  EXPECT_FALSE(host_exists(kv_file("PROJECTS.LOG")));
}

// A file of the log's name that is no usage log is shown as such, with
// its size, not as a new file; one shorter than a header is made anew.
TEST_F(UsageConfiguration, AFileThatIsNoUsageLogIsShownAsNotValid) {
  struct Case {
    std::string bytes;
    std::string date;
    std::string size;
  };
  // The notes are 22 bytes long, enough for a header but with the wrong content, so their real
  // size is shown. The 3 bytes of the second case are fewer than the 6 of a header; that file
  // counts as new and is shown with size 0.
  for (const Case& c : {Case{"my notes of the week\r\n", "Not Valid", "22     "}, Case{"abc", "New File ", "0      "}}) {
    restart();
    drive_c.write(kv_file("USAGE.LOG"), c.bytes);
    const kvtest::UsageRun run = configure({});
    ASSERT_TRUE(run.waiting);
    EXPECT_EQ(panel(23, 9), c.date) << c.bytes << "\n" << screen();
    EXPECT_EQ(panel(51, 7), "0      ") << c.bytes;
    EXPECT_EQ(panel(66, 7), c.size) << c.bytes;
    EXPECT_EQ(drive_c.read(kv_file("USAGE.LOG")), c.bytes) << "looking changes nothing";
  }
}

}  // namespace
