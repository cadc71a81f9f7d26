/*
 * Works out when a record started and finished and which report period it belongs to, then writes
 * the sort keys from that. compute_sort_keys turns the packed start into a day number and minute,
 * adds the run time, and asks period_start for the period through a one-entry cache. Days are
 * counted so that 1 is 1 January 1900, which lets dates be compared and added as plain integers.
 */
#include "usage/record_times.h"

#include <algorithm>
#include <array>

#include "toolkit/date_time.h"
#include "toolkit/lowlevel/report_settings.h"
#include "usage/sort_record.h"
#include "usagelog/day_numbers.h"

namespace kv {

namespace {

constexpr int BASE_YEAR = 1900;

int month_length(int year, int month) {
  if (month == 2) return is_leap_year(year) == 1 ? 29 : 28;
  return DAYS_IN_MONTH[static_cast<size_t>(month - 1)];
}

// The period of the day the last record started on: the records of a
// report come sorted, and those of one period follow one another.
int32_t cached_period_start(int32_t day, int group, std::string& text) {
  struct Last {
    int32_t day = -1;
    int group = -1;
    int32_t first = 0;
    std::string text;
  };
  static thread_local Last last;
  if (day != last.day || group != last.group) {
    last.first = period_start(day, group, &last.text);
    // period_start leaves the text alone when it returns 0, so the previous period's text would
    // otherwise remain.
    if (last.first == 0) last.text.clear();
    last.day = day;
    last.group = group;
  }
  text = last.text;
  return last.first;
}

}  // namespace

bool split_day_number(int32_t day, int& year, int& month, int& date) {
  year = month = date = 0;
  if (day < 1) return false;
  // A first guess from 1461 days in four years, which the two loops then correct. Day 29219 gives
  // 116872 / 1461 = 79, so 1979, and day 365 of that year is 31 December.
  int y = static_cast<int>((int64_t{day} - 1) * 4 / 1461);
  // The day numbers reach the year 9999 (and a finish day no further).
  while (y < 8099 && day_number(BASE_YEAR + y + 1, 1, 1) <= day) ++y;
  while (y > 0 && day_number(BASE_YEAR + y, 1, 1) > day) --y;
  int rest = static_cast<int>(day - day_number(BASE_YEAR + y, 1, 1)) + 1;
  year = BASE_YEAR + y;
  month = 1;
  while (month < 12 && rest > month_length(year, month)) rest -= month_length(year, month++);
  date = rest;
  return true;
}

int32_t period_start(int32_t day, int group, std::string* text) {
  int32_t b = day - DAY_BEFORE_1980;
  if (b <= 0) return 0;
  // Day 0 here is Monday 31 December 1979, so multiples of 7 are Mondays: 10 January 1980 is 10
  // and goes back to 7.
  if (group == GROUP_WEEKLY) b = b / 7 * 7;
  // Four-year cycles from 1980; right up to 2099.
  const int32_t c = (100 * b - 100) / 36525;
  const int years = b == 0 ? 79 : 80 + c;
  // Takes off the full years and the leap days among them. For b = 367, c is 1 and 367 - 365 - 1
  // leaves 1, which is 1 January 1981.
  int day_of_year = b == 0 ? 365 : static_cast<int>(b - 365 * c - (c + 3) / 4);
  const int year = BASE_YEAR + years;
  int month = 1;
  if (group != GROUP_YEARLY) {
    const bool leap = year % 4 == 0;
    while (month < 12) {
      const int length = month == 2 && leap ? 29 : DAYS_IN_MONTH[static_cast<size_t>(month - 1)];
      if (day_of_year <= length) break;
      day_of_year -= length;
      ++month;
    }
  }
  switch (group) {
    case GROUP_MONTHLY: day_of_year = 1; break;
    case GROUP_QUARTERLY:
      // August gives 7 / 3 * 3 + 1 = 7, so July.
      month = (month - 1) / 3 * 3 + 1;
      day_of_year = 1;
      break;
    case GROUP_YEARLY:
      month = 1;
      day_of_year = 1;
      break;
    default: break;
  }
  // DateStyle 1 written out: it is made for every record of a report.
  if (text != nullptr) {
    text->resize(6);
    const int digits[3] = {year % 100, month, day_of_year};
    for (int i = 0; i < 3; ++i) {
      (*text)[static_cast<size_t>(2 * i)] = static_cast<char>('0' + digits[i] / 10);
      (*text)[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + digits[i] % 10);
    }
  }
  return day_number(year, month, day_of_year);
}

void compute_sort_keys(uint8_t* record, RecordTimes& t, int group) {
  t = RecordTimes{};
  unpack_dos_date(get_le16(record + SORT_START_DATE), t.start_year, t.start_month, t.start_date);
  t.start_day = day_number(t.start_year, t.start_month, t.start_date);
  unpack_dos_time(get_le16(record + SORT_START_TIME), t.start_hour, t.start_minute_of_hour, t.start_second);
  t.start_minute = t.start_hour * 60 + t.start_minute_of_hour;

  const uint32_t elapsed = get_le32(record + SORT_ELAPSED_SECONDS);
  const uint32_t idle = get_le32(record + SORT_IDLE_SECONDS);
  // Added in 64 bits, as the sum of the two counters can pass 32 bits; odd seconds are dropped.
  const int64_t total = (int64_t{elapsed} + idle) / 60;
  int64_t finish_day = t.start_day;
  if (elapsed == 0 && idle == 0) {
    t.finish_minute = 0;
  } else {
    // The minutes that run past the first midnight. From 23:00, 90 minutes give 30, so minute 30
    // of the next day; 60 give 0 and finish at minute 1440 of the start day. A later midnight
    // becomes minute 0 of the day it begins.
    const int64_t over = total - (MINUTES_PER_DAY - t.start_minute);
    if (over > 0) {
      finish_day += over / MINUTES_PER_DAY + 1;
      t.finish_minute = static_cast<int32_t>(over % MINUTES_PER_DAY);
    } else {
      t.finish_minute = static_cast<int32_t>(t.start_minute + total);
    }
  }
  // A start that is no date has no finish either.
  t.finish_day = t.start_day == 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(finish_day, INT32_MAX));
  if (t.finish_day == 0) t.finish_day = t.start_day;
  // A finish at minute 1440 comes out as hour 24, minute 0.
  t.finish_hour = t.finish_minute / 60;
  t.finish_minute_of_hour = t.finish_minute % 60;
  if (t.finish_day == t.start_day) {
    t.finish_year = t.start_year;
    t.finish_month = t.start_month;
    t.finish_date = t.start_date;
  } else {
    split_day_number(t.finish_day, t.finish_year, t.finish_month, t.finish_date);
  }

  t.period_day = cached_period_start(t.start_day, group, t.period_text);
  // High byte first, so comparing the bytes in order also compares the numbers. Just the low 16
  // bits are kept.
  put_be16(record + SORT_PERIOD_DAY, static_cast<uint16_t>(t.period_day));
  put_be16(record + SORT_START_DAY, static_cast<uint16_t>(t.start_day));
  put_be16(record + SORT_START_MINUTE, static_cast<uint16_t>(t.start_minute));
  // The duration leaves out the idle time, unlike the finish above.
  put_le32(record + SORT_DURATION, elapsed / 60);
}

}  // namespace kv
