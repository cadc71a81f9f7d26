#pragma once
// When a usage record ran, as the reports need it: its start and finish as
// day numbers, minutes of the day and calendar dates, the first day of its
// report period, and the key head of its sort record.

#include <cstdint>
#include <string>

namespace kv {

// The day number of 31 December 1979, the day before the reports' first.
constexpr int32_t DAY_BEFORE_1980 = 29219;
constexpr int MINUTES_PER_DAY = 1440;

struct RecordTimes {
  // The first day of the period in DateStyle 1 (YYMMDD); empty when the
  // record has no period.
  std::string period_text;
  // Its day number; 0 for a record dated before 1980.
  int32_t period_day = 0;
  int32_t start_day = 0;
  int32_t finish_day = 0;
  // Minutes of the day; a record that ends exactly at midnight finishes
  // at minute 1440 of its start day.
  int32_t start_minute = 0;
  int32_t finish_minute = 0;
  int start_year = 0, start_month = 0, start_date = 0;
  int finish_year = 0, finish_month = 0, finish_date = 0;
  int start_hour = 0, start_minute_of_hour = 0, start_second = 0;
  int finish_hour = 0, finish_minute_of_hour = 0, finish_second = 0;
};

// The date of a day number (the inverse of day_number), the year with its
// century. False, and the outputs 0, for a day number below 1.
bool split_day_number(int32_t day, int& year, int& month, int& date);

// The day number of the first day of the report period `group` (a
// ReportGroup) that `day` falls in: the day itself, the Monday of its
// week, the first of its month, of its quarter or of its year. 0 for a
// day before 1 January 1980 (the week of 1-6 January 1980 starts on
// Monday 31 December 1979). With `text` the first day is also written in
// DateStyle 1.
int32_t period_start(int32_t day, int group, std::string* text);

// Fills the key head of the sort record (the computer column stays as it
// is) and `times` from its usage record, with the periods of `group`.
void compute_sort_keys(uint8_t* record, RecordTimes& times, int group);

}  // namespace kv
