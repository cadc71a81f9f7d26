#pragma once
// The event logs: log-on and log-off events in LOGINOUT.LOG, refused
// log-ons and passwords in EXCPTION.LOG, each an EventRecord appended
// after the file's header.

#include <cstdint>
#include <string_view>

#include "toolkit/lowlevel/user_record.h"
#include "usagelog/event_record.h"

namespace kv {

// Fills `out` for the signed-on user (None for an empty project ID or user
// name), the event code and the DOS date and time of now.
void build_event_record(EventRecord& out, const UserRecord& user, uint16_t event_code);

// Appends the record to the event log `file_name` of the data directory,
// creating the log with its header when missing. A log that cannot be
// opened, or whose header is not the system's, gets nothing; nothing is
// shown.
void append_event_record(const EventRecord& record, std::string_view file_name);

// Writes the log-off event to LOGINOUT.LOG when the configuration tracks
// usage, has a user or project log-on and logs log-on and log-off times;
// the user record's open usage record number becomes 0 in every case.
void write_log_off_event(UserRecord& user);

}  // namespace kv
