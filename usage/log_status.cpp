/*
 * Checks a usage log and shows its date, number of entries and size on the status row, with
 * message boxes for what went wrong on the way. The entry count comes from reading the log, while
 * date and size come from its directory entry. A log that cannot be used still gets a status, so
 * the row is rewritten whatever the outcome. Failed conversions are explained from the state that
 * the conversion left behind.
 */
#include "usage/log_status.h"

#include "common/data_file.h"
#include "platform/crt.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "usage/log_discovery.h"
#include "usage/log_selection.h"
#include "usage/screen_printers.h"
#include "usage/usage_settings.h"
#include "usagelog/usage_log_check.h"
#include "usagelog/usage_log_conversion.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_log_versions.h"

namespace kv {

namespace {

constexpr int FILE_ATTRIBUTES = 0x07;
constexpr size_t DATE_TEXT_LENGTH = 8;
constexpr int DATE_COLUMN = 23;
constexpr int ENTRIES_COLUMN = 51;
constexpr int SIZE_COLUMN = 66;

void show_log_file_message(std::string_view message, std::string_view log_name) {
  error_beep(1, 1);
  // The name is reduced to its base before the path is built, so the message shows the full path
  // for either form of name.
  const std::string path = usage_log_path(usage_log_base_name(log_name));
  message_box(std::string(message) + "\n" + path, MB_OK, 0, 0, 0, nullptr);
}

}  // namespace

// An invalid log gets a message without a path. Of the other problems just a full disk has its own
// text; the rest are reported as a failed write.
void report_log_problem(std::string_view log_name) {
  const int problem = usage_log_problem(log_name);
  if (problem == USAGE_LOG_PROBLEM_NOT_VALID) {
    error_beep(1, 1);
    message_box(INVALID_LOG_MESSAGE, MB_OK, 0, 0, 0, nullptr);
    return;
  }
  show_log_file_message(problem == USAGE_LOG_PROBLEM_DISK_FULL ? DISK_FULL_MESSAGE : WRITE_FAILED_MESSAGE, log_name);
}

void report_failed_conversion(std::string_view log_name) {
  const int conversion = usage_log_state().conversion;
  // Other outcomes stay silent, so callers can call this for any log left unconverted. It reads
  // shared state and so belongs directly after the check.
  if (conversion == CONVERT_OPEN_FAILED || conversion == CONVERT_FAILED) {
    show_log_file_message(WRITE_FAILED_MESSAGE, log_name);
  }
}

LogStatus log_status_of(std::string_view base_name, uint32_t entries) {
  LogStatus status;
  FindData found;
  // When no file is found, the status keeps its default values.
  if (find_first_file(usage_log_path(base_name), FILE_ATTRIBUTES, found) != 0) return status;
  int year = 0, month = 0, day = 0;
  unpack_dos_date(found.date, year, month, day);
  std::string date;
  // A date that cannot be formatted becomes empty text; one longer than 8 characters is cut to
  // fit.
  if (format_date(date, year, month, day, report_date_style(config().date_style)) != 0) date.clear();
  status.date = date.substr(0, DATE_TEXT_LENGTH);
  status.entries = static_cast<long>(entries);
  status.size = static_cast<long>(found.size);
  return status;
}

LogStatus unusable_log_status(std::string_view base_name) {
  std::string name(base_name);
  uint32_t count = 0;
  uint16_t version = 0;
  // The log is probed again, and if it turns out to be usable it gets an ordinary status with the
  // count just read.
  if (probe_usage_log(count, name, false, version) == USAGE_LOG_USABLE) return log_status_of(base_name, count);
  LogStatus status;
  FindData found;
  // A file at least as long as a header is shown as not valid, together with its size. A shorter
  // or missing one keeps the default status.
  if (find_first_file(usage_log_path(base_name), FILE_ATTRIBUTES, found) == 0 &&
      found.size >= DATA_FILE_HEADER_SIZE) {
    status.date = std::string(NOT_VALID_LOG_TEXT);
    status.size = static_cast<long>(found.size);
  }
  return status;
}

int show_log_status(std::string_view log_name, int check, uint16_t& version, ScrollList& logs) {
  std::string name(log_name);
  std::string base = usage_log_base_name(name);
  if (base.empty()) base = std::string(DEFAULT_USAGE_LOG_NAME);
  uint32_t count = 0;
  int result = 0;
  // With check set, the full check runs at once. Otherwise a probe comes first, and its result
  // stands unless the log is usable but older.
  if (check) {
    result = check_usage_log(count, base, true, true, true, LOG_MESSAGE_ROW, false, version);
  } else {
    // Looked at without a write; only an older log brings the question.
    result = probe_usage_log(count, base, false, version);
    if (result == USAGE_LOG_USABLE && version != USAGE_LOG_VERSION_51) {
      result = check_usage_log(count, base, true, false, true, LOG_MESSAGE_ROW, false, version);
    }
  }
  if (result == USAGE_LOG_NOT_CONVERTED) report_failed_conversion(base);
  // A log that was left unconverted is still added to the list, as only an unusable one is kept
  // out; the conversion can be offered again when it is tagged.
  if (check && result != USAGE_LOG_UNUSABLE) add_log_node(logs, base);
  // An unconverted log also shows its real date and count, since its records could be read.
  const LogStatus status = result != USAGE_LOG_UNUSABLE ? log_status_of(base, count) : unusable_log_status(base);
  const ColourScheme& c = config().colours;
  // As wide as "Not Valid", so that no letter of it stays behind a date.
  put_label_at(LOG_STATUS_ROW, DATE_COLUMN, crt::format("%-9s", status.date.c_str()), 0, c.selection_colour,
               c.background_colour);
  // Padding to 7 columns wipes the digits of a longer number shown before: 42 after 12345 is
  // written as "42" and five blanks.
  put_label_at(LOG_STATUS_ROW, ENTRIES_COLUMN, crt::format("%-7ld", status.entries), 0, c.selection_colour,
               c.background_colour);
  put_label_at(LOG_STATUS_ROW, SIZE_COLUMN, crt::format("%-7ld", status.size), 0, c.selection_colour,
               c.background_colour);
  return result;
}

}  // namespace kv
