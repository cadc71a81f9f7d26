/*
 * Reads the DOS clock into one consistent value.
 */
#include "usagelog/current_date_time.h"

#include "toolkit/date_time.h"

namespace kv {

DosDateTime current_date_time() {
  DosDateTime now;
  get_dos_date(now.year, now.month, now.day);
  get_dos_time(now.time.hour, now.time.minute, now.time.second, now.time.hundredths);
  // If midnight fell between the calls, the date differs now, so the time is read anew to match
  // it.
  int year = 0, month = 0, day = 0;
  get_dos_date(year, month, day);
  if (year != now.year || month != now.month || day != now.day) {
    now.year = year;
    now.month = month;
    now.day = day;
    get_dos_time(now.time.hour, now.time.minute, now.time.second, now.time.hundredths);
  }
  return now;
}

}  // namespace kv
