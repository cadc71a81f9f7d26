#pragma once
// The conversion of a usage log written by V4.0, V4.1 or V5.0 into the
// current format. The old log is kept beside the new one as its backup
// (.V40, .V41 or .V50); the conversion is all or nothing: whatever stops
// it puts the old log back under its own name and leaves no new log.

#include <cstdint>
#include <string>
#include <string_view>

#include "usagelog/legacy_usage_record.h"
#include "usagelog/usage_record.h"

namespace kv {

// Results of convert_usage_log.
constexpr int CONVERT_DONE = 0;
constexpr int CONVERT_OPEN_FAILED = 1;  // the backup could not be made or opened, or the new log created
constexpr int CONVERT_NO_SPACE = -1;    // too little free space for the new log, or the disk filled up
constexpr int CONVERT_STOPPED = 2;      // cancelled with Esc
constexpr int CONVERT_FAILED = 3;       // a read or write failed, not for lack of space

// The backup name of an old log: its extension replaced by ".V40", ".V41"
// or ".V50" by the version.
std::string legacy_backup_path(std::string_view log_path, uint16_t version);

// The current record for one old record: texts copied, the start date and
// time packed (a two-digit year below 80 is 20yy), the elapsed time worked
// out from the start and finish.
UsageRecord convert_legacy_record(const LegacyUsageRecord& old);

// The elapsed seconds of an old record. 0 when the start or finish hour
// reads 0. With one date (V4.0, V4.1) a finish before the start ran past
// midnight. With two (V5.0) every whole day between them counts 86,400
// seconds; a finish before the start on the same date, or a finish date
// before the start date, is a clock set back and gives 0.
uint32_t legacy_elapsed_seconds(const LegacyUsageRecord& old);

// Converts the log at `old_path`, of `version` (40, 41 or 50), into a new
// log at `new_path` (the two are the same for every caller). The old log
// is first renamed to its backup name (a file of that name is deleted
// first). With `show` the progress stands on `message_row` and Esc
// cancels. Gives one of the CONVERT_* results.
int convert_usage_log(std::string_view old_path, std::string_view new_path, int message_row, uint16_t version,
                      bool show);

}  // namespace kv
