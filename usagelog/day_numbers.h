#pragma once
// The date and time arithmetic of the usage log and its reports: day
// numbers, days between two dates, the difference of two times of day,
// and the 16-bit DOS time word.

#include <cstdint>

namespace kv {

// Day 1 is 1 January 1900; the count is right for 1900 to 2099.
constexpr int32_t DAY_NUMBER_1980_01_01 = 29219 + 1;
constexpr int32_t SECONDS_PER_DAY = 86400;

// A time of day to the hundredth, or a difference of two.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;

  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The day number of a date; a year up to 100 counts from 1900 (80 is 1980,
// 100 is 2000). 0 for an invalid date or a year 101..1899.
int32_t day_number(int year, int month, int day);

// day_number of the second date minus that of the first; 0 when either
// date is invalid.
int32_t days_between(int first_year, int first_month, int first_day, int second_year, int second_month,
                     int second_day);

// `second` minus `first`, digit by digit with a borrow, into `difference`;
// a borrow out of the hours is dropped, so an earlier `second` gives the
// difference across midnight. Returns the total in seconds (hundredths as
// a fraction).
double time_difference(const TimeOfDay& first, const TimeOfDay& second, TimeOfDay& difference);

// The seconds from a start to a finish `days` later (days_between of their
// dates), each given as the seconds into its day; 0 when the finish comes
// before the start, as it does when the clock was set back. At most
// UINT32_MAX.
uint32_t elapsed_seconds_between(int32_t days, int start_seconds, int finish_seconds);

// 0 for hour 0-23, minute 0-59 and second 0-59; else -1.
int validate_time(int hour, int minute, int second);

// The DOS time word: hour << 11 | minute << 5 | second / 2; -1 when
// validate_time refuses the time.
int pack_dos_time(int hour, int minute, int second);

// The second comes back even: the word keeps seconds / 2.
void unpack_dos_time(uint16_t time, int& hour, int& minute, int& second);

}  // namespace kv
