/*
 * Turns dates and times into text by style number, and does the calendar arithmetic behind it.
 * Most date routines first pass through validate_date and then full_year, so a two-digit year
 * means the same in each of them. Serial numbers and weekdays both come from one signed day count
 * based on 1900-01-01, and format_date relies on the weekday result as its date check. The
 * formatters build their text locally and assign it to the caller's string as the last step. No
 * state is kept between calls.
 */
#include "toolkit/date_time.h"

#include <cstdio>
#include <string_view>

#include "toolkit/lowlevel/interrupts.h"

namespace kv {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// The serial count and the weekdays reach from the year 1000 on.
constexpr int kFirstCountedYear = 1000;
constexpr int kFirstSerialYear = 1900;
constexpr int kLastYear = 9999;
constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

// 99 becomes 1999 while 100 stays 100, so the years 0 to 99 themselves cannot be expressed. A
// second call changes nothing, which lets callers pass a year that is already full.
int full_year(int year) { return year >= 0 && year < 100 ? 1900 + year : year; }

bool gregorian_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, since it indexes the table unchecked.
int days_in_month(int year, int month) {
  if (month == 2 && gregorian_leap(year)) return 29;
  return DAYS_IN_MONTH[static_cast<std::size_t>(month - 1)];
}

// Leap years from year 1 to `year` inclusive.
int32_t leap_years_through(int32_t year) { return year / 4 - year / 100 + year / 400; }

// Days from 1900-01-01 (0) to a valid date of a full year; negative before.
int32_t days_from_1900(int year, int month, int day) {
  const int32_t years = year - kFirstSerialYear;
  // Both counts stop at the year before, because day_of_year adds the current year's own leap day.
  // For 2000-01-01 this is 484 - 460 = 24, and the result is 36500 + 24 + 1 - 1 = 36524.
  const int32_t leap_days = leap_years_through(year - 1) - leap_years_through(kFirstSerialYear - 1);
  return years * 365 + leap_days + day_of_year(year, month, day) - 1;
}

// The years 100 to 999 are valid dates but fail here; 0 to 99 pass, as they stand for 1900 to
// 1999.
bool is_counted_date(int year, int month, int day) {
  return validate_date(year, month, day) == 0 && full_year(year) >= kFirstCountedYear;
}

std::string two_digits(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// These four tests depend on the numbering of TimeStyle, so a style added or renumbered there has
// to be worked into each of them.
bool is_twelve_hour(int style) { return style >= 15 || style % 2 == 0; }
bool has_separators(int style) { return (style >= 7 && style <= 14) || style >= 18; }
bool has_seconds(int style) {
  return !(style == 1 || style == 2 || style == 7 || style == 8 || style == 15 || style == 18);
}
bool has_hundredths(int style) {
  return style == 5 || style == 6 || (style >= 11 && style <= 14) || style == 17 || style == 20 ||
         style == 21;
}

}  // namespace

// The 0 for "no date" lies outside the styles format_date accepts, so passing it on gives -1 and
// no text.
int date_style_for_choice(int choice) {
  if (choice < 0 || choice >= static_cast<int>(CONFIG_DATE_STYLES.size())) return 0;
  return CONFIG_DATE_STYLES[static_cast<std::size_t>(choice)];
}

int time_style_for_choice(int choice) {
  if (choice < 0 || choice >= static_cast<int>(CONFIG_TIME_STYLES.size())) return 0;
  return CONFIG_TIME_STYLES[static_cast<std::size_t>(choice)];
}

int format_date(std::string& out, int year, int month, int day, int style) {
  if (style < 1 || style > DATE_STYLE_COUNT) return -1;
  // The weekday forms put a weekday in front of one of the first twelve.
  enum class Weekday { None, Full, Short } weekday_form = Weekday::None;
  // Style 31 becomes 7 with a short weekday, giving "Fri  Jan 5, 1990" for that day. Styles 37 to
  // 39 lie above both ranges and keep their number.
  if (style > DATE_SHORT_WEEKDAY_OFFSET && style <= DATE_SHORT_WEEKDAY_OFFSET + 12) {
    style -= DATE_SHORT_WEEKDAY_OFFSET;
    weekday_form = Weekday::Short;
  } else if (style > DATE_WEEKDAY_OFFSET && style <= DATE_WEEKDAY_OFFSET + 12) {
    style -= DATE_WEEKDAY_OFFSET;
    weekday_form = Weekday::Full;
  }
  // This is also the date check for every style, with or without a weekday. It has to come before
  // the month indexes the name table, and it refuses the years 100 to 999 too.
  const int weekday = day_of_week(year, month, day);
  if (weekday == 0) return -2;

  year = full_year(year);
  const std::string dd = two_digits(day);
  const std::string mm = two_digits(month);
  const std::string yy = two_digits(year);
  const std::string yyyy = std::to_string(year);
  const std::string d = std::to_string(day);  // no leading zero beside a month name
  const std::string name(kMonthNames[static_cast<std::size_t>(month - 1)]);
  const std::string mon = name.substr(0, 3);

  std::string text;
  switch (style) {
    case DATE_YYMMDD: text = yy + mm + dd; break;
    case DATE_YYYYMMDD: text = yyyy + mm + dd; break;
    case DATE_MM_DD_YY_SLASH: text = mm + "/" + dd + "/" + yy; break;
    case DATE_MM_DD_YY_DASH: text = mm + "-" + dd + "-" + yy; break;
    case DATE_MONTH_D_YY: text = name + " " + d + ", " + yy; break;
    case DATE_MONTH_D_YYYY: text = name + " " + d + ", " + yyyy; break;
    case DATE_MON_D_YYYY: text = mon + " " + d + ", " + yyyy; break;
    case DATE_MON_D_YY: text = mon + " " + d + ", " + yy; break;
    case DATE_D_MON_YY: text = d + " " + mon + " " + yy; break;
    case DATE_D_MON_YYYY: text = d + " " + mon + " " + yyyy; break;
    case DATE_D_MONTH_YY: text = d + " " + name + " " + yy; break;
    case DATE_D_MONTH_YYYY: text = d + " " + name + " " + yyyy; break;
    case DATE_DDMMYY: text = dd + mm + yy; break;
    case DATE_DD_MM_YY_SLASH: text = dd + "/" + mm + "/" + yy; break;
    case DATE_DD_MM_YY_DASH: text = dd + "-" + mm + "-" + yy; break;
    default: return -1;
  }
  if (weekday_form != Weekday::None) {
    std::string_view weekday_name = kWeekdayNames[static_cast<std::size_t>(weekday - 1)];
    if (weekday_form == Weekday::Short) weekday_name = weekday_name.substr(0, 3);
    text = std::string(weekday_name) + "  " + text;
  }
  out = std::move(text);
  return 0;
}

int format_today(std::string& out, int style) {
  int year = 0, month = 0, day = 0;
  get_dos_date(year, month, day);
  return format_date(out, year, month, day, style);
}

int format_time(std::string& out, int hour, int minute, int second, int hundredths, int style) {
  if (style < 1 || style > TIME_STYLE_COUNT) return -1;
  if (hour < 0 || hour > 23) return -2;
  if (minute < 0 || minute > 59) return -3;
  if (second < 0 || second > 59) return -4;
  if (hundredths < 0 || hundredths > 99) return -5;

  // Taken from the 24-hour value, before the next step reduces it: 13 must give PM and then become
  // 1.
  const std::string_view am_pm = hour < 12 ? "AM" : "PM";
  // A 12-hour clock runs 12, 1 .. 11: midnight is 12 AM, noon 12 PM.
  if (is_twelve_hour(style)) hour = hour % 12 == 0 ? 12 : hour % 12;

  const bool separators = has_separators(style);
  std::string text = two_digits(hour);
  if (separators) text += ':';
  text += two_digits(minute);
  if (has_seconds(style)) {
    if (separators) text += ':';
    text += two_digits(second);
  }
  if (has_hundredths(style)) {
    // The compact styles 5, 6 and 17 match neither test, so their hundredths follow the seconds
    // directly.
    if (style == TIME_HH_MM_SS_CC_24 || style == TIME_HH_MM_SS_CC_12 || style == TIME_HH_MM_SS_CC_AMPM) {
      text += ':';
    } else if (style == TIME_HH_MM_SS_DOT_CC_24 || style == TIME_HH_MM_SS_DOT_CC_12 ||
               style == TIME_HH_MM_SS_DOT_CC_AMPM) {
      text += '.';
    }
    text += two_digits(hundredths);
  }
  if (style >= TIME_HHMM_AMPM) {
    text += ' ';
    text += am_pm;
  }
  out = std::move(text);
  return 0;
}

int format_current_time(std::string& out, int style) {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  get_dos_time(hour, minute, second, hundredths);
  return format_time(out, hour, minute, second, hundredths, style);
}

void get_dos_date(int& year, int& month, int& day) {
  RegisterBlock regs;
  regs.ah = 0x2A;
  call_interrupt(0x21, regs, regs);
  // DOS returns the year as a full number in CX, so 1990 arrives as 07h in CH and C6h in CL.
  year = regs.ch << 8 | regs.cl;
  month = regs.dh;
  day = regs.dl;
}

void get_dos_time(int& hour, int& minute, int& second, int& hundredths) {
  RegisterBlock regs;
  regs.ah = 0x2C;
  call_interrupt(0x21, regs, regs);
  hour = regs.ch;
  minute = regs.cl;
  second = regs.dh;
  hundredths = regs.dl;
}

int validate_date(int year, int month, int day) {
  if (year < 0 || year > kLastYear) return -1;
  if (month < 1 || month > 12) return -1;
  // The month test above must come first, because days_in_month indexes by month. Year 0 is judged
  // as 1900, which has no 29 February.
  if (day < 1 || day > days_in_month(full_year(year), month)) return -1;
  return 0;
}

int is_leap_year(int year) {
  if (year < 0 || year > kLastYear) return -1;
  return gregorian_leap(full_year(year)) ? 1 : 0;
}

int day_of_year(int year, int month, int day) {
  if (validate_date(year, month, day) != 0) return -1;
  year = full_year(year);
  // 29 February is day 31 + 29 = 60 without any correction; from 1 March on the extra day counts,
  // making that date 59 + 1 + 1 = 61.
  const int leap_day = month > 2 && gregorian_leap(year) ? 1 : 0;
  return DAYS_BEFORE_MONTH[static_cast<std::size_t>(month - 1)] + day + leap_day;
}

int32_t date_serial(int year, int month, int day) {
  if (!is_counted_date(year, month, day) || full_year(year) < kFirstSerialYear) return 0;
  // Adding 1 keeps 0 free to mean a refused date.
  return days_from_1900(full_year(year), month, day) + 1;
}

int day_of_week(int year, int month, int day) {
  if (!is_counted_date(year, month, day)) return 0;
  // 1900-01-01 was a Monday.
  const int32_t days = days_from_1900(full_year(year), month, day);
  // The remainder of a negative count is negative in C++, so it is shifted into 0 to 6 first.
  // 1899-12-31 is day -1, which gives 6 and then 7, a Sunday.
  return static_cast<int>(((days % 7) + 7) % 7) + 1;
}

uint16_t pack_dos_date(int year, int month, int day) {
  if (validate_date(year, month, day) != 0) return 0;
  year = full_year(year);
  // Seven bits hold the year offset, 0 to 127. A two-digit year below 80 means 1900 to 1979 and is
  // refused here.
  if (year < kFirstDosYear || year > kLastDosYear) return 0;
  // 1990-01-05 packs as 10 << 9 | 1 << 5 | 5 = 5157.
  return static_cast<uint16_t>((year - kFirstDosYear) << 9 | month << 5 | day);
}

void unpack_dos_date(uint16_t date, int& year, int& month, int& day) {
  // Nothing is checked here: the word 0 comes back as 1980 with month 0 and day 0, which
  // validate_date refuses.
  year = kFirstDosYear + (date >> 9);
  month = (date >> 5) & 0x0F;
  day = date & 0x1F;
}

}  // namespace kv
