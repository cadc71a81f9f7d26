#pragma once
// Beginning a usage record when the shell hands the machine to an
// activity, and ending it with the elapsed time when the shell starts
// again; and the normalising of the signed-on user's names that both rely
// on. The routines work on the program's user and configuration records.

#include <cstdint>
#include <string_view>

#include "common/data_file.h"

namespace kv {

constexpr std::string_view NO_NAME = "None";
// The user name or project ID of a refused log-on.
constexpr std::string_view DENIED_NAME = "DENIED";
// Activities of records that are never ended.
constexpr std::string_view LOG_OFF_ACTIVITY = "Log Off Kelvara";
constexpr std::string_view LOG_ON_ACTIVITY = "Log On Kelvara";

// Results of end_usage_record.
constexpr int USAGE_RECORD_ENDED = 0;
constexpr int USAGE_RECORD_UNCHANGED = 1;
// The record was the user's, but its completion could not be written.
constexpr int USAGE_RECORD_NOT_WRITTEN = 2;
constexpr int USAGE_RECORD_NO_SPACE = 3;  // for lack of disk space

// Appends a record of an activity that starts now to the usage log (the
// caller's open one, or the configured one for a closed handle), names the
// activity in the user record, and gives its number, or 0 when nothing
// was written: a log of an older format or not a log at all is never
// written into, and a record that went out only in part is cut off again
// at once. A refused project log-on (project ID DENIED) is recorded as
// None and the user record's project ID becomes None; without user log-on
// the user name is None in both. The user record is settled so also when
// nothing is written. WRITE_DONE, else WRITE_DISK_FULL or WRITE_FAILED
// (also for a log that cannot be opened or is not of the current format).
int begin_usage_record(DataHandle& handle, std::string_view command, std::string_view activity,
                       uint32_t& record_number);

// Completes record n with the seconds from its start until now, when it
// is the signed-on user's own (same project and user as the log-on
// settings give, and not a log-on or log-off record), not ended yet and
// of the activity the user record names (when it names one). When a
// deletion of usage records has moved the record, n no longer names it:
// the nearest such record below n is taken. Across midnight the time runs
// on; a clock set back before the start gives 0. The log's lock is held
// meanwhile. USAGE_RECORD_ENDED, or USAGE_RECORD_UNCHANGED when there is
// no such record or the log is not of the current format;
// USAGE_RECORD_NOT_WRITTEN or USAGE_RECORD_NO_SPACE when the completed
// record could not be written.
int end_usage_record(DataHandle& handle, uint32_t record_number);

// Takes back record n, begun a moment ago for an activity that will not
// run after all: it is cut off the log while it is still its last record.
// One that another program has appended behind stays, as begun. True when
// it went.
bool withdraw_usage_record(DataHandle& handle, uint32_t record_number);

// The user name becomes its first 10 characters without trailing blanks;
// the project ID None when it reads None in any case, else likewise.
void trim_user_names();

// True when a name field reads DENIED, in any case (trailing blanks
// aside).
bool is_denied_name(std::string_view field_text);

}  // namespace kv
