#pragma once
// The log-status panel of the Usage Configuration screen: the current
// log's creation date, number of entries and size on row 19.

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/scroll_list.h"

namespace kv {

constexpr int LOG_STATUS_ROW = 19;
constexpr std::string_view NEW_LOG_TEXT = "New File";
constexpr std::string_view NOT_VALID_LOG_TEXT = "Not Valid";

// What the panel shows of a log: the date text ("New File" for a log that
// is not there, "Not Valid" for a file there that is no usage log), the
// entries and the size in bytes.
struct LogStatus {
  std::string date = std::string(NEW_LOG_TEXT);
  long entries = 0;
  long size = 0;
};

// The panel for the log `log_name` (USAGE when empty). Without `check`
// nothing is created or written: an older log is only offered for
// conversion. With `check` a missing log is created with its header, an
// older one offered for conversion, and a log new to a filled list is
// added to it. The messages of the check stand on row 23. Returns the
// result of the check (check_usage_log), `version` the log's format.
int show_log_status(std::string_view log_name, int check, uint16_t& version, ScrollList& logs);

constexpr std::string_view INVALID_LOG_MESSAGE = "Current Log File Is Not Valid.";

// Tells why the log `log_name` names cannot be used: "Current Log File Is
// Not Valid." for a file that is no usage log, else the log's path under
// "Insufficient Disk Space." or "Unable To Write To The File!".
void report_log_problem(std::string_view log_name);

// After a check that left an older log unconverted: when the conversion
// was tried and could not write (a read-only folder or file, a failed
// read or write), "Unable To Write To The File!" and the log's path.
// Nothing after No, Esc or a full disk (which the check has told).
void report_failed_conversion(std::string_view log_name);

// The figures of a log the check accepted: its directory entry's date in
// the configured date style, cut to 8 characters, and its size.
LogStatus log_status_of(std::string_view base_name, uint32_t entries);

// The figures of a log the check could not use: a usage log that only
// cannot be written as it is found; a file that is no usage log "Not
// Valid" with its size; no file (or one shorter than a header, which is
// made anew) "New File".
LogStatus unusable_log_status(std::string_view base_name);

}  // namespace kv
