#pragma once
// The usage log files: their names in the data directory, opening (and
// creating) a log with its 5.1 header, and the transfer of the current
// usage record by number. The records of a log are plain; only its header
// is scrambled. There is no record count in the file: it follows from the
// length.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/config_defaults.h"
#include "common/data_file.h"

namespace kv {

// The base name of a usage log when none is configured is that of the
// default configuration, DEFAULT_USAGE_LOG_NAME.
constexpr std::string_view USAGE_LOG_EXTENSION = ".LOG";
// A log name is cut to this many characters before it is looked at.
constexpr size_t USAGE_LOG_NAME_LIMIT = 12;

// Results of open_usage_log.
constexpr int USAGE_LOG_OPEN = 0;
constexpr int USAGE_LOG_MISSING = -1;     // not there, and not to be created
constexpr int USAGE_LOG_NOT_OPENED = -2;  // opening or creating it failed

// The base name a log name stands for: at most 12 characters, cut at the
// first blank and at the first full stop ("USAGE.LOG" gives USAGE).
std::string usage_log_base_name(std::string_view log_name);
// The base name of the configured log: the configuration's
// `usage_log_name`, or USAGE when that is empty.
std::string configured_usage_log_name();
// The DOS path of a file of the data directory.
std::string data_file_path(std::string_view file_name);
// The DOS path of the log with this base name (USAGE when empty).
std::string usage_log_path(std::string_view base_name);
// True for a base name that stays inside the data directory: 1 to 8
// characters, no drive, folder, pattern, blank or extension of its own.
bool is_plain_log_name(std::string_view base_name);

// True when header bytes as read (6 of them at least) mark a log of the
// current format: bytes 3-5, unscrambled, read "51 " in any case.
bool is_current_usage_log_header(std::span<const uint8_t> bytes);
// True when the open log's header marks the current format. The file
// position is left anywhere.
bool usage_log_is_current(DataHandle handle);

// Gives a file shorter than its header (an empty or cut-off one, which
// holds no record to lose) its 5.1 header in place. True when the file now
// holds at least a header.
bool complete_short_header(DataHandle handle);

// The log a routine works on: the caller's open one, or, for a closed
// handle, the configured log opened (created when missing) for as long as
// this lives. Closes only what it opened.
class UsageLogInUse {
 public:
  explicit UsageLogInUse(DataHandle& handle);
  ~UsageLogInUse();
  UsageLogInUse(const UsageLogInUse&) = delete;
  UsageLogInUse& operator=(const UsageLogInUse&) = delete;

  bool open() const { return handle_ >= 0; }

 private:
  DataHandle& handle_;
  bool own_;
};

// Opens the log `base_name` followed by ".LOG" (USAGE when empty) in the
// data directory, closing what `handle` held first. Without `create` a
// missing log gives USAGE_LOG_MISSING; a failed open or create, or a base
// name that is not a plain file name, USAGE_LOG_NOT_OPENED. A log shorter
// than its header (an empty or cut-off file) is given its 5.1 header. A
// differing signature is not refused here: the version check decides.
int open_usage_log(DataHandle& handle, std::string_view base_name, bool create);

// Clears the current usage record, then reads record n (from 1) into it.
// With a closed handle the configured log is opened (created when
// missing) for this call only. Returns the bytes read: less than a record
// leaves the rest zero, a record beyond the end leaves it all zero.
int read_usage_record(DataHandle& handle, uint32_t record_number);

// Writes the current usage record as record n (n = count + 1 appends),
// with the same opening rule. Nothing is written into a log whose header
// is not of the current format (an old log left unconverted, or a file
// that is not a log). WRITE_DONE when the whole record was written, else
// WRITE_DISK_FULL or WRITE_FAILED.
int put_usage_record(DataHandle& handle, uint32_t record_number);
// The same with 1 when the whole record was written, else 0.
int write_usage_record(DataHandle& handle, uint32_t record_number);

// Writes a 5.1 header at the start of the log and closes the handle; with
// a closed handle the configured log is opened (created when missing)
// first. 1 when the header was written, else 0.
int write_usage_log_header(DataHandle& handle);

}  // namespace kv
