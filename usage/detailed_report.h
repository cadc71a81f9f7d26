#pragma once
// The texts of a Detailed line that are not plain fields: a time of day
// and a duration.

#include <cstdint>
#include <string>

namespace kv {

// A blank and six characters: the minute of the day as hours, colon,
// minutes and "a" or "p" ("9:30a" with a blank before it, "10:45p"),
// "N/A" for minute 0 (a start at midnight, an unfinished record's end).
// Minute 1440 (a record that ends exactly at midnight) reads 12:00a.
std::string format_time_column(int32_t minute);

// " %3d:%02d" of the duration's hours and minutes, or "   N/A" when the
// record has no duration and no finish.
std::string format_duration_column(uint32_t minutes, int32_t finish_minute);

// The same appended to a line.
void append_time_column(std::string& line, int32_t minute);
void append_duration_column(std::string& line, uint32_t minutes, int32_t finish_minute);

}  // namespace kv
