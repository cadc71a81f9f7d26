#pragma once
// The time of day as the usage reports and the shell's status line show
// it: the 21 layouts of format_time, with a 12-hour clock that reads 12
// at midnight and noon, no leading zero on the hour with am/pm, and am/pm
// in lower case.

#include <string>

namespace kv {

// Writes the time in `style` (a TimeStyle, 1-21) into `out`. 0; -1 style
// outside 1-21; -2 hour outside 0-23; -3 minute outside 0-59; -4 second
// outside 0-59; -5 hundredths outside 0-99, checked in that order. `out` is
// left as it was on a refusal.
int format_time_of_day(std::string& out, int hour, int minute, int second, int hundredths, int style);

}  // namespace kv
