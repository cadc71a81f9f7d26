// Day numbers, days between dates, the difference of two times of day, the
// DOS time word and the lower-case am/pm formatter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "usagelog/day_numbers.h"
#include "usagelog/time_of_day_format.h"

namespace {

using kv::TimeOfDay;

std::string date_text(int y, int m, int d) {
  return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

// Day 1 is 1 January 1900, which leaves 0 free to mean a date that cannot be counted: a year
// before 1900, a 30 February, a month 13 or a negative year.
TEST(DayNumber, CountsFromTheFirstOfJanuary1900) {
  struct Case {
    int year, month, day;
    int32_t expected;
  };
  // 36525 is 100 years of 365 days, plus the 24 leap days from 1904 to 1996, plus 1 because the
  // count starts at 1. The 2099 row adds the 36525 days of 2000 to 2099 to the 36524 before them,
  // which gives 73049.
  const std::vector<Case> cases = {
      {1900, 1, 1, 1},
      {1900, 3, 1, 60},  // 1900 has no 29 February
      {1980, 1, 1, kv::DAY_NUMBER_1980_01_01},
      {80, 1, 1, kv::DAY_NUMBER_1980_01_01},  // a two-digit year is 19yy
      {2000, 1, 1, 36525},
      {2000, 3, 1, 36525 + 60},  // 2000 has its 29 February
      {100, 3, 1, 36525 + 60},   // the year 100 is 2000, a leap year
      {2099, 12, 31, 73049},
      {1850, 1, 1, 0},
      {1990, 2, 30, 0},
      {1991, 13, 1, 0},
      {-5, 1, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kv::day_number(c.year, c.month, c.day), c.expected) << date_text(c.year, c.month, c.day);
  }
}

// A result of 0 has two meanings, the same day twice or a date that does not exist, so a caller
// that must tell them apart has to check the dates as well.
TEST(DayNumber, DaysBetweenTwoDatesIsSignedAndZeroForAnInvalidOne) {
  EXPECT_EQ(kv::days_between(1991, 12, 31, 1992, 1, 1), 1);
  EXPECT_EQ(kv::days_between(1992, 1, 1, 1991, 12, 31), -1);
  EXPECT_EQ(kv::days_between(1992, 6, 15, 1992, 6, 15), 0);
  EXPECT_EQ(kv::days_between(1992, 2, 30, 1992, 3, 1), 0);
  // Wider than 16 bits: the whole counted range.
  EXPECT_EQ(kv::days_between(1900, 1, 1, 2099, 12, 31), 73048);
}

// A second time earlier than the first is taken as the next day's, so 10:00:30 to 9:00:00 is
// 22:59:30 and not a negative value. Hundredths borrow as well: from 0.50 to 1.25 seconds is 0.75.
TEST(TimeDifference, SubtractsWithABorrowAndWrapsPastMidnight) {
  struct Case {
    TimeOfDay first, second, difference;
    double seconds;
  };
  const std::vector<Case> cases = {
      {{23, 59, 59, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, 1.0},
      {{10, 0, 30, 0}, {9, 0, 0, 0}, {22, 59, 30, 0}, 22 * 3600 + 59 * 60 + 30},
      {{9, 59, 58, 0}, {10, 0, 30, 0}, {0, 0, 32, 0}, 32.0},
      {{10, 0, 0, 50}, {10, 0, 1, 25}, {0, 0, 0, 75}, 0.75},
      {{12, 0, 0, 0}, {12, 0, 0, 0}, {0, 0, 0, 0}, 0.0},
  };
  for (const Case& c : cases) {
    // Starts at -1 in each field, so a field the call does not write shows up in the comparison.
    TimeOfDay difference{-1, -1, -1, -1};
    const double total = kv::time_difference(c.first, c.second, difference);
    EXPECT_EQ(difference, c.difference) << c.first.hour << ":" << c.first.minute << " to " << c.second.hour << ":"
                                        << c.second.minute;
    EXPECT_DOUBLE_EQ(total, c.seconds);
  }
}

TEST(ElapsedSeconds, CountsAcrossDaysAndGivesZeroForAClockSetBack) {
  struct Case {
    int32_t days;
    int start, finish;
    uint32_t seconds;
  };
  // One day on, 86000 to 400 is 86400 - 86000 + 400 = 800 seconds. 60000 days are 5184000000
  // seconds, above the 32-bit limit of 4294967295, so the result stays at that limit instead of
  // wrapping to a smaller number.
  const std::vector<Case> cases = {
      {0, 3600, 3700, 100},
      {0, 3600, 3600, 0},
      {0, 3700, 3600, 0},  // same day, finish before start: the clock went back
      {-1, 0, 3600, 0},
      {1, 86000, 400, 800},
      {2, 0, 0, 2 * 86400},
      {60000, 0, 0, UINT32_MAX},  // more than 32 bits of seconds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kv::elapsed_seconds_between(c.days, c.start, c.finish), c.seconds)
        << c.days << " days, " << c.start << " to " << c.finish;
  }
}

// The hour starts at bit 11, the minute at bit 5, and half the seconds fill the rest: 13:05:07 is
// 0x6800 + 0xA0 + 3 = 0x68A3, and unpacking doubles the 3 to 6. Midnight packs to 0, so a refusal
// has to be -1.
TEST(DosTimeWord, PacksWithHalvedSecondsAndRefusesAnInvalidTime) {
  EXPECT_EQ(kv::pack_dos_time(13, 5, 7), 0x68A3);
  int h = 0, m = 0, s = 0;
  kv::unpack_dos_time(0x68A3, h, m, s);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(kv::pack_dos_time(0, 0, 0), 0);
  EXPECT_EQ(kv::pack_dos_time(23, 59, 59), 0xBF7D);
  for (auto [hour, minute, second] : std::vector<std::array<int, 3>>{{24, 0, 0}, {0, 60, 0}, {0, 0, 60}, {-1, 0, 0}}) {
    EXPECT_EQ(kv::pack_dos_time(hour, minute, second), -1) << hour << ":" << minute << ":" << second;
    EXPECT_EQ(kv::validate_time(hour, minute, second), -1);
  }
}

TEST(TimeOfDayFormat, TwelveHourClockWithLowerCaseAmPm) {
  struct Case {
    int hour, minute, second, hundredths, style;
    std::string expected;
  };
  // The style picks the separators, the fields, the leading zero of the hour and the suffix.
  // Styles 2 and 8 use the twelve-hour clock without a suffix, so 13:05 reads "01:05" with nothing
  // to show that it is afternoon.
  const std::vector<Case> cases = {
      {0, 30, 0, 0, 18, "12:30 am"},
      {9, 5, 0, 0, 18, "9:05 am"},
      {12, 0, 0, 0, 18, "12:00 pm"},
      {13, 5, 0, 0, 8, "01:05"},
      {13, 5, 7, 25, 21, "1:05:07.25 pm"},
      {0, 5, 0, 0, 2, "1205"},
      {23, 59, 59, 99, 11, "23:59:59:99"},
      {7, 8, 9, 10, 5, "07080910"},
      {13, 14, 15, 16, 20, "1:14:15:16 pm"},
      {11, 0, 0, 0, 15, "1100 am"},
      {14, 30, 45, 0, 19, "2:30:45 pm"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(kv::format_time_of_day(out, c.hour, c.minute, c.second, c.hundredths, c.style), 0) << c.expected;
    EXPECT_EQ(out, c.expected) << "style " << c.style;
  }
}

TEST(TimeOfDayFormat, RefusesArgumentsInOrderAndLeavesTheOutput) {
  struct Case {
    int hour, minute, second, hundredths, style, expected;
  };
  // Each row leaves the later arguments bad too, so the code returned shows which check comes
  // first: style (1 to 21), then hour, minute, second and hundredths, from -1 down to -5.
  const std::vector<Case> cases = {
      {99, 99, 99, 999, 0, -1}, {99, 99, 99, 999, 22, -1}, {24, 99, 99, 999, 1, -2},
      {23, 60, 99, 999, 1, -3}, {23, 59, 60, 999, 1, -4},  {23, 59, 59, 100, 1, -5},
  };
  for (const Case& c : cases) {
    std::string out = "kept";
    EXPECT_EQ(kv::format_time_of_day(out, c.hour, c.minute, c.second, c.hundredths, c.style), c.expected)
        << c.hour << ":" << c.minute << ":" << c.second << "." << c.hundredths << " style " << c.style;
    EXPECT_EQ(out, "kept");
  }
}

}  // namespace
