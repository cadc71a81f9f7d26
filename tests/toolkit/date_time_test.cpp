/*
 * Checks date and time formatting, calendar arithmetic and the DOS date word against tables of
 * inputs with their exact results. A row's values go into the call under test, its status or
 * result is compared, and a trace or message names the row, so one failure does not hide the
 * others. Most tests pass their own dates and need no clock. The last two run on the fixture's
 * machine: they set its clock first, then read it through the DOS calls and through the functions
 * that format the current moment.
 */
#include "toolkit/date_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/machine_fixture.h"

namespace {

// A row whose formatting must succeed. Refused input has tables of its own, because there the
// output text must stay as it was.
struct DateCase {
  int year, month, day, style;
  std::string expected;
};

// Labels a row with its raw input, so year 90 shows as 90 and not as 1990. The calendar tests pass
// style 0 because they have no style.
std::string describe_date(int year, int month, int day, int style) {
  return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
         " style " + std::to_string(style);
}

// Each row starts with an empty string, so text left by an earlier row cannot make a later one
// pass. Status 0 is expected for every row.
void run_date_table(const std::vector<DateCase>& table) {
  for (const DateCase& row : table) {
    SCOPED_TRACE(describe_date(row.year, row.month, row.day, row.style));
    std::string out;
    EXPECT_EQ(kv::format_date(out, row.year, row.month, row.day, row.style), 0);
    EXPECT_EQ(out, row.expected);
  }
}

// Friday 5 January 1990 in every layout.
TEST(FormatDate, EveryStyle) {
  // The numbers follow a pattern. Styles 13 to 24 put the full weekday and two spaces before
  // layouts 1 to 12, and 25 to 36 do the same with the short weekday: 18 is 12 + 6, so "Friday  "
  // comes before "January 5, 1990", and 31 is 24 + 7. Styles 37 to 39 are numeric with the day
  // first.
  run_date_table({
      {1990, 1, 5, 1, "900105"},
      {1990, 1, 5, 2, "19900105"},
      {1990, 1, 5, 3, "01/05/90"},
      {1990, 1, 5, 4, "01-05-90"},
      {1990, 1, 5, 5, "January 5, 90"},
      {1990, 1, 5, 6, "January 5, 1990"},
      {1990, 1, 5, 7, "Jan 5, 1990"},
      {1990, 1, 5, 8, "Jan 5, 90"},
      {1990, 1, 5, 9, "5 Jan 90"},
      {1990, 1, 5, 10, "5 Jan 1990"},
      {1990, 1, 5, 11, "5 January 90"},
      {1990, 1, 5, 12, "5 January 1990"},
      {1990, 1, 5, 13, "Friday  900105"},
      {1990, 1, 5, 18, "Friday  January 5, 1990"},
      {1990, 1, 5, 24, "Friday  5 January 1990"},
      {1990, 1, 5, 25, "Fri  900105"},
      {1990, 1, 5, 31, "Fri  Jan 5, 1990"},
      {1990, 1, 5, 36, "Fri  5 January 1990"},
      {1990, 1, 5, 37, "050190"},
      {1990, 1, 5, 38, "05/01/90"},
      {1990, 1, 5, 39, "05-01-90"},
  });
}

TEST(FormatDate, YearsDaysAndWeekdays) {
  // The two-digit layouts drop the century whatever it is: 2005 gives 05, 1850 gives 50 and 2000
  // gives 00. The output then no longer tells which century was meant, so a year of 5 and one of
  // 1905 look alike in style 3.
  run_date_table({
      {2005, 3, 9, 39, "09-03-05"},
      {2005, 3, 9, 2, "20050309"},
      {2005, 11, 23, 12, "23 November 2005"},
      {90, 1, 5, 2, "19900105"},        // a two-digit year is 19yy
      {90, 1, 5, 6, "January 5, 1990"},
      {5, 1, 5, 2, "19050105"},         // so is a one-digit year
      {5, 1, 5, 3, "01/05/05"},
      {0, 1, 1, 1, "000101"},
      {2000, 2, 29, 18, "Tuesday  February 29, 2000"},
      {2000, 1, 1, 3, "01/01/00"},
      {2099, 12, 31, 31, "Thu  Dec 31, 2099"},
      {2100, 3, 1, 18, "Monday  March 1, 2100"},     // 2100 is no leap year
      {2107, 12, 31, 24, "Saturday  31 December 2107"},
      {1850, 6, 15, 35, "Sat  15 June 50"},
  });
}

// Status -1 means a bad style and -2 a bad date. Years 100 to 999 are covered by 100 and 500,
// which are refused and not widened to 19yy.
TEST(FormatDate, RefusesBadStylesAndDatesWithoutWriting) {
  struct Refusal {
    int year, month, day, style, expected;
  };
  const std::vector<Refusal> table = {
      {1990, 1, 5, 40, -1}, {1990, 1, 5, 0, -1},   {1990, 1, 5, -3, -1},
      {1990, 2, 30, 3, -2}, {1900, 2, 29, 3, -2},  {2000, 13, 1, 3, -2},
      {2000, 1, 0, 3, -2},  {10000, 1, 1, 2, -2},  {500, 1, 1, 2, -2},
      {100, 1, 1, 2, -2},  // only years below 100 mean 19yy
      {1990, 2, 30, 40, -1},  // the style is judged first
  };
  for (const Refusal& row : table) {
    SCOPED_TRACE(describe_date(row.year, row.month, row.day, row.style));
    // The marker text shows that a refusal neither clears nor partly fills the caller's string.
    std::string out = "kept";
    EXPECT_EQ(kv::format_date(out, row.year, row.month, row.day, row.style), row.expected);
    EXPECT_EQ(out, "kept");
  }
}

// The time counterpart of DateCase. The hour is always given on the 24-hour clock; the style alone
// decides how it is shown.
struct TimeCase {
  int hour, minute, second, hundredths, style;
  std::string expected;
};

void run_time_table(const std::vector<TimeCase>& table) {
  for (const TimeCase& row : table) {
    SCOPED_TRACE(std::to_string(row.hour) + ":" + std::to_string(row.minute) + ":" +
                 std::to_string(row.second) + "." + std::to_string(row.hundredths) + " style " +
                 std::to_string(row.style));
    std::string out;
    EXPECT_EQ(kv::format_time(out, row.hour, row.minute, row.second, row.hundredths, row.style), 0);
    EXPECT_EQ(out, row.expected);
  }
}

// 13:05:07.25 in every layout.
TEST(FormatTime, EveryStyle) {
  // Styles 1 to 14 come in pairs, the odd one on the 24-hour clock and the even one on the 12-hour
  // clock, so 13 shows as 13 or 01. Styles 15 to 21 are the even styles 2 to 14 again with AM or
  // PM added: 18 is style 8, "01:05", plus " PM".
  run_time_table({
      {13, 5, 7, 25, 1, "1305"},          {13, 5, 7, 25, 2, "0105"},
      {13, 5, 7, 25, 3, "130507"},        {13, 5, 7, 25, 4, "010507"},
      {13, 5, 7, 25, 5, "13050725"},      {13, 5, 7, 25, 6, "01050725"},
      {13, 5, 7, 25, 7, "13:05"},         {13, 5, 7, 25, 8, "01:05"},
      {13, 5, 7, 25, 9, "13:05:07"},      {13, 5, 7, 25, 10, "01:05:07"},
      {13, 5, 7, 25, 11, "13:05:07:25"},  {13, 5, 7, 25, 12, "01:05:07:25"},
      {13, 5, 7, 25, 13, "13:05:07.25"},  {13, 5, 7, 25, 14, "01:05:07.25"},
      {13, 5, 7, 25, 15, "0105 PM"},      {13, 5, 7, 25, 16, "010507 PM"},
      {13, 5, 7, 25, 17, "01050725 PM"},  {13, 5, 7, 25, 18, "01:05 PM"},
      {13, 5, 7, 25, 19, "01:05:07 PM"},  {13, 5, 7, 25, 20, "01:05:07:25 PM"},
      {13, 5, 7, 25, 21, "01:05:07.25 PM"},
  });
}

// A 12-hour clock has no hour 0: midnight shows as 12 AM, noon as 12 PM.
TEST(FormatTime, TwelveHourClockAroundMidnightAndNoon) {
  // Without a suffix the 12-hour styles cannot tell midnight from noon: hour 0 in style 2 starts
  // with 12 just as hour 12 in style 8 does. Fields that a style leaves out are cut off, not
  // rounded, so 23:59:59.99 stays 11:59:59 PM.
  run_time_table({
      {0, 30, 0, 0, 18, "12:30 AM"},
      {0, 0, 0, 0, 2, "1200"},
      {0, 0, 0, 0, 7, "00:00"},     // the 24-hour styles keep 00
      {11, 59, 0, 0, 18, "11:59 AM"},
      {12, 5, 0, 0, 18, "12:05 PM"},
      {12, 5, 0, 0, 8, "12:05"},
      {23, 59, 59, 99, 19, "11:59:59 PM"},
      {9, 3, 4, 5, 13, "09:03:04.05"},
  });
}

TEST(FormatTime, RefusesOutOfRangeValuesInOrderWithoutWriting) {
  struct Refusal {
    int hour, minute, second, hundredths, style, expected;
  };
  // The status names the first bad value in the order style, hour, minute, second, hundredths, as
  // -1 to -5. The last three rows have several bad values at once: 24:60:60.100 gives -1 with
  // style 22, but -2 for the hour once the style is 1.
  const std::vector<Refusal> table = {
      {12, 0, 0, 0, 0, -1},  {12, 0, 0, 0, 22, -1},  {24, 0, 0, 0, 1, -2},
      {-1, 0, 0, 0, 1, -2},  {12, 60, 0, 0, 1, -3},  {12, 0, 60, 0, 1, -4},
      {12, 0, 0, 100, 1, -5}, {12, 0, 0, -1, 1, -5},
      {24, 60, 60, 100, 22, -1}, {24, 60, 60, 100, 1, -2}, {12, 60, 60, 100, 1, -3},
  };
  for (const Refusal& row : table) {
    SCOPED_TRACE(std::to_string(row.hour) + ":" + std::to_string(row.minute) + ":" +
                 std::to_string(row.second) + "." + std::to_string(row.hundredths) + " style " +
                 std::to_string(row.style));
    std::string out = "kept";
    EXPECT_EQ(kv::format_time(out, row.hour, row.minute, row.second, row.hundredths, row.style),
              row.expected);
    EXPECT_EQ(out, "kept");
  }
}

// Compares the resulting text instead of the style number, so the test holds the meaning of each
// configuration choice. Date choice 0, for example, must give the same text as style 31. The
// position in the expected list is the choice number, so the order of the entries matters.
TEST(ConfigurationChoices, MapToTheirStyles) {
  const std::vector<std::string> expected_dates = {
      "Fri  Jan 5, 1990", "Friday  January 5, 1990", "Jan 5, 1990", "January 5, 1990",
      "01/05/90",         "01-05-90",                "Fri  5 Jan 1990", "Friday  5 January 1990",
      "5 Jan 1990",       "5 January 1990",          "05/01/90",    "05-01-90"};
  for (int choice = 0; choice < 12; ++choice) {
    SCOPED_TRACE("date choice " + std::to_string(choice));
    std::string out;
    EXPECT_EQ(kv::format_date(out, 1990, 1, 5, kv::date_style_for_choice(choice)), 0);
    EXPECT_EQ(out, expected_dates[static_cast<std::size_t>(choice)]);
  }
  // The "none" choice and a choice below the range both map to style 0. The formatters refuse that
  // style with -1 and leave the text alone, so callers should expect no output for it.
  EXPECT_EQ(kv::date_style_for_choice(kv::CONFIG_NO_DATE), 0);
  EXPECT_EQ(kv::date_style_for_choice(-1), 0);

  const std::vector<std::string> expected_times = {"01:05:07 PM", "01:05 PM", "13:05:07", "13:05"};
  for (int choice = 0; choice < 4; ++choice) {
    SCOPED_TRACE("time choice " + std::to_string(choice));
    std::string out;
    EXPECT_EQ(kv::format_time(out, 13, 5, 7, 25, kv::time_style_for_choice(choice)), 0);
    EXPECT_EQ(out, expected_times[static_cast<std::size_t>(choice)]);
  }
  EXPECT_EQ(kv::time_style_for_choice(kv::CONFIG_NO_TIME), 0);
}

TEST(Calendar, LeapYearsAndValidation) {
  struct Leap {
    int year, expected;
  };
  // Years below 100 are judged as 19yy. Year 0 shows it: 0 divides by 400 and would be a leap
  // year, but it stands for 1900, which is not. The result has three values, with -1 for a year
  // outside 0 to 9999, so it must not be used as a plain true or false.
  for (const Leap& row : std::vector<Leap>{{1900, 0}, {2000, 1}, {90, 0}, {96, 1}, {0, 0},
                                           {2004, 1}, {2100, 0}, {100, 0}, {9999, 0}, {10000, -1}, {-1, -1}}) {
    EXPECT_EQ(kv::is_leap_year(row.year), row.expected) << "year " << row.year;
  }
  struct Validation {
    int year, month, day, expected;
  };
  // Here 0 means valid and -1 invalid, the reverse of a boolean. 29 February of year 96 passes
  // because it is read as 1996.
  for (const Validation& row : std::vector<Validation>{
           {2000, 2, 29, 0}, {1900, 2, 29, -1}, {2001, 2, 29, -1}, {96, 2, 29, 0},
           {2000, 4, 31, -1}, {2000, 12, 31, 0}, {2000, 0, 1, -1}, {2000, 13, 1, -1},
           {2000, 1, 0, -1}, {9999, 12, 31, 0}, {10000, 1, 1, -1}, {-1, 1, 1, -1}}) {
    EXPECT_EQ(kv::validate_date(row.year, row.month, row.day), row.expected)
        << describe_date(row.year, row.month, row.day, 0);
  }
}

// Validating a leap year's 29 February must not make it valid in the next
// year, nor the other way round.
TEST(Calendar, LeapFebruaryDoesNotStick) {
  // The order of these calls is the test. A February left at 29 days by the first call would let
  // the second pass and make the third return 366.
  EXPECT_EQ(kv::validate_date(2000, 2, 29), 0);
  EXPECT_EQ(kv::validate_date(2001, 2, 29), -1);
  EXPECT_EQ(kv::day_of_year(2001, 12, 31), 365);
  EXPECT_EQ(kv::validate_date(2000, 2, 29), 0);
  EXPECT_EQ(kv::day_of_year(2000, 12, 31), 366);
}

TEST(Calendar, DayOfYear) {
  struct Case {
    int year, month, day, expected;
  };
  // The leap day shifts everything after February: 1 March is 31 + 29 + 1 = 61 in 2000 but 31 + 28
  // + 1 = 60 in 2001. A date that does not exist gives -1.
  for (const Case& row : std::vector<Case>{{1990, 1, 5, 5},
                                           {2000, 3, 1, 61},
                                           {2001, 3, 1, 60},
                                           {2000, 12, 31, 366},
                                           {2001, 12, 31, 365},
                                           {2000, 2, 29, 60},
                                           {1990, 2, 30, -1}}) {
    EXPECT_EQ(kv::day_of_year(row.year, row.month, row.day), row.expected)
        << describe_date(row.year, row.month, row.day, 0);
  }
}

// Serial 1 is 1 January 1900, and weekdays run from 1 for Monday. For 1 January 2000 the count is
// 100 * 365 days plus 24 leap days plus 1, which is 36525. A serial of 0 does not prove a date
// invalid, since 1850 gets it too; only a weekday of 0 marks the refused dates here.
TEST(Calendar, SerialsAndWeekdays) {
  struct Case {
    int year, month, day;
    int32_t serial;
    int weekday;
  };
  for (const Case& row : std::vector<Case>{
           {1900, 1, 1, 1, 1},
           {0, 1, 1, 1, 1},               // year 0 is 1900
           {2000, 1, 1, 36525, 6},        // a Saturday
           {2001, 1, 1, 36525 + 366, 1},
           {1990, 1, 5, 32877, 5},
           {2000, 2, 29, 36584, 2},
           {2099, 12, 31, 73049, 4},
           {2100, 3, 1, 73109, 1},
           {2107, 12, 31, 75970, 6},
           {1850, 6, 15, 0, 6},           // before the count, still a weekday
           {1990, 2, 30, 0, 0},
           {500, 1, 1, 0, 0}}) {
    SCOPED_TRACE(describe_date(row.year, row.month, row.day, 0));
    EXPECT_EQ(kv::date_serial(row.year, row.month, row.day), row.serial);
    EXPECT_EQ(kv::day_of_week(row.year, row.month, row.day), row.weekday);
  }
}

// Every day the DOS date word holds gets the Gregorian day count and
// weekday, and packs and unpacks to itself.
TEST(Calendar, EveryDosDayCountsPacksAndUnpacks) {
  // The platform's civil day count serves as a second calendar to compare with. The range runs
  // from 1980 to 2107 because the date word stores the year as seven bits counted from 1980.
  const int64_t day_1900 = pc::days_from_civil(1900, 1, 1);
  const int64_t first = pc::days_from_civil(1980, 1, 1);
  const int64_t last = pc::days_from_civil(2107, 12, 31);
  int failures = 0;
  // Stops after five failures, since one wrong rule could otherwise report thousands of the 46751
  // days.
  for (int64_t days = first; days <= last && failures < 5; ++days) {
    int y;
    unsigned m, d;
    pc::civil_from_days(days, y, m, d);
    const int month = static_cast<int>(m), day = static_cast<int>(d);
    const int32_t serial = kv::date_serial(y, month, day);
    // 1970-01-01, day 0 of the civil count, was a Thursday (4).
    const int weekday = static_cast<int>((((days + 3) % 7) + 7) % 7) + 1;
    const uint16_t word = kv::pack_dos_date(y, month, day);
    // Zeroed first, so an output that is never written shows up as a mismatch.
    int uy = 0, um = 0, ud = 0;
    kv::unpack_dos_date(word, uy, um, ud);
    // Adding 1 turns the distance from 1 January 1900 into a serial, which starts at 1. The word
    // must not be 0, because that is the answer for a date that cannot be packed; a real date
    // never gives 0, as its month and day are at least 1.
    const bool good = serial == days - day_1900 + 1 && kv::day_of_week(y, month, day) == weekday &&
                      word != 0 && uy == y && um == month && ud == day;
    if (!good) {
      ++failures;
      ADD_FAILURE() << describe_date(y, month, day, 0) << ": serial " << serial << " weekday "
                    << kv::day_of_week(y, month, day) << " (want " << weekday << ") word "
                    << word;
    }
  }
}

TEST(DosDate, PacksOnlyWhatTheWordHolds) {
  struct Case {
    int year, month, day;
    uint16_t word;
  };
  // The year since 1980 takes the top 7 bits, the month 4 and the day 5. For 5 January 1990 that
  // is 10 << 9 = 0x1400, plus 1 << 5 = 0x20, plus 5, giving 0x1425. Years just outside the range
  // and impossible dates give 0.
  for (const Case& row : std::vector<Case>{{1990, 1, 5, 0x1425},
                                           {90, 1, 5, 0x1425},
                                           {1980, 1, 1, 0x0021},
                                           {2107, 12, 31, 0xFF9F},
                                           {1979, 12, 31, 0},
                                           {2108, 1, 1, 0},
                                           {1990, 2, 30, 0}}) {
    EXPECT_EQ(kv::pack_dos_date(row.year, row.month, row.day), row.word)
        << describe_date(row.year, row.month, row.day, 0);
  }
  int year = 0, month = 0, day = 0;
  kv::unpack_dos_date(0x1425, year, month, day);
  EXPECT_EQ(year, 1990);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(day, 5);
}

// Today's date and the time now come from the DOS clock of the machine.
using DateTimeOnMachine = kvtest::MachineTest;

TEST_F(DateTimeOnMachine, ReadsTheDosDateAndTime) {
  // Each field has a different value, so two outputs swapped by mistake would be noticed.
  clock->set(2000, 2, 29, 14, 7, 9, 42);
  int year = 0, month = 0, day = 0;
  kv::get_dos_date(year, month, day);
  EXPECT_EQ(year, 2000);
  EXPECT_EQ(month, 2);
  EXPECT_EQ(day, 29);
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  kv::get_dos_time(hour, minute, second, hundredths);
  EXPECT_EQ(hour, 14);
  EXPECT_EQ(minute, 7);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(hundredths, 42);

  std::string out;
  EXPECT_EQ(kv::format_today(out, 18), 0);
  EXPECT_EQ(out, "Tuesday  February 29, 2000");
  EXPECT_EQ(kv::format_current_time(out, 21), 0);
  EXPECT_EQ(out, "02:07:09.42 PM");
  // A refused style must come back through the clock-reading functions with the same status, again
  // without touching the text.
  out = "kept";
  EXPECT_EQ(kv::format_today(out, 40), -1);
  EXPECT_EQ(kv::format_current_time(out, 0), -1);
  EXPECT_EQ(out, "kept");
}

TEST_F(DateTimeOnMachine, MidnightCrossingMovesDateAndShowsTwelveAm) {
  // The clock must stand still between the two format calls. It starts one hundredth before
  // midnight, so any drift would put the date and the time on different days.
  clock->set_auto_advance_us(0);
  clock->set(2000, 2, 29, 23, 59, 59, 99);
  std::string date, time;
  EXPECT_EQ(kv::format_today(date, 31), 0);
  EXPECT_EQ(kv::format_current_time(time, 19), 0);
  EXPECT_EQ(date, "Tue  Feb 29, 2000");
  EXPECT_EQ(time, "11:59:59 PM");

  // Ten milliseconds are one hundredth, just enough to reach 00:00:00.00. In the leap year 2000
  // the day after 29 February is 1 March.
  clock->advance_ms(10);
  EXPECT_EQ(kv::format_today(date, 31), 0);
  EXPECT_EQ(kv::format_current_time(time, 19), 0);
  EXPECT_EQ(date, "Wed  Mar 1, 2000");
  EXPECT_EQ(time, "12:00:00 AM");

  // The same step over the end of a year and a century: day, month and year all roll over, and the
  // two-digit year becomes 00.
  clock->set(1999, 12, 31, 23, 59, 59, 99);
  clock->advance_ms(10);
  EXPECT_EQ(kv::format_today(date, 3), 0);
  EXPECT_EQ(date, "01/01/00");
  EXPECT_EQ(kv::format_current_time(time, 7), 0);
  EXPECT_EQ(time, "00:00");
}

}  // namespace
