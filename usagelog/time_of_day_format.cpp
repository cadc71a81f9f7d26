/*
 * Builds a time of day as text from a style number. The small tests each read one trait off that
 * number, and format_time_of_day puts the parts together in turn: hour, minute, then seconds,
 * hundredths and am/pm where the style has them. The text grows in a local string and reaches
 * `out` only at the end.
 */
#include "usagelog/time_of_day_format.h"

#include <cstdio>

#include "toolkit/date_time.h"

namespace kv {

namespace {

std::string number(int value, bool leading_zero) {
  char text[8];
  std::snprintf(text, sizeof text, leading_zero ? "%02d" : "%d", value);
  return text;
}

// Below the am/pm layouts, odd styles run on 24 hours and even ones on 12.
bool is_twelve_hour(int style) { return style >= TIME_HHMM_AMPM || style % 2 == 0; }
bool has_separators(int style) { return (style >= 7 && style <= 14) || style >= 18; }
bool has_seconds(int style) {
  return !(style == 1 || style == 2 || style == 7 || style == 8 || style == 15 || style == 18);
}
bool has_hundredths(int style) {
  return style == 5 || style == 6 || (style >= 11 && style <= 14) || style == 17 || style == 20 || style == 21;
}

}  // namespace

int format_time_of_day(std::string& out, int hour, int minute, int second, int hundredths, int style) {
  if (style < 1 || style > TIME_STYLE_COUNT) return -1;
  if (hour < 0 || hour > 23) return -2;
  if (minute < 0 || minute > 59) return -3;
  if (second < 0 || second > 59) return -4;
  if (hundredths < 0 || hundredths > 99) return -5;

  const char* am_pm = hour < 12 ? "am" : "pm";
  // Hours 0 and 12 both give 12, and 13 gives (13 + 11) % 12 + 1 = 1. am_pm is taken first because
  // this overwrites the hour.
  if (is_twelve_hour(style)) hour = (hour + 11) % 12 + 1;
  const bool with_am_pm = style >= TIME_HHMM_AMPM;
  const bool separators = has_separators(style);

  std::string text = number(hour, !with_am_pm);
  if (separators) text += ':';
  text += number(minute, true);
  if (has_seconds(style)) {
    if (separators) text += ':';
    text += number(second, true);
  }
  if (has_hundredths(style)) {
    if (style == TIME_HH_MM_SS_CC_24 || style == TIME_HH_MM_SS_CC_12 || style == TIME_HH_MM_SS_CC_AMPM) {
      text += ':';
    } else if (style == TIME_HH_MM_SS_DOT_CC_24 || style == TIME_HH_MM_SS_DOT_CC_12 ||
               style == TIME_HH_MM_SS_DOT_CC_AMPM) {
      text += '.';
    }
    text += number(hundredths, true);
  }
  if (with_am_pm) {
    text += ' ';
    text += am_pm;
  }
  out = text;
  return 0;
}

}  // namespace kv
