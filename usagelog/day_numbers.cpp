/*
 * Turns dates into running day numbers, subtracts times of day and converts times to and from DOS
 * words. days_between builds on day_number, and its result is the day count
 * elapsed_seconds_between expects; pack_dos_time relies on validate_time. The functions keep no
 * state.
 */
#include "usagelog/day_numbers.h"

#include <algorithm>
#include <array>

#include "toolkit/date_time.h"

namespace kv {

int32_t day_number(int year, int month, int day) {
  int32_t years = year > 100 ? year - 1900 : year;
  if (years < 0) return 0;
  // day_of_year takes a year below 100 as 19yy: the year 100 must reach it
  // as 2000, a leap year.
  const int of_year = day_of_year(1900 + years, month, day);
  if (of_year < 0) return 0;
  // (years - 1) / 4 counts the leap days of earlier years; this year's is already in of_year. 1
  // January 1980 gives 80 * 365 + 19 + 1 = 29220.
  return years * 365 + (years - 1) / 4 + of_year;
}

int32_t days_between(int first_year, int first_month, int first_day, int second_year, int second_month,
                     int second_day) {
  const int32_t first = day_number(first_year, first_month, first_day);
  const int32_t second = day_number(second_year, second_month, second_day);
  if (first == 0 || second == 0) return 0;
  return second - first;
}

double time_difference(const TimeOfDay& first, const TimeOfDay& second, TimeOfDay& difference) {
  struct Digit {
    int from;
    int to;
    int base;
    int* out;
  };
  const std::array<Digit, 4> digits = {{
      {first.hundredths, second.hundredths, 100, &difference.hundredths},
      {first.second, second.second, 60, &difference.second},
      {first.minute, second.minute, 60, &difference.minute},
      {first.hour, second.hour, 24, &difference.hour},
  }};
  int borrow = 0;
  for (const Digit& d : digits) {
    // Equal digits with a borrow pending must borrow as well, or the digit would be -1. From
    // 23:59:50 to 00:00:10 the seconds give 20, minutes and hours 0, and the last borrow is
    // dropped.
    if (d.from < d.to || (d.from == d.to && borrow == 0)) {
      *d.out = d.to - d.from - borrow;
      borrow = 0;
    } else {
      *d.out = d.to + d.base - d.from - borrow;
      borrow = 1;
    }
  }
  return difference.hour * 3600.0 + difference.minute * 60.0 + difference.second +
         difference.hundredths / 100.0;
}

uint32_t elapsed_seconds_between(int32_t days, int start_seconds, int finish_seconds) {
  if (days < 0 || (days == 0 && finish_seconds < start_seconds)) return 0;
  if (days == 0) return static_cast<uint32_t>(finish_seconds - start_seconds);
  // Rest of the first day, whole days between, then the last day: one day from 86390 to 20 gives
  // 10 + 0 + 20 = 30. The sum is 64 bits wide so that the cap sees the true total.
  const uint64_t total = static_cast<uint64_t>(SECONDS_PER_DAY - start_seconds) +
                         static_cast<uint64_t>(SECONDS_PER_DAY) * static_cast<uint64_t>(days - 1) +
                         static_cast<uint64_t>(finish_seconds);
  return static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
}

int validate_time(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return -1;
  return 0;
}

int pack_dos_time(int hour, int minute, int second) {
  if (validate_time(hour, minute, second) != 0) return -1;
  // 13:45:31 becomes 26624 + 1440 + 15 = 28079, which unpacks to 13:45:30.
  return hour << 11 | minute << 5 | second / 2;
}

void unpack_dos_time(uint16_t time, int& hour, int& minute, int& second) {
  hour = time >> 11;
  minute = (time >> 5) & 0x3F;
  second = (time & 0x1F) * 2;
}

}  // namespace kv
