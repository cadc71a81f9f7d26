#pragma once
// The check every user of a usage log makes first: which format version
// the log is in and how many records it holds, and, for an older log, the
// offer to convert it.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/data_file.h"

namespace kv {

// Results of check_usage_log.
constexpr int USAGE_LOG_USABLE = 0;         // the log can be used (an old one only when not offered to convert)
constexpr int USAGE_LOG_UNUSABLE = -1;      // it cannot be opened, or it is not a usage log
constexpr int USAGE_LOG_NOT_CONVERTED = -2; // it is older than 5.1 and was not converted

constexpr std::string_view CONVERT_QUESTION = "Usage Log File Must Be Version 5.1 \nDo You Wish To Convert?";
constexpr std::string_view NO_SPACE_MESSAGE = DISK_FULL_MESSAGE;

// The size of a record of a current log by its base name: 26 for the
// event logs (EXCPTION, LOGINOUT, in any case), 68 for every other.
size_t current_record_size(std::string_view base_name);

// Opens the log that `log_name` names (cut at its first blank and full
// stop; created when missing with `create`), finds its version (51, 50,
// 41, 40) and record count, and closes it. Nothing is written into a
// file that is not a usage log of any version: it gives
// USAGE_LOG_UNUSABLE with count and version 0, as does a log that cannot
// be opened. With `format_count` the caller's `log_name` becomes the list
// text: the name up to its full stop, padded to 8, and the count in 14
// columns. With `offer_conversion` an older log brings the question
// whether to convert it: Yes converts (the version becomes 51), No gives
// USAGE_LOG_NOT_CONVERTED, Esc leaves the log as it is with a beep
// (USAGE_LOG_USABLE, the old version reported). `show_messages` shows the
// conversion on `message_row` and its lack of disk space.
int check_usage_log(uint32_t& record_count, std::string& log_name, bool offer_conversion, bool create,
                    bool show_messages, int message_row, bool format_count, uint16_t& version);

// For a log that check_usage_log could not use: true when what stands in
// the way is writing, not the contents. The log is a usage log of some
// version in a read-only file or folder, or it is missing and the data
// directory refuses to have it created. A foreign file, or one that cannot
// be read at all, gives false.
bool usage_log_unwritable(std::string_view log_name);

// Why check_usage_log could not use the log `log_name` names, to be told
// in its own words: the file there is no usage log of any version (or
// cannot be read), the log cannot be written or created (a read-only
// file or folder, a missing data directory), or the disk is full. Call it
// after the check that failed.
constexpr int USAGE_LOG_PROBLEM_NOT_VALID = 1;
constexpr int USAGE_LOG_PROBLEM_NOT_WRITABLE = 2;
constexpr int USAGE_LOG_PROBLEM_DISK_FULL = 3;
int usage_log_problem(std::string_view log_name);

// The same finding for a list of the logs there are, without touching any
// file: the log is opened read-only, never created, completed, rewritten
// or converted, and anything that is not a usage log of some version
// (a file shorter than its header included) gives USAGE_LOG_UNUSABLE
// with count and version 0. `format_count` as above.
int probe_usage_log(uint32_t& record_count, std::string& log_name, bool format_count, uint16_t& version);

}  // namespace kv
