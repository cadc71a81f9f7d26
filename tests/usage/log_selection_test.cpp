// Choosing the usage logs of a report: the pop-up list with its status
// line and the F2 entry that appears once records are selected, the counts
// on the criteria screen, the conversion a log of an older version needs
// before it can be chosen (in the list and as the only log), and the
// change of the record selection that makes a report read the logs again.

#include "usage/log_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/report_settings.h"
#include "support/file_size_limit.h"
#include "usage/criteria_checks.h"
#include "usage_fixture.h"
#include "usagelog/usage_log_versions.h"

namespace {

using kvtest::DOWN;
using kvtest::ESC;
using kvtest::F2;
using kvtest::key_of;
using kvtest::OldRecord;
using kvtest::SPACE;

// The older logs below repeat this run; what the tests read back is the number of records, never
// the names or times in them.
const OldRecord kRun{"PROJ", "ANN", "Editor", "03/14/91", "03/14/91", "10:00", "11:00"};

// The tests write logs to the data directory, feed a list of keys to run_usage and read the screen
// where the program waits for more. restart() begins again from the menu but leaves the files in
// place, so a log converted in one run stays converted in the next unless the test writes it anew.
class LogSelection : public kvtest::UsageTest {};

TEST_F(LogSelection, TheStatusLineCountsFilesAndRecords) {
  struct Case {
    int files;
    uint32_t records;
    std::string text;
  };
  // Exactly 1 takes the singular, and 0 the plural. The record count is padded to at least four
  // columns after a blank, so 123456 widens the line instead of being cut.
  for (const Case& c :
       {Case{0, 0, "  0 Files,    0 Records Selected  "}, Case{1, 1, "  1 File,    1 Record Selected  "},
        Case{2, 15, "  2 Files,   15 Records Selected  "}, Case{3, 123456, "  3 Files, 123456 Records Selected  "}}) {
    EXPECT_EQ(kv::selection_status_text(c.files, c.records), c.text);
  }
}

TEST_F(LogSelection, TaggingLogsCountsThemAndShowsF2OnceRecordsAreSelected) {
  // The list is in name order, so the empty log stands first under the cursor. Tagging it gives
  // one file but no records, which separates the two counts: F2 depends on the records.
  write_current_log("EMPTY.LOG", 0);
  write_current_log("USAGE.LOG", 12);
  write_current_log("WORK.LOG", 3);
  kvtest::UsageRun run = run_usage({key_of('a')});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Select Usage Log Files")) << screen();
  EXPECT_TRUE(shows("  0 Files,    0 Records Selected  "));
  EXPECT_TRUE(shows("Use Spacebar To Select Or De-Select Files"));
  EXPECT_FALSE(shows("F2 Continue")) << "nothing to report on yet";

  restart();
  run = run_usage({key_of('a'), SPACE});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("  1 File,    0 Records Selected  ")) << screen();
  EXPECT_FALSE(shows("F2 Continue")) << "a log without records is no report";
  // F2 is ignored without records.
  restart();
  run = run_usage({key_of('a'), SPACE, F2});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Select Usage Log Files"));

  restart();
  // The keys step past EMPTY and tag USAGE and WORK, 12 + 3 = 15 records in 2 files, so F2 is now
  // accepted.
  run = run_usage({key_of('a'), DOWN, SPACE, DOWN, SPACE, F2});
  ASSERT_TRUE(run.waiting);
  EXPECT_FALSE(shows("Select Usage Log Files")) << "on to the criteria\n" << screen();
  EXPECT_EQ(row(5).substr(14, 35), "Number Of Usage Log Files Selected:") << screen();
  // Both numbers are right-aligned to end in column 64: the file count in five columns from 60,
  // the record count in nine from 56.
  EXPECT_EQ(row(5).substr(60, 5), "    2");
  EXPECT_EQ(row(6).substr(56, 9), "       15");
  // The selection changes only the configuration in memory; the stored copy still has 0 after the
  // criteria screen is reached.
  EXPECT_EQ(stored_config().report_settings.files_selected, 0) << "the count is not saved by itself";
  EXPECT_EQ(kv::config().report_settings.files_selected, 2);
}

// All keys go into one run without restart(), since the point is what the program itself keeps
// between two visits to the list. The tag on WORK must survive both leaving the criteria and
// leaving the list.
TEST_F(LogSelection, ASecondReportShowsTheSameSelectionAndEscReturnsToTheList) {
  write_current_log("USAGE.LOG", 12);
  write_current_log("WORK.LOG", 3);
  // Tag WORK, continue, Esc back to the list, Esc to the menu, Print
  // Reports again.
  const kvtest::UsageRun run = run_usage({key_of('a'), DOWN, SPACE, F2, ESC, ESC, key_of('a')});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("  1 File,    3 Records Selected  ")) << screen();
  EXPECT_TRUE(shows("F2 Continue"));
}

TEST_F(LogSelection, ADoubleClickTagsALogAndAClickOnF2Continues) {
  pc::MachineProfile profile;
  profile.mouse = true;
  // Turns milliseconds from the clock's present reading into the microseconds the console expects.
  // The clock is read at each call, so the times count from the moment the event is queued.
  const auto at = [this](int ms) { return clock->now().monotonic_us + static_cast<uint64_t>(ms) * 1000; };
  // The pointer is moved before the button goes down, so the press falls on the wanted cell; the
  // release follows 50 ms later.
  const auto click = [&](int column, int row, int ms) {
    console->mouse_move_cell(column, row, at(ms));
    console->mouse_button(0, true, at(ms));
    console->mouse_button(0, false, at(ms + 50));
  };
  // Print Reports, then a double click on the second entry (WORK), which
  // stands on row 11 of the pop-up list. The console hands events over in
  // the order they were given.
  const auto tag_work = [&] {
    restart(profile);
    write_current_log("USAGE.LOG", 12);
    write_current_log("WORK.LOG", 3);
    // The key comes well before the first click, so the list is already open when the mouse
    // reaches it. The two clicks on the same cell are 200 ms apart, close enough to count as a
    // double click.
    console->key(key_of('a'), at(100));
    click(30, 11, 500);
    click(30, 11, 700);
  };
  tag_work();
  kvtest::UsageRun run = run_usage({});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("  1 File,    3 Records Selected  ")) << screen();
  EXPECT_TRUE(shows("Use Mouse Or Spacebar To Select Or De-Select Files"));
  // If the text is missing, find gives npos, which becomes -1 in an int, so the check below
  // catches it before the column is used for a click.
  const int f2_column = static_cast<int>(row(22).find("F2 Continue"));
  ASSERT_GT(f2_column, 0) << screen();

  // The whole sequence is queued again for a fresh run, with one more click at the end. The column
  // found in the first run still holds, as the same screen is shown; 4 columns further on is
  // inside the text.
  tag_work();
  click(f2_column + 4, 22, 1000);
  run = run_usage({});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("P R I N T   R E P O R T S")) << screen();
  EXPECT_FALSE(shows("Select Usage Log Files"));
}

TEST_F(LogSelection, AnOlderLogIsChosenOnlyAfterItsConversion) {
  const kvtest::Bytes old_log = kvtest::legacy_log(kv::USAGE_LOG_VERSION_41, std::vector<OldRecord>(10, kRun));
  struct Case {
    uint16_t answer;
    bool tagged;
  };
  // Both logs are written again for each answer, so the accepted conversion starts from the old
  // bytes and not from what an earlier run left.
  for (const Case& c : {Case{key_of('n'), false}, Case{key_of('y'), true}}) {
    restart();
    write_host_bytes(kv_file("OLD.LOG"), old_log);
    write_current_log("USAGE.LOG", 2);
    // OLD sorts before USAGE, so SPACE meets the older log without a DOWN, and the third key
    // answers the question that this raises.
    const kvtest::UsageRun run = run_usage({key_of('a'), SPACE, c.answer});
    ASSERT_TRUE(run.waiting);
    if (c.tagged) {
      EXPECT_TRUE(shows("  1 File,   10 Records Selected  ")) << screen();
      // Six bytes stand before the records, then ten records of 68 bytes: 686 in all.
      EXPECT_EQ(host_size(kv_file("OLD.LOG")), 6 + 10 * 68) << "converted to the current format";
      EXPECT_TRUE(host_exists(kv_file("OLD.V41")));
    } else {
      EXPECT_TRUE(shows("  0 Files,    0 Records Selected  ")) << screen();
      // After No the log must be the same byte for byte, and it stays untagged: an older log is
      // never counted as it is.
      EXPECT_EQ(host_bytes(kv_file("OLD.LOG")), old_log);
    }
  }
}

// A conversion that cannot be made says why; the old log stays as it was
// and is not chosen.
TEST_F(LogSelection, AConversionThatCannotWriteSaysWhyAndKeepsTheOldLog) {
  const kvtest::Bytes old_log = kvtest::legacy_log(kv::USAGE_LOG_VERSION_41, std::vector<OldRecord>(10, kRun));
  struct Case {
    std::string what;
    bool read_only;  // else the disk is full
    std::string message;
  };
  // Each case runs twice from the same start: once to stop at the message and read it, once with
  // ENTER added to close it and see what the list then counts.
  for (const Case& c : {Case{"a read-only folder", true, "Unable To Write To The File!"},
                        Case{"a full disk", false, "Insufficient Disk Space."}}) {
    // The folder must still be writable here, because both logs are written into it before the
    // permission is taken away.
    restart();
    write_host_bytes(kv_file("OLD.LOG"), old_log);
    write_current_log("USAGE.LOG", 2);
    if (c.read_only) {
      // Without write permission on the folder no new file can be created in it and none renamed,
      // although the log itself can still be read.
      std::filesystem::permissions(drive_c / "KV", std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
    }
    kvtest::UsageRun run;
    {
      // A size limit of 0 makes writes that would lengthen a file fail, which plays the full disk;
      // the read-only case sets no limit. The object lives only in this block, so the limit covers
      // the run and not the checks after it.
      const kvtest::FileSizeLimit full(c.read_only ? RLIM_INFINITY : 0);
      run = run_usage({key_of('a'), SPACE, key_of('y')});
    }
    // Given back before any assertion, since a failing ASSERT leaves the test at once and the
    // folder would stay unwritable. After the full-disk case this changes nothing.
    std::filesystem::permissions(drive_c / "KV", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(run.waiting) << c.what;
    EXPECT_TRUE(shows(c.message)) << c.what << "\n" << screen();
    if (c.read_only) {
      EXPECT_TRUE(shows("C:\\KV\\OLD.LOG")) << c.what;
    }
    EXPECT_EQ(host_bytes(kv_file("OLD.LOG")), old_log) << c.what;
    // Nothing may be left of the attempt: a remaining OLD.V41 would look like the result of a
    // finished conversion.
    EXPECT_FALSE(host_exists(kv_file("OLD.V41"))) << c.what;

    // The run above ended at the message, so the logs and the obstacle are set up again and the
    // keys replayed with ENTER to close it.
    restart();
    write_host_bytes(kv_file("OLD.LOG"), old_log);
    if (c.read_only) {
      std::filesystem::permissions(drive_c / "KV", std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
    }
    {
      const kvtest::FileSizeLimit full(c.read_only ? RLIM_INFINITY : 0);
      run = run_usage({key_of('a'), SPACE, key_of('y'), kvtest::ENTER});
    }
    std::filesystem::permissions(drive_c / "KV", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(run.waiting) << c.what;
    EXPECT_TRUE(shows("  0 Files,    0 Records Selected  ")) << c.what << ": not chosen\n" << screen();
  }
}

TEST_F(LogSelection, TheOnlyLogOfAnOlderVersionIsConvertedFirst) {
  const kvtest::Bytes old_log = kvtest::legacy_log(kv::USAGE_LOG_VERSION_50, std::vector<OldRecord>(4, kRun));
  // With a single log there is nothing to pick from, so Print Reports skips the list and asks
  // about the conversion straight away.
  write_host_bytes(kv_file("USAGE.LOG"), old_log);
  kvtest::UsageRun run = run_usage({key_of('a')});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Usage Log Filename: USAGE")) << screen();
  EXPECT_TRUE(shows("Usage Log File Must Be Version 5.1"));

  restart();
  run = run_usage({key_of('a'), key_of('n')});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("U S A G E   T R A C K I N G")) << "declined: back to the menu\n" << screen();
  // Besides showing that No changes nothing, this makes sure the next run still finds the old log,
  // which is not written again.
  EXPECT_EQ(host_bytes(kv_file("USAGE.LOG")), old_log);

  restart();
  run = run_usage({key_of('a'), key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("P R I N T   R E P O R T S")) << screen();
  // The only log counts as chosen without being tagged: its 4 records appear on the criteria
  // screen as soon as it is converted.
  EXPECT_EQ(row(6).substr(56, 9), "        4") << screen();
  EXPECT_EQ(host_size(kv_file("USAGE.LOG")), 6 + 4 * 68);
}

struct ChangeCase {
  std::string what;
  // A plain function pointer, so the lambdas in the table may not capture anything; each gets the
  // settings to alter as its argument.
  void (*change)(kv::ReportSettings&);
  bool changed;
};

TEST(SelectionChange, OnlyAWiderOrOtherSelectionReadsTheLogsAgain) {
  // Grouping, report type and device do not affect which records were picked, and a narrower range
  // needs nothing that was not read before. With 0x1C21 as the last start, 0x2000 keeps the
  // records and 0x0021 asks for earlier ones, so the logs are read again.
  const std::vector<ChangeCase> cases = {
      {"nothing", [](kv::ReportSettings&) {}, false},
      {"the grouping", [](kv::ReportSettings& s) { s.report_group = kv::GROUP_YEARLY; }, false},
      {"the report type and device",
       [](kv::ReportSettings& s) {
         s.report_type = kv::REPORT_TYPE_DETAILED;
         s.output_device = kv::DEVICE_PRINTER;
       },
       false},
      {"a later start", [](kv::ReportSettings& s) { s.range_start = 0x2000; }, false},
      {"an earlier finish", [](kv::ReportSettings& s) { s.range_finish = 0x1800; }, false},
      {"the text in other case", [](kv::ReportSettings& s) { kv::set_text(s.criteria_text, "ann"); }, false},
      {"an earlier start", [](kv::ReportSettings& s) { s.range_start = 0x0021; }, true},
      {"a later finish", [](kv::ReportSettings& s) { s.range_finish = 0x2500; }, true},
      {"the primary key", [](kv::ReportSettings& s) { s.primary_key = kv::SORT_PROJECT; }, true},
      {"the operator", [](kv::ReportSettings& s) { s.criteria_operator = kv::FIND_BEGINS_WITH; }, true},
      {"the text", [](kv::ReportSettings& s) { kv::set_text(s.criteria_text, "BOB"); }, true},
      {"a failed run", [](kv::ReportSettings& s) { s.primary_key = 0xFF; }, true},
  };
  kv::ConfigRecord last;
  last.report_settings.primary_key = kv::SORT_USER;
  last.report_settings.criteria_operator = kv::FIND_EQUAL;
  last.report_settings.criteria_length = 10;
  kv::set_text(last.report_settings.criteria_text, "ANN");
  last.report_settings.range_start = 0x1C21;
  last.report_settings.range_finish = 0x2021;
  for (const ChangeCase& c : cases) {
    // Each case starts from a new copy, so one change does not carry over into the next.
    kv::ConfigRecord now = last;
    c.change(now.report_settings);
    // The last run's copy is what changes for "a failed run".
    const bool failed = c.what == "a failed run";
    // The second argument is the selection of the last run. For the failed run the altered record
    // goes there, so its key 0xFF differs from the key now asked for and forces a new reading.
    EXPECT_EQ(kv::selection_changed(failed ? last : now, failed ? now : last), c.changed) << c.what;
  }
  EXPECT_TRUE(kv::selection_changed(last, kv::ConfigRecord{})) << "a cleared copy: the logs are read";
}

}  // namespace
