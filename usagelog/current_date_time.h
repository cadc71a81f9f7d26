#pragma once
// Internal to the usage log: the DOS date and time of one moment.

#include "usagelog/day_numbers.h"

namespace kv {

struct DosDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  TimeOfDay time;
};

// Today's date and the time of day, read so that both belong to the same
// day even when midnight passes between the two DOS calls.
DosDateTime current_date_time();

}  // namespace kv
