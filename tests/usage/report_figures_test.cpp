// The small texts of the report lines (times of day, durations,
// percentages), the slots a record counts in on each kind of bar graph,
// the graph's scale and labels, and the record numbers a deletion moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/lowlevel/report_settings.h"
#include "usage/bar_graph.h"
#include "usage/detailed_report.h"
#include "usage/report_columns.h"
#include "usage/report_totals.h"
#include "usage/usage_deletion.h"
#include "usagelog/day_numbers.h"
#include "usagelog/time_of_day_format.h"

namespace {

// Minute 0 stands for no time at all and gives N/A, while midnight as the end of a day is 1440 and
// gives 12:00a. Every text is seven characters wide, padded on the left.
TEST(ReportFigures, TimesOfDayAreHoursMinutesAndAOrP) {
  struct Case {
    int32_t minute;
    std::string text;
  };
  const std::vector<Case> cases = {
      {9 * 60 + 30, "  9:30a"}, {22 * 60 + 45, " 10:45p"}, {12 * 60, " 12:00p"}, {30, " 12:30a"},
      {0, "    N/A"},           {1440, " 12:00a"},        {23 * 60 + 59, " 11:59p"},
  };
  for (const Case& c : cases) EXPECT_EQ(kv::format_time_column(c.minute), c.text) << c.minute;
  // The same clock as the usage log's own formatter, shortened.
  for (int32_t minute = 1; minute < 1440; minute += 7) {
    std::string full;
    ASSERT_EQ(kv::format_time_of_day(full, minute / 60, minute % 60, 0, 0, 18), 0);
    // Drops the last two characters and then the one before them, and puts back the first of the
    // two: "9:30 am" becomes "9:30a".
    std::string shortened = full.substr(0, full.size() - 2);
    shortened.pop_back();
    shortened += full[full.size() - 2];
    EXPECT_EQ(kv::format_time_column(minute), std::string(7 - shortened.size(), ' ') + shortened) << full;
  }
}

// The widths are written out as numbers, so a heading that gets longer or shorter in one of these
// columns has to be matched here.
TEST(ReportFigures, AColumnIsAsWideAsItsHeadings) {
  struct Case {
    int column;
    size_t width;
  };
  for (const Case& c : std::vector<Case>{{0, 11}, {1, 11}, {2, 24}, {3, 9}, {6, 8}, {9, 8}, {10, 8}}) {
    EXPECT_EQ(kv::column_heading_width(c.column), c.width) << c.column;
  }
}

// No minutes alone give 0:00; only together with a finish of 0 do they mean an unfinished run and
// N/A. Hours are not carried into days: 125 * 60 + 9 minutes stay 125:09.
TEST(ReportFigures, DurationsAreHoursAndTwoDigitMinutes) {
  struct Case {
    uint32_t minutes;
    int32_t finish;
    std::string text;
  };
  const std::vector<Case> cases = {
      {75, 600, "   1:15"}, {5, 600, "   0:05"}, {0, 600, "   0:00"},
      {0, 0, "   N/A"},  // unfinished
      {125 * 60 + 9, 30, " 125:09"},
  };
  for (const Case& c : cases) EXPECT_EQ(kv::format_duration_column(c.minutes, c.finish), c.text) << c.minutes;
}

TEST(ReportFigures, PercentagesAreTenthsAndZeroWithoutTime) {
  // One third is 333.3 tenths of a percent, and the fraction is dropped. A total of 0 gives 0
  // instead of a division.
  EXPECT_EQ(kv::tenths_of_percent(1, 3), 333u);
  EXPECT_EQ(kv::tenths_of_percent(3, 3), 1000u);
  EXPECT_EQ(kv::tenths_of_percent(5, 0), 0u);
  // Minutes past what 32 bits hold a thousand times over.
  EXPECT_EQ(kv::tenths_of_percent(5'000'000, 10'000'000), 500u);
  std::string line;
  // The figures are a count of 3 and 125 minutes out of 1000: 2 hours 5 minutes, and 125 * 1000 /
  // 1000 = 125 tenths, printed as 12.5 %. They begin at column 45, which is why the checks skip
  // the columns before it.
  kv::put_percentage_figures(line, {3, 125}, 1000);
  EXPECT_EQ(line.substr(45), "     3       2 Hr  5 Min     12.5 %");
  line.clear();
  kv::put_percentage_figures(line, {1, 45}, 0);
  EXPECT_EQ(line.substr(45), "     1            45 Min      0.0 %") << "no hours: ten blanks";
}

// One record and the slots it should count in. Its finish is worked out from the start and the
// minutes; 0 minutes stand for an unfinished run.
struct GraphCase {
  std::string label;
  int group;
  int start_hour, start_minute;
  uint32_t minutes;
  std::vector<size_t> slots;
};

// Daily slots are the hours from 6 am (slot 0) to 10 pm (slot 16), and the hour of the finish
// counts too: 8:10 to 10:20 touches the hours 8, 9 and 10, slots 2 to 4. Weekly slots run from
// Monday to Sunday, so a record from Saturday to Monday counts only in 5 and 6, the days of its
// own week.
TEST(BarGraphSlots, ARecordCountsInTheSlotsItRan) {
  const std::vector<GraphCase> cases = {
      {"daily, 8:10 to 10:20", kv::GROUP_DAILY, 8, 10, 130, {2, 3, 4}},
      {"daily, before 6 am only", kv::GROUP_DAILY, 3, 0, 120, {}},
      {"daily, 5 to 7 am", kv::GROUP_DAILY, 5, 0, 120, {0, 1}},
      {"daily, 8 pm to 2 am", kv::GROUP_DAILY, 20, 0, 360, {14, 15, 16}},
      {"daily, 8 pm to 0:30 am", kv::GROUP_DAILY, 20, 0, 270, {14}},
      {"daily, 11 pm on: past the axis", kv::GROUP_DAILY, 23, 0, 30, {}},
      {"daily, unfinished at 9", kv::GROUP_DAILY, 9, 0, 0, {3}},
      {"daily, to midnight", kv::GROUP_DAILY, 21, 0, 180, {15, 16}},
      {"weekly, Saturday to Monday", kv::GROUP_WEEKLY, 22, 0, 2 * 1440, {5, 6}},
      {"weekly, Wednesday", kv::GROUP_WEEKLY, 9, 0, 60, {2}},
      {"monthly, in its month", kv::GROUP_MONTHLY, 9, 0, 60, {2}},
      {"monthly, into the next month", kv::GROUP_MONTHLY, 9, 0, 20 * 1440, {2, 3}},
      {"quarterly, Q1 into Q2", kv::GROUP_QUARTERLY, 9, 0, 30 * 1440, {0, 1}},
      {"yearly", kv::GROUP_YEARLY, 9, 0, 60, {0}},
  };
  for (const GraphCase& c : cases) {
    kv::RecordTimes t;
    // Wednesday 18 March 2026; the weekly case starts on Saturday the 14th.
    const int date = c.group == kv::GROUP_WEEKLY && c.start_hour == 22 ? 14 : 18;
    t.start_year = 2026;
    t.start_month = 3;
    t.start_date = date;
    t.start_day = kv::day_number(2026, 3, date);
    t.start_hour = c.start_hour;
    t.start_minute = c.start_hour * 60 + c.start_minute;
    t.period_day = kv::period_start(t.start_day, c.group, nullptr);
    // Minutes from midnight of the start day. For 8:10 and 130 minutes this is 490 + 130 = 620: no
    // whole day, and minute 620, which is 10:20.
    const int64_t end = t.start_minute + c.minutes;
    // An unfinished record keeps its start day and has finish minute 0, the same mark that the
    // time column shows as N/A.
    t.finish_day = c.minutes == 0 ? t.start_day : t.start_day + static_cast<int32_t>(end / 1440);
    t.finish_minute = c.minutes == 0 ? 0 : static_cast<int32_t>(end % 1440);
    if (c.minutes != 0 && end % 1440 == 0 && end / 1440 == 1) {  // to midnight: 24:00 of the start day
      t.finish_day = t.start_day;
      t.finish_minute = 1440;
    }
    t.finish_hour = t.finish_minute / 60;
    // Follows the midnight adjustment, since that may move finish_day back by one and the year,
    // month and date have to agree with it.
    kv::split_day_number(t.finish_day, t.finish_year, t.finish_month, t.finish_date);
    kv::GraphCounts counts;
    kv::count_graph_slot(counts, t, c.group);
    std::vector<size_t> counted;
    for (size_t s = 0; s < kv::GRAPH_SLOTS; ++s) {
      if (counts.slots[s] != 0) counted.push_back(s);
    }
    EXPECT_EQ(counted, c.slots) << c.label;
    // A single record adds at most one to a slot, so the highest count is 1, or 0 when it lies
    // wholly off the axis.
    EXPECT_EQ(counts.highest, c.slots.empty() ? 0u : 1u) << c.label;
  }
}

// 31 December to 1 January: a monthly graph counts December, a quarterly
// one the fourth quarter.
TEST(BarGraphSlots, ARecordFinishingInALaterYearCountsToTheYearsEnd) {
  for (int group : {kv::GROUP_MONTHLY, kv::GROUP_QUARTERLY}) {
    kv::RecordTimes t;
    t.start_year = 2025;
    t.start_month = 12;
    t.start_day = kv::day_number(2025, 12, 31);
    t.period_day = kv::period_start(t.start_day, group, nullptr);
    // The finish month, 1, is now smaller than the start month, 12, so comparing months without
    // the years would find an empty span. The record must still count in its last slot: 11 for
    // December, 3 for the fourth quarter.
    t.finish_day = t.start_day + 1;
    t.finish_year = 2026;
    t.finish_month = 1;
    kv::GraphCounts counts;
    kv::count_graph_slot(counts, t, group);
    const size_t last = group == kv::GROUP_MONTHLY ? 11 : 3;
    EXPECT_EQ(counts.slots[last], 1u) << group;
    EXPECT_EQ(counts.highest, 1u) << group;
  }
}

// The scale is the number of records one bar row stands for, with 15 rows at most: 15 fit at 1, 16
// need 2, and 40 need 3 because 40 / 15 is rounded up. Slots past the end of an axis have empty
// labels. Daily slot 7 is 6 + 7 = 13 hours, labelled 1.
TEST(BarGraph, ScaleAndLabels) {
  EXPECT_EQ(kv::graph_scale(15), 1u);
  EXPECT_EQ(kv::graph_scale(16), 2u);
  EXPECT_EQ(kv::graph_scale(40), 3u);
  struct Case {
    int group;
    size_t slot;
    std::string label;
  };
  const std::vector<Case> cases = {
      {kv::GROUP_DAILY, 0, "6"},       {kv::GROUP_DAILY, 6, "12"},   {kv::GROUP_DAILY, 7, "1"},
      {kv::GROUP_DAILY, 16, "10"},     {kv::GROUP_DAILY, 17, ""},    {kv::GROUP_WEEKLY, 6, "Sun"},
      {kv::GROUP_WEEKLY, 7, ""},       {kv::GROUP_MONTHLY, 11, "Dec"}, {kv::GROUP_QUARTERLY, 3, "4th"},
      {kv::GROUP_YEARLY, 0, "2026"},   {kv::GROUP_YEARLY, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kv::graph_label(c.group, c.slot, 2026), c.label) << c.group << " " << c.slot;
  EXPECT_EQ(kv::graph_label(kv::GROUP_YEARLY, 0, 1999), "1999");
}

// Record numbers count from 1, so removed[0] belongs to record 1. A deleted record becomes 0, and
// 0 stays 0. Record 4 has the deleted records 1 and 3 before it and becomes 2; 9 lies past the
// five flags and still moves down by both, to 7.
TEST(Deletion, RecordNumbersMoveDownByTheRecordsDeletedBeforeThem) {
  const std::vector<bool> removed = {true, false, true, false, false};
  struct Case {
    uint32_t number, renumbered;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 2}, {5, 3}, {9, 7}}) {
    EXPECT_EQ(kv::renumbered(c.number, removed), c.renumbered) << c.number;
  }
}

}  // namespace
