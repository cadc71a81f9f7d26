// Reports written to a file, as a DOS peer reads them: a Detailed report,
// a Summary in standard lines and a Summary as bar graphs of one small
// set of usage records, each compared with its file in tests/files/usage
// (KV_UPDATE_GOLDEN=1 writes them anew); and the pages of a long report:
// the lines per page, the blank foot, the headers, the key value printed
// again at the top of a page.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_state.h"
#include "report_fixture.h"
#include "support/file_size_limit.h"
#include "support/test_paths.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::AppRun;
using kvtest::key_of;

// Two weeks of March 2026 and a day of February: work past midnight, a
// start at midnight, unfinished runs, a refused password, names in both
// cases.
const std::vector<AppRun>& sample_runs() {
  static const std::vector<AppRun> runs = {
      {"ALPHA", "ANN", "Word Processing", 2026, 3, 2, 9, 30, 75},
      {"ALPHA", "ANN", "Spreadsheet", 2026, 3, 2, 11, 0, 40},
      {"ALPHA", "ANN", "Word Processing", 2026, 3, 4, 14, 5, 125},
      {"BETA", "BOB", "Compiler", 2026, 3, 3, 22, 45, 150},
      {"BETA", "BOB", "Compiler", 2026, 3, 5, 0, 0, 30},
      {"BETA", "bob", "Spreadsheet", 2026, 3, 6, 16, 20, 0},
      {"None", "CARL", "DOS Activities", 2026, 3, 7, 8, 0, 5},
      {"ALPHA", "ANN", "Word Processing", 2026, 3, 9, 10, 15, 60},
      {"ALPHA", "CARL", "Word Processing", 2026, 3, 10, 13, 0, 200},
      {"BETA", "BOB", "Compiler", 2026, 3, 11, 19, 30, 300},
      {"BETA", "ANN", "Invalid", 2026, 3, 12, 9, 0, 0},
      {"ALPHA", "CARL", "Spreadsheet", 2026, 3, 13, 7, 10, 50},
      {"ALPHA", "ANN", "Spreadsheet", 2026, 2, 27, 15, 0, 90},
      {"None", "DORA", "DOS Activities", 2026, 2, 27, 17, 30, 45},
  };
  return runs;
}

class ReportFiles : public kvtest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    write_log("USAGE.LOG", sample_runs());
    configure([](kv::ConfigRecord& c) { kv::set_text(c.report_sub_title, "Sample Office"); });
  }
  // The report written with `change` made to the criteria.
  std::string report_with(const std::function<void(kv::ReportSettings&)>& change) {
    criteria(change);
    const kvtest::UsageRun run = report({key_of('y')});
    EXPECT_TRUE(run.waiting);
    EXPECT_FALSE(shows("Error on Write")) << screen();
    return host_text(kv_file("REPORT.TXT"));
  }
  static void expect_golden(const std::string& name, const std::string& text) {
    const std::string path = kvtest::test_file("usage/" + name);
    if (std::getenv("KV_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(path, std::ios::binary) << text;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream golden;
    golden << in.rdbuf();
    ASSERT_TRUE(in.good() || in.eof()) << path;
    const std::vector<std::string> want = kvtest::report_lines(golden.str());
    const std::vector<std::string> got = kvtest::report_lines(text);
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
      ASSERT_EQ(i < got.size() ? got[i] : "<none>", i < want.size() ? want[i] : "<none>")
          << name << " line " << i + 1;
    }
    EXPECT_EQ(text, golden.str()) << name;
  }
};

TEST_F(ReportFiles, DetailedWeeklyByUserAndApplication) {
  expect_golden("detailed.txt", report_with([](kv::ReportSettings&) {}));
}

TEST_F(ReportFiles, SummaryLinesWeeklyByProjectAndUser) {
  expect_golden("summary.txt", report_with([](kv::ReportSettings& s) {
                  s.report_type = kv::REPORT_TYPE_SUMMARY;
                  s.display_mode = kv::DISPLAY_MODE_STANDARD_LINE;
                  s.primary_key = kv::SORT_PROJECT;
                  s.secondary_key = kv::SORT_USER;
                }));
}

TEST_F(ReportFiles, BarGraphsMonthlyByUser) {
  expect_golden("bar_graph.txt", report_with([](kv::ReportSettings& s) {
                  s.report_type = kv::REPORT_TYPE_SUMMARY;
                  s.display_mode = kv::DISPLAY_MODE_BAR_GRAPH;
                  s.report_group = kv::GROUP_MONTHLY;
                  s.primary_key = kv::SORT_USER;
                  s.secondary_key = kv::SORT_NONE;
                }));
}

// Records of any bytes at all (names without terminators, hours past 23,
// huge elapsed times) give reports of every layout and grouping that end
// as reports do.
TEST_F(ReportFiles, RecordsOfAnyBytesGiveReportsThatEnd) {
  uint32_t state = 99;
  kvtest::Bytes records;
  for (int i = 0; i < 120 * 68; ++i) {
    state = state * 1103515245u + 12345u;
    records.push_back(static_cast<uint8_t>(state >> 16));
  }
  // Dates and times of the range for some, so that they reach the layouts.
  for (size_t r = 0; r < 120; r += 2) {
    const uint16_t date = kv::pack_dos_date(2026, 1 + static_cast<int>(r % 3), 1 + static_cast<int>(r % 28));
    records[r * 68 + 56] = static_cast<uint8_t>(date);
    records[r * 68 + 57] = static_cast<uint8_t>(date >> 8);
    for (size_t b = 60; b < 68; ++b) records[r * 68 + b] = b == 64 || b == 65 ? records[r * 68 + b] : 0;
  }
  write_host_bytes(kv_file("USAGE.LOG"), kvtest::current_log(records));
  for (uint8_t layout = 0; layout < 3; ++layout) {
    for (uint8_t group = kv::GROUP_DAILY; group <= kv::GROUP_YEARLY; ++group) {
      restart();
      clock->set(2026, 12, 31, 12, 0, 0);
      const std::string text = report_with([&](kv::ReportSettings& s) {
        s.report_type = layout == 0 ? kv::REPORT_TYPE_DETAILED : kv::REPORT_TYPE_SUMMARY;
        s.display_mode = layout == 1 ? kv::DISPLAY_MODE_STANDARD_LINE : kv::DISPLAY_MODE_BAR_GRAPH;
        s.report_group = group;
      });
      if (layout != 2) {
        EXPECT_NE(text.find("R E P O R T   T O T A L"), std::string::npos) << int{layout} << " " << int{group};
      }
    }
  }
}

// Day-first date settings give day-first dates in the report, its header
// included; the others month first.
TEST_F(ReportFiles, TheDatesFollowTheConfiguredOrder) {
  struct Case {
    uint8_t date_style;
    std::string today, record;
  };
  for (const Case& c : std::vector<Case>{{4, "03/14/26", "02/27/26"}, {5, "03-14-26", "02-27-26"},
                                         {10, "14/03/26", "27/02/26"}, {8, "14-03-26", "27-02-26"}}) {
    restart();
    configure([&](kv::ConfigRecord& r) { r.date_style = c.date_style; });
    const std::vector<std::string> lines = kvtest::report_lines(report_with([](kv::ReportSettings&) {}));
    ASSERT_GT(lines.size(), 12u);
    EXPECT_EQ(lines[2].substr(0, 8), c.today) << int{c.date_style};
    EXPECT_NE(lines[10].find(c.record), std::string::npos) << int{c.date_style} << ": " << lines[10];
  }
}

// The root of a drive that holds nothing yet is a directory like any
// other: the report goes there without the question to create it.
TEST_F(ReportFiles, AReportGoesToTheRootOfAnEmptyDrive) {
  kvtest::TempDir empty;
  dos::kernel_state().roots['D' - 'A'] = empty.path();
  criteria([](kv::ReportSettings& s) { kv::set_text(s.output_file, "D:\\REPORT.TXT"); });
  const kvtest::UsageRun run = report({key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_FALSE(shows("Does Not Exist.")) << screen();
  EXPECT_NE(empty.read("REPORT.TXT").find("R E P O R T   T O T A L"), std::string::npos);
}

// A disk that fills while the report is written (after the sort file of
// 14 records), or already while the records are sorted: the message says
// so and no part of either file is left.
TEST_F(ReportFiles, AReportThatFillsTheDiskIsToldAndLeavesNoFile) {
  for (const rlim_t limit : {rlim_t{3000}, rlim_t{500}}) {
    restart();
    std::filesystem::remove(drive_c / kv_file("TEMP.SRT"));
    kvtest::UsageRun run;
    {
      const kvtest::FileSizeLimit full(limit);
      run = report({key_of('y')});
    }
    ASSERT_TRUE(run.waiting) << limit;
    EXPECT_TRUE(shows("Insufficient Disk Space.")) << limit << "\n" << screen();
    EXPECT_FALSE(host_exists(kv_file("REPORT.TXT"))) << limit;
    if (limit < 14 * kv::SORT_RECORD_SIZE) {
      EXPECT_FALSE(host_exists(kv_file("TEMP.SRT"))) << limit << " " << host_size(kv_file("TEMP.SRT"));
    }
  }
}

// 300 records on pages of 50 lines: every page is 50 lines long, begins
// with its header and ends with six blank lines, and a key value that
// goes on over a page is printed again on the page's first line.
TEST_F(ReportFiles, PagesHoldTheirLinesAndEndInABlankFoot) {
  write_log("USAGE.LOG", kvtest::mixed_runs(300, 11));
  configure([](kv::ConfigRecord& c) { c.report_lines_per_page = 50; });
  const std::vector<std::string> lines = kvtest::report_lines(report_with([](kv::ReportSettings&) {}));
  constexpr size_t PAGE = 50;
  constexpr size_t HEADER = 8;
  ASSERT_GT(lines.size(), 4 * PAGE);
  size_t reprinted = 0;
  for (size_t page = 0; page * PAGE < lines.size(); ++page) {
    const size_t first = page * PAGE;
    ASSERT_NE(lines[first + 2].find("PAGE " + std::to_string(page + 1)), std::string::npos) << "page " << page + 1;
    EXPECT_EQ(lines[first + HEADER - 1], std::string(80, '=')) << "page " << page + 1;
    const bool last = first + PAGE >= lines.size();
    if (!last) {
      for (size_t i = PAGE - 6; i < PAGE; ++i) EXPECT_EQ(lines[first + i], " ") << "page " << page + 1 << " line " << i;
    }
    // A record line at the top of a page names its user.
    const std::string& top = lines[first + HEADER];
    const bool record_line = top.size() > 60 && top.find(':') != std::string::npos && top.find("TIMES") == std::string::npos;
    if (page > 0 && record_line) {
      EXPECT_NE(top.substr(0, 10), std::string(10, ' ')) << "page " << page + 1 << ": " << top;
      ++reprinted;
    }
  }
  EXPECT_GT(reprinted, 0u) << "some page starts within a user's records";
}

}  // namespace
