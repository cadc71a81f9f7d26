#pragma once
// Every date and time the programs show or print, produced from a small
// style number; the DOS date and time; date validation, weekdays, day
// counts, and the 16-bit DOS date of the usage logs and directory entries.
//
// Years are given with four digits; a year below 100 means 1900 + year
// wherever a routine takes one (90 is 1990, 5 is 1905).

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// Date layouts. 13..24 put the weekday name and two blanks in front of style
// n - 12; 25..36 the weekday's first three letters and two blanks in front of
// style n - 24.
enum DateStyle : int {
  DATE_YYMMDD = 1,          // 900105
  DATE_YYYYMMDD = 2,        // 19900105
  DATE_MM_DD_YY_SLASH = 3,  // 01/05/90
  DATE_MM_DD_YY_DASH = 4,   // 01-05-90
  DATE_MONTH_D_YY = 5,      // January 5, 90
  DATE_MONTH_D_YYYY = 6,    // January 5, 1990
  DATE_MON_D_YYYY = 7,      // Jan 5, 1990
  DATE_MON_D_YY = 8,        // Jan 5, 90
  DATE_D_MON_YY = 9,        // 5 Jan 90
  DATE_D_MON_YYYY = 10,     // 5 Jan 1990
  DATE_D_MONTH_YY = 11,     // 5 January 90
  DATE_D_MONTH_YYYY = 12,   // 5 January 1990
  DATE_DDMMYY = 37,         // 050190
  DATE_DD_MM_YY_SLASH = 38, // 05/01/90
  DATE_DD_MM_YY_DASH = 39,  // 05-01-90
};
constexpr int DATE_WEEKDAY_OFFSET = 12;
constexpr int DATE_SHORT_WEEKDAY_OFFSET = 24;
constexpr int DATE_STYLE_COUNT = 39;

// Time layouts: the even styles 2..14 and all of 15..21 show a 12-hour
// clock; 15..21 add a blank and AM or PM.
enum TimeStyle : int {
  TIME_HHMM_24 = 1,
  TIME_HHMM_12 = 2,
  TIME_HHMMSS_24 = 3,
  TIME_HHMMSS_12 = 4,
  TIME_HHMMSSCC_24 = 5,
  TIME_HHMMSSCC_12 = 6,
  TIME_HH_MM_24 = 7,
  TIME_HH_MM_12 = 8,
  TIME_HH_MM_SS_24 = 9,
  TIME_HH_MM_SS_12 = 10,
  TIME_HH_MM_SS_CC_24 = 11,
  TIME_HH_MM_SS_CC_12 = 12,
  TIME_HH_MM_SS_DOT_CC_24 = 13,
  TIME_HH_MM_SS_DOT_CC_12 = 14,
  TIME_HHMM_AMPM = 15,
  TIME_HHMMSS_AMPM = 16,
  TIME_HHMMSSCC_AMPM = 17,
  TIME_HH_MM_AMPM = 18,
  TIME_HH_MM_SS_AMPM = 19,
  TIME_HH_MM_SS_CC_AMPM = 20,
  TIME_HH_MM_SS_DOT_CC_AMPM = 21,
};
constexpr int TIME_STYLE_COUNT = 21;

// The configuration's `date_style` choices 0..11 and the DateStyle each
// stands for; choice 12 shows no date.
constexpr std::array<int, 12> CONFIG_DATE_STYLES = {31, 18, 7, 6, 3, 4, 34, 24, 10, 12, 38, 39};
constexpr int CONFIG_NO_DATE = 12;
// The configuration's `time_style` choices 0..3; choice 4 shows no time.
constexpr std::array<int, 4> CONFIG_TIME_STYLES = {19, 18, 9, 7};
constexpr int CONFIG_NO_TIME = 4;

// The DateStyle (TimeStyle) of a configuration choice, or 0 for "none" and
// for a choice outside the list.
int date_style_for_choice(int choice);
int time_style_for_choice(int choice);

// Days per month (February as in a common year) and days before each month.
// Constants: a leap year's February is worked out where it is needed.
constexpr std::array<int, 12> DAYS_IN_MONTH = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<int, 12> DAYS_BEFORE_MONTH = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Writes the date in `style` into `out`. 0; -1 for a style outside 1..39;
// -2 for an invalid date. `out` is left untouched on a refusal.
int format_date(std::string& out, int year, int month, int day, int style);
// As format_date for today's DOS date.
int format_today(std::string& out, int style);

// Writes the time in `style` into `out`. 0; -1 style outside 1..21; -2 hour
// outside 0..23; -3 minute outside 0..59; -4 second outside 0..59; -5
// hundredths outside 0..99. `out` is left untouched on a refusal.
int format_time(std::string& out, int hour, int minute, int second, int hundredths, int style);
// As format_time for the DOS time now.
int format_current_time(std::string& out, int style);

// The DOS date (function 2Ah) and time (function 2Ch).
void get_dos_date(int& year, int& month, int& day);
void get_dos_time(int& hour, int& minute, int& second, int& hundredths);

// 0 valid, -1 invalid (year 0..9999, month 1..12, day 1..days of the month).
int validate_date(int year, int month, int day);
// 1 leap, 0 not (Gregorian rule), -1 for a year outside 0..9999.
int is_leap_year(int year);
// 1..366, or -1 for an invalid date.
int day_of_year(int year, int month, int day);
// Days counted from 1900-01-01 = 1 (Gregorian, every year 1900..9999), or 0
// for an invalid date and for one before 1900, which the count does not
// reach.
int32_t date_serial(int year, int month, int day);
// 1 Monday .. 7 Sunday (Gregorian, years 1000..9999), or 0 for an invalid
// date.
int day_of_week(int year, int month, int day);
// The DOS date word: (year - 1980) << 9 | month << 5 | day. 0 for an invalid
// date and for a year outside 1980..2107, which the word cannot hold.
uint16_t pack_dos_date(int year, int month, int day);
// year = 1980 + bits 9-15, month = bits 5-8, day = bits 0-4.
void unpack_dos_date(uint16_t date, int& year, int& month, int& day);

}  // namespace kv
