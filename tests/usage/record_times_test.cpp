// When a usage record ran, as the reports see it: the first day of its
// period for every grouping from 1980 to 2079, its finish across
// midnight, at midnight and unfinished, the key head of its sort record,
// and the order the keys give.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "toolkit/date_time.h"
#include "toolkit/lowlevel/report_settings.h"
#include "usage/record_times.h"
#include "usage/sort_record.h"
#include "usagelog/day_numbers.h"

namespace {

// Dates are kept unpacked because the tables also need days before 1980, such as 31 December 1979,
// which a packed DOS date cannot hold.
struct Date {
  int year, month, day;
};

// Only the start and the elapsed seconds are set; the rest of the record is zero. Date and time go
// in low byte first, as in the log, unlike the sort keys computed from them. The start year must
// be 1980 or later to fit the packed date.
kv::SortRecord record_of(Date start, int hour, int minute, uint32_t elapsed_seconds) {
  kv::SortRecord r{};
  kv::put_le32(r.data() + kv::SORT_ELAPSED_SECONDS, elapsed_seconds);
  const uint16_t date = kv::pack_dos_date(start.year, start.month, start.day);
  const auto time = static_cast<uint16_t>(kv::pack_dos_time(hour, minute, 0));
  r[kv::SORT_START_DATE] = static_cast<uint8_t>(date);
  r[kv::SORT_START_DATE + 1] = static_cast<uint8_t>(date >> 8);
  r[kv::SORT_START_TIME] = static_cast<uint8_t>(time);
  r[kv::SORT_START_TIME + 1] = static_cast<uint8_t>(time >> 8);
  return r;
}

// Puts a date on the scale the tested functions return, so one number is compared instead of
// three.
int32_t day_of(Date d) { return kv::day_number(d.year, d.month, d.day); }

TEST(PeriodStart, EachGroupStartsOnItsFirstDayFrom1980To2079) {
  struct Case {
    Date day;
    int group;
    Date first;
    std::string text;
  };
  // Weeks start on Monday: 14 March 2026 is a Saturday and belongs to the week of the 9th.
  // Quarters start in January, April, July and October, so 17 August 2005 goes back to 1 July. The
  // text has a two-digit year, so 79 stands for 1979 in the first row and for 2079 in the last;
  // only the day number tells them apart.
  const std::vector<Case> cases = {
      // The week of 1-6 January 1980 began on Monday 31 December 1979.
      {{1980, 1, 1}, kv::GROUP_WEEKLY, {1979, 12, 31}, "791231"},
      {{1980, 1, 6}, kv::GROUP_WEEKLY, {1979, 12, 31}, "791231"},
      {{1980, 1, 7}, kv::GROUP_WEEKLY, {1980, 1, 7}, "800107"},
      {{1980, 1, 1}, kv::GROUP_DAILY, {1980, 1, 1}, "800101"},
      {{1999, 12, 31}, kv::GROUP_DAILY, {1999, 12, 31}, "991231"},
      {{1999, 12, 31}, kv::GROUP_WEEKLY, {1999, 12, 27}, "991227"},
      {{1999, 12, 31}, kv::GROUP_QUARTERLY, {1999, 10, 1}, "991001"},
      {{2000, 2, 29}, kv::GROUP_MONTHLY, {2000, 2, 1}, "000201"},
      {{2000, 3, 1}, kv::GROUP_WEEKLY, {2000, 2, 28}, "000228"},
      {{2001, 1, 1}, kv::GROUP_YEARLY, {2001, 1, 1}, "010101"},
      {{2005, 8, 17}, kv::GROUP_QUARTERLY, {2005, 7, 1}, "050701"},
      {{2026, 3, 14}, kv::GROUP_WEEKLY, {2026, 3, 9}, "260309"},
      {{2026, 3, 14}, kv::GROUP_MONTHLY, {2026, 3, 1}, "260301"},
      {{2026, 12, 31}, kv::GROUP_YEARLY, {2026, 1, 1}, "260101"},
      {{2030, 6, 30}, kv::GROUP_QUARTERLY, {2030, 4, 1}, "300401"},
      {{2079, 6, 6}, kv::GROUP_MONTHLY, {2079, 6, 1}, "790601"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(kv::period_start(day_of(c.day), c.group, &text), day_of(c.first))
        << c.day.year << "-" << c.day.month << "-" << c.day.day << " group " << c.group;
    EXPECT_EQ(text, c.text) << c.day.year << "-" << c.day.month << "-" << c.day.day << " group " << c.group;
  }
}

TEST(PeriodStart, ADayBefore1980HasNoPeriod) {
  // The loop relies on the group values following one another from daily to yearly. For each of
  // them the result is 0 and the caller's text is left alone, so a caller must test the result
  // before using the text.
  for (int group = kv::GROUP_DAILY; group <= kv::GROUP_YEARLY; ++group) {
    std::string text = "untouched";
    EXPECT_EQ(kv::period_start(day_of({1979, 12, 31}), group, &text), 0) << group;
    EXPECT_EQ(text, "untouched") << group;
  }
}

TEST(SplitDayNumber, GivesBackTheDateOfEveryDayFrom1900To2099) {
  // Steps of 17 days are shorter than any month, so every month of the range is visited, at
  // changing days. Splitting and numbering again must give the same day.
  for (int32_t day = 1; day <= kv::day_number(2099, 12, 31); day += 17) {
    int year = 0, month = 0, date = 0;
    ASSERT_TRUE(kv::split_day_number(day, year, month, date)) << day;
    ASSERT_EQ(kv::day_number(year, month, date), day) << year << "-" << month << "-" << date;
  }
  // The values start at 1 so that the 0 expected in the year shows that a refused day number
  // clears it.
  int year = 1, month = 1, date = 1;
  EXPECT_FALSE(kv::split_day_number(0, year, month, date));
  EXPECT_EQ(year, 0);
}

TEST(ComputeSortKeys, TheFinishFollowsTheElapsedTime) {
  struct Case {
    std::string label;
    int hour, minute;
    uint32_t elapsed;
    Date finish;
    int32_t finish_minute;
  };
  // A finish later than minute 1440 moves to a following day: 23:00 is minute 1380, and 150 more
  // give 1530, minute 90 of the next day. Exactly 1440 stays on the start day. With 1545 minutes
  // the sum is 2925, two days and 45 minutes, hence 1 January. No elapsed time gives minute 0, not
  // the start minute.
  const std::vector<Case> cases = {
      {"within the day", 9, 30, 75 * 60, {1999, 12, 30}, 9 * 60 + 30 + 75},
      {"unfinished: minute 0 of its start day", 9, 30, 0, {1999, 12, 30}, 0},
      {"exactly to midnight: minute 1440 of its start day", 22, 0, 120 * 60, {1999, 12, 30}, 1440},
      {"past midnight", 23, 0, 150 * 60, {1999, 12, 31}, 90},
      {"into the next year", 23, 0, (60 + 1440 + 45) * 60, {2000, 1, 1}, 45},
      {"seconds below a minute", 8, 0, 59, {1999, 12, 30}, 8 * 60},
  };
  for (const Case& c : cases) {
    kv::SortRecord r = record_of({1999, 12, 30}, c.hour, c.minute, c.elapsed);
    kv::RecordTimes t;
    kv::compute_sort_keys(r.data(), t, kv::GROUP_DAILY);
    EXPECT_EQ(t.start_day, day_of({1999, 12, 30})) << c.label;
    EXPECT_EQ(t.start_minute, c.hour * 60 + c.minute) << c.label;
    EXPECT_EQ(t.finish_day, day_of(c.finish)) << c.label;
    EXPECT_EQ(t.finish_minute, c.finish_minute) << c.label;
    EXPECT_EQ(t.finish_year, c.finish.year) << c.label;
    // A finish at midnight gives hour 24, one past the usual range, so code that uses the hour as
    // an index needs room for it.
    EXPECT_EQ(t.finish_hour, c.finish_minute / 60) << c.label;
    // The duration is in whole minutes, rounded down: 59 seconds count as 0.
    EXPECT_EQ(kv::get_le32(r.data() + kv::SORT_DURATION), c.elapsed / 60) << c.label;
  }
}

TEST(ComputeSortKeys, TheKeyHeadIsStoredHighByteFirst) {
  kv::SortRecord r = record_of({2026, 3, 14}, 13, 5, 600);
  kv::RecordTimes t;
  kv::compute_sort_keys(r.data(), t, kv::GROUP_WEEKLY);
  EXPECT_EQ(kv::get_be16(r.data() + kv::SORT_PERIOD_DAY), day_of({2026, 3, 9}));
  EXPECT_EQ(kv::get_be16(r.data() + kv::SORT_START_DAY), day_of({2026, 3, 14}));
  // 13:05 is minute 785, stored as the bytes 3 and 17. With the high byte first, comparing the
  // bytes from left to right orders the numbers too, which the sort depends on.
  EXPECT_EQ(r[kv::SORT_START_MINUTE], (13 * 60 + 5) >> 8);
  EXPECT_EQ(r[kv::SORT_START_MINUTE + 1], (13 * 60 + 5) & 0xFF);
  EXPECT_EQ(t.period_text, "260309");
}

TEST(ComputeSortKeys, AnUndatedRecordHasNoDayAndNoPeriod) {
  // All fields are zero, and a zero date must give day 0 throughout instead of being taken for a
  // real date.
  kv::SortRecord r{};
  kv::RecordTimes t;
  kv::compute_sort_keys(r.data(), t, kv::GROUP_WEEKLY);
  EXPECT_EQ(t.start_day, 0);
  EXPECT_EQ(t.finish_day, 0);
  EXPECT_EQ(t.period_day, 0);
}

// Names as the sort compares them: the bytes, so capitals first.
TEST(CompareSortRecords, TheSlotsDecideInTurn) {
  const kv::KeyOrder by_user =
      kv::report_key_order(kv::REPORT_TYPE_DETAILED, 0, kv::SORT_USER, kv::SORT_APPLICATION);
  // Sets just the fields this order looks at. The names are copied without a length check or
  // padding, so they must fit their fields; the bytes after them stay 0.
  auto make = [](int32_t period, std::string user, std::string app, int minute) {
    kv::SortRecord r{};
    kv::put_be16(r.data() + kv::SORT_PERIOD_DAY, static_cast<uint16_t>(period));
    std::copy(user.begin(), user.end(), r.begin() + kv::SORT_USER_NAME);
    std::copy(app.begin(), app.end(), r.begin() + kv::SORT_ACTIVITY);
    kv::put_be16(r.data() + kv::SORT_START_MINUTE, static_cast<uint16_t>(minute));
    return r;
  };
  struct Case {
    kv::SortRecord a, b;
    int expected;
  };
  // Each row is settled by a later slot than the one before, where the earlier slots are equal:
  // period 1 beats ZED, then the user outweighs the application, and minute 600 comes after 599.
  // In the last row "Zip" sorts before "ed" because the capital Z has the lower byte value.
  const std::vector<Case> cases = {
      {make(1, "ZED", "A", 0), make(2, "ANN", "A", 0), -1},
      {make(2, "ANN", "Z", 0), make(2, "BOB", "A", 0), -1},
      {make(2, "ANN", "Editor", 0), make(2, "ANN", "Editor", 0), 0},
      {make(2, "ANN", "Editor", 600), make(2, "ANN", "Editor", 599), 1},
      {make(2, "ANN", "Zip", 0), make(2, "ANN", "ed", 0), -1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(kv::compare_sort_records(cases[i].a.data(), cases[i].b.data(), by_user), cases[i].expected) << i;
  }
  const kv::KeyOrder graph = kv::report_key_order(kv::REPORT_TYPE_SUMMARY, kv::DISPLAY_MODE_BAR_GRAPH,
                                                  kv::SORT_USER, kv::SORT_APPLICATION);
  // The -1 marks a slot that is not used. With the user ahead of the period, ANN in period 2 comes
  // before BOB in period 1, the reverse of the detailed order above.
  EXPECT_EQ((graph.slots), (std::array<int, 4>{kv::SORT_USER, kv::KEY_FIELD_PERIOD, kv::KEY_FIELD_DATE, -1}));
  EXPECT_EQ(graph.date_length, kv::DATE_KEY_SHORT);
  EXPECT_EQ(kv::compare_sort_records(make(2, "ANN", "A", 0).data(), make(1, "BOB", "A", 0).data(), graph), -1)
      << "a bar graph sorts by the key before the period";
}

TEST(RunEndMarker, IsBlanksDoneAndALineEnd) {
  // The marker fills a whole sort record, 79 blanks and 7 more bytes, so it can be read from a run
  // like any other record and is told apart by its content.
  const kv::SortRecord marker = kv::run_end_marker();
  EXPECT_EQ(std::string(marker.begin(), marker.begin() + 79), std::string(79, ' '));
  EXPECT_EQ(std::string(marker.begin() + 79, marker.end()), "DONE \r\n");
  EXPECT_TRUE(kv::is_run_end_marker(marker));
  kv::SortRecord lower = marker;
  // Index 80 is the second letter of DONE, which starts at 79.
  lower[80] = 'o';
  EXPECT_TRUE(kv::is_run_end_marker(lower)) << "in any case";
  EXPECT_FALSE(kv::is_run_end_marker(kv::SortRecord{}));
}

}  // namespace
