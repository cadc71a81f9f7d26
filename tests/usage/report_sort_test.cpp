// The records a report selects, sorted into temp.srt: straight from the
// buffer when they fit, as one run, or through run files merged two at a
// time when the heap holds only a few; the messages when nothing matches,
// the dates are the wrong way round or a run cannot be written; No to
// "Continue Report?" and Esc leaving no run file; and a second report
// with the same selection sorting temp.srt again without the logs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "report_fixture.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "usage/record_times.h"

namespace {

using kvtest::F2;
using kvtest::key_of;
using kvtest::operator+;

class ReportSort : public kvtest::ReportTest {
 protected:
  // The order of the records: week, user, application, start.
  static std::vector<std::string> order_of(const std::vector<kv::SortRecord>& records) {
    std::vector<std::string> order;
    for (const kv::SortRecord& r : records) {
      std::string key = std::to_string(kv::get_be16(r.data() + kv::SORT_PERIOD_DAY)) + '/';
      key += kv::field_text(r.data(), kv::SORT_USER_NAME, 10);
      key += '/';
      key += kv::field_text(r.data(), kv::SORT_ACTIVITY, 23);
      key += '/' + std::to_string(kv::get_be16(r.data() + kv::SORT_START_DAY)) + ':' +
             std::to_string(kv::get_be16(r.data() + kv::SORT_START_MINUTE)) + ':' +
             std::to_string(kv::get_le32(r.data() + kv::SORT_DURATION));
      order.push_back(key);
    }
    return order;
  }
};

TEST_F(ReportSort, EveryBudgetGivesTheSameOrder) {
  std::vector<kvtest::AppRun> runs = kvtest::mixed_runs(23, 7);
  // One record outside the date range: the 23 that match fit a buffer
  // sized for the 24 selected.
  runs.push_back({"ALPHA", "ANN", "Editor", 1979, 12, 31, 9, 0, 10});
  write_log("USAGE.LOG", runs);
  runs.pop_back();
  struct Case {
    std::string label;
    size_t heap_records;  // 0: the default heap
    bool marker;
  };
  const std::vector<Case> cases = {
      {"all in the buffer: temp.srt directly", 0, false},
      {"exactly the capacity: one run", 23, true},
      {"one run and one record more", 22, true},
      {"four records: six runs", 4, true},
      {"three records: eight runs", 3, true},
      {"two records: twelve runs", 1, true},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    restart();
    if (c.heap_records != 0) set_heap_records(c.heap_records);
    const kvtest::UsageRun run = report({key_of('y')});
    ASSERT_TRUE(run.waiting) << c.label;
    bool marker = false;
    const std::vector<kv::SortRecord> records = sorted_records(&marker);
    ASSERT_EQ(records.size(), runs.size()) << c.label;
    const std::vector<std::string> order = order_of(records);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << c.label;
    if (expected.empty()) expected = order;
    EXPECT_EQ(order, expected) << c.label;
    EXPECT_EQ(marker, c.marker) << c.label;
    EXPECT_EQ(run_files_left(), std::vector<std::string>{}) << c.label;
  }
}

TEST_F(ReportSort, TheResultMessagesAndTheFieldTheyLeaveCurrent) {
  write_log("USAGE.LOG", kvtest::mixed_runs(5, 3));
  struct Case {
    std::string label;
    std::function<void(kv::ReportSettings&)> change;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no match", [](kv::ReportSettings& s) {
         s.criteria_operator = kv::FIND_EQUAL;
         kv::set_text(s.criteria_text, "NOBODY");
       },
       "Matched Selection Criteria."},
      {"finish before start", [](kv::ReportSettings& s) { s.range_start = kv::pack_dos_date(2027, 1, 1); },
       "Invalid Date Range"},
  };
  // A log without records selects nothing: no records, not no memory.
  restart();
  write_log("USAGE.LOG", {});
  kvtest::UsageRun empty = report({});
  ASSERT_TRUE(empty.waiting);
  EXPECT_TRUE(shows("Matched Selection Criteria.")) << screen();
  EXPECT_FALSE(shows("Not Enough Memory"));
  for (const Case& c : cases) {
    restart();
    write_log("USAGE.LOG", kvtest::mixed_runs(5, 3));
    criteria(c.change);
    const kvtest::UsageRun run = report({});
    ASSERT_TRUE(run.waiting) << c.label;
    EXPECT_TRUE(shows(c.message)) << c.label << "\n" << screen();
    EXPECT_FALSE(shows("Continue Report?")) << c.label;
  }
  // After the message the cursor is on the start date for the date range.
  restart();
  criteria([](kv::ReportSettings& s) { s.range_start = kv::pack_dos_date(2027, 1, 1); });
  report({kvtest::ENTER});
  EXPECT_TRUE(highlighted("01-01-27")) << screen();
}

TEST_F(ReportSort, ARunThatCannotBeWrittenStopsTheReport) {
  drive_c.mkdir("TMP");
  set_environment({{"TMP", "C:\\TMP"}});
  ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  write_log("USAGE.LOG", kvtest::mixed_runs(9, 4));
  set_heap_records(2);
  std::filesystem::permissions(drive_c / "TMP", std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  const kvtest::UsageRun run = report({key_of('y')});
  std::filesystem::permissions(drive_c / "TMP", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("Could Not Open Output File")) << screen();
  EXPECT_FALSE(host_exists("KV/REPORT.TXT"));
}

TEST_F(ReportSort, NoAndEscLeaveNoRunFileAndNoReport) {
  write_log("USAGE.LOG", kvtest::mixed_runs(600, 5));
  struct Case {
    std::string label;
    std::vector<uint16_t> keys;
  };
  // Esc is seen while the records are read (after a few hundred).
  const std::vector<Case> cases = {{"No to Continue Report?", {key_of('n')}}, {"Esc", {kvtest::ESC}}};
  for (const Case& c : cases) {
    restart();
    set_heap_records(100);
    const kvtest::UsageRun run = report(c.keys);
    ASSERT_TRUE(run.waiting) << c.label;
    EXPECT_TRUE(run_files_left().empty()) << c.label;
    EXPECT_FALSE(host_exists("KV/REPORT.TXT")) << c.label;
    EXPECT_TRUE(shows("P R I N T   R E P O R T S")) << c.label << "\n" << screen();
    EXPECT_FALSE(shows("Continue Report?")) << c.label;
  }
}

TEST_F(ReportSort, TheQuestionCountsTheMatchedAndTheExaminedRecords) {
  std::vector<kvtest::AppRun> runs = kvtest::mixed_runs(12, 6);
  for (kvtest::AppRun& r : runs) r.user = "BOB";
  runs[3].user = runs[7].user = "ANN";
  write_log("USAGE.LOG", runs);
  criteria([](kv::ReportSettings& s) {
    s.criteria_operator = kv::FIND_EQUAL;
    kv::set_text(s.criteria_text, "ann");
  });
  report({});
  EXPECT_TRUE(shows("Matched 2 of 12 Records.")) << screen();
  EXPECT_TRUE(shows("Continue Report?"));
}

// With the same selection the second report sorts the records of the
// first again (by month now), without reading the log: it examines only
// the two records the first one kept.
TEST_F(ReportSort, TheSameSelectionSortsTheLastRecordsAgain) {
  std::vector<kvtest::AppRun> runs = kvtest::mixed_runs(12, 6);
  for (kvtest::AppRun& r : runs) r.user = "BOB";
  runs[3].user = runs[7].user = "ANN";
  write_log("USAGE.LOG", runs);
  criteria([](kv::ReportSettings& s) {
    s.criteria_operator = kv::FIND_EQUAL;
    kv::set_text(s.criteria_text, "ANN");
  });
  const std::vector<uint16_t> to_monthly = {kvtest::DOWN, kvtest::DOWN, kvtest::DOWN, kvtest::DOWN, kvtest::RIGHT};
  const kvtest::UsageRun run =
      report(std::vector<uint16_t>{key_of('y')} + to_monthly + std::vector<uint16_t>{F2, key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(kv::config().report_settings.report_group, kv::GROUP_MONTHLY) << screen();
  EXPECT_TRUE(shows("Matched 2 of 2 Records.")) << screen();
  EXPECT_TRUE(host_exists("KV/TEMP.RPT"));
}

}  // namespace
