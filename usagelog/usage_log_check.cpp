/*
 * Works out what kind of usage log a file is from its first bytes, and its record count from its
 * length. detect_version is the shared core: check_usage_log runs it on a log opened for use and
 * may go on to convert an older one, while probe_usage_log runs it on a read-only handle. When the
 * check refuses a log, usage_log_problem finds the reason, partly from the open_error the check
 * left in usage_log_state, so it has to be called before another check overwrites that value.
 */
#include "usagelog/usage_log_check.h"

#include <array>

#include "common/data_file.h"
#include "common/free_space.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "usagelog/event_record.h"
#include "usagelog/legacy_usage_record.h"
#include "usagelog/usage_log_conversion.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_log_versions.h"
#include "usagelog/usage_record.h"

namespace kv {

namespace {

constexpr int kSeekSet = 0;
constexpr size_t kEventLogPrefixLength = 8;
constexpr size_t kListNameWidth = 8;

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && same_text_ignoring_case(text.substr(0, prefix.size()), prefix);
}

// `marker` at `offset` of what was read; bytes not read match nothing.
bool marker_at(std::span<const uint8_t> bytes, size_t offset, std::string_view marker) {
  if (bytes.size() < offset + marker.size()) return false;
  for (size_t i = 0; i < marker.size(); ++i) {
    if (bytes[offset + i] != static_cast<uint8_t>(marker[i])) return false;
  }
  return true;
}

// The version of an older log by its text header record; 0 when it is none.
uint16_t legacy_version_of(std::span<const uint8_t> start) {
  if (marker_at(start, LEGACY_MARKER_OFFSET_50, LEGACY_MARKER_50)) return USAGE_LOG_VERSION_50;
  if (marker_at(start, LEGACY_MARKER_OFFSET_41, LEGACY_MARKER_4X)) return USAGE_LOG_VERSION_41;
  if (marker_at(start, LEGACY_MARKER_OFFSET_40, LEGACY_MARKER_4X)) return USAGE_LOG_VERSION_40;
  return 0;
}

// Reads from the start of the file whatever the position was, so it can be called twice on one
// handle. The result is a view into `buffer`, which must outlive it; a failed seek or read and an
// empty file all give an empty view.
std::span<const uint8_t> read_start(DataHandle handle, std::span<uint8_t> buffer) {
  if (crt::lseek(handle, 0, kSeekSet) != 0) return {};
  const int got = crt::read(handle, buffer.data(), static_cast<unsigned>(buffer.size()));
  return got > 0 ? std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got)) : std::span<const uint8_t>{};
}

// USAGE.LOG with 42 records becomes USAGE, three blanks, then 42 right-aligned in 14 columns. A
// name longer than 8 is not cut, so it pushes the count to the right.
std::string list_text(std::string_view log_name, uint32_t count) {
  std::string name(log_name.substr(0, log_name.find('.')));
  if (name.size() < kListNameWidth) name.resize(kListNameWidth, ' ');
  return name + crt::format("%14lu", static_cast<unsigned long>(count));
}

bool writable(std::string_view path) { return crt::access(path, crt::ACCESS_WRITE) == 0; }

// The data directory as a path that names the folder itself.
std::string data_directory_path() {
  const std::string& directory = usage_log_state().data_directory;
  return directory.empty() ? std::string(".") : directory;
}

// The version of the open log (0 when it is none) and its record count.
uint16_t detect_version(DataHandle handle, std::string_view base, uint32_t& count) {
  const long length = crt::filelength(handle);
  if (length < 0) return 0;
  std::array<uint8_t, LEGACY_PROBE_SIZE> buffer{};
  std::span<const uint8_t> start = read_start(handle, std::span<uint8_t>(buffer).first(DATA_FILE_HEADER_SIZE));
  if (is_current_usage_log_header(start)) {
    const long size = static_cast<long>(current_record_size(base));
    const long header = static_cast<long>(DATA_FILE_HEADER_SIZE);
    // A part record at the end is not counted: 150 bytes with 68-byte records give (150 - 6) / 68
    // = 2.
    count = length > header ? static_cast<uint32_t>((length - header) / size) : 0;
    return USAGE_LOG_VERSION_51;
  }
  start = read_start(handle, buffer);
  const uint16_t found = legacy_version_of(start);
  if (found != 0) {
    // The text header fills one record's place, so it is taken off the quotient: 10 whole pieces
    // count as 9 records, and a file with the header alone as 0.
    const long records = length / static_cast<long>(legacy_record_size(found));
    count = records > 1 ? static_cast<uint32_t>(records - 1) : 0;
  }
  return found;
}

}  // namespace

size_t current_record_size(std::string_view base_name) {
  // Whatever follows the first eight characters is ignored. detect_version divides by the size
  // chosen here, so the count depends on being given the right name.
  const bool event_log = starts_with_ignoring_case(base_name, EXCEPTION_LOG_NAME.substr(0, kEventLogPrefixLength)) ||
                         starts_with_ignoring_case(base_name, LOG_IN_OUT_LOG_NAME.substr(0, kEventLogPrefixLength));
  return event_log ? EVENT_RECORD_SIZE : USAGE_RECORD_SIZE;
}

int check_usage_log(uint32_t& record_count, std::string& log_name, bool offer_conversion, bool create,
                    bool show_messages, int message_row, bool format_count, uint16_t& version) {
  const std::string base = usage_log_base_name(log_name);
  DataHandle handle = CLOSED_HANDLE;
  uint32_t count = 0;
  uint16_t found = 0;
  usage_log_state().open_error = 0;
  usage_log_state().conversion = CONVERT_DONE;
  if (open_usage_log(handle, base, create) == USAGE_LOG_OPEN) {
    found = detect_version(handle, base, count);
  } else {
    // Kept for usage_log_problem, which looks for the disk-full code here.
    usage_log_state().open_error = crt::last_error();
  }
  // Closed before any conversion, which renames this very file and opens it under its backup name.
  close_handle(handle);
  // Not a usage log of any version: it belongs to someone else and is
  // left exactly as it is.
  if (found == 0) {
    record_count = 0;
    version = 0;
    return USAGE_LOG_UNUSABLE;
  }
  record_count = count;
  version = found;
  // `base` was taken before this overwrites the name, so the conversion path below is not
  // affected.
  if (format_count) log_name = list_text(log_name, count);

  if (!offer_conversion || found == USAGE_LOG_VERSION_51) return USAGE_LOG_USABLE;
  error_beep(1, 1);
  const int answer = show_usage_message(CONVERT_QUESTION, USAGE_BOX_YES_NO);
  if (answer == 'N' || answer == 'n') return USAGE_LOG_NOT_CONVERTED;
  // Enter counts as Yes. Any other answer that is not Y or N ends here, with the old log
  // untouched.
  if (answer != 'Y' && answer != 'y' && answer != '\r') {
    error_beep(1, 1);
    return USAGE_LOG_USABLE;
  }
  const std::string path = usage_log_path(base);
  // Both paths can be the same because the converter renames the old log to its backup name before
  // it creates the new one.
  const int converted = convert_usage_log(path, path, message_row, found, show_messages);
  usage_log_state().conversion = converted;
  if (converted == CONVERT_DONE) {
    version = USAGE_LOG_VERSION_51;
    return USAGE_LOG_USABLE;
  }
  if (show_messages && converted == CONVERT_NO_SPACE) show_usage_message(NO_SPACE_MESSAGE, USAGE_BOX_CONTINUE_CANCEL);
  return USAGE_LOG_NOT_CONVERTED;
}

bool usage_log_unwritable(std::string_view log_name) {
  const std::string path = usage_log_path(usage_log_base_name(log_name));
  const bool folder_writable = writable(data_directory_path());
  // A missing log has no contents to judge, so the folder alone decides.
  if (crt::access(path, crt::ACCESS_EXISTS) != 0) return !folder_writable;
  // An older log is converted beside itself: that needs the folder too.
  if (writable(path) && folder_writable) return false;
  const int handle = crt::open(path, crt::OPEN_RDONLY | crt::OPEN_BINARY);
  if (handle < 0) return false;
  std::array<uint8_t, LEGACY_PROBE_SIZE> buffer{};
  const std::span<const uint8_t> start = read_start(handle, buffer);
  crt::close(handle);
  return is_current_usage_log_header(start) || legacy_version_of(start) != 0;
}

int usage_log_problem(std::string_view log_name) {
  const std::string base = usage_log_base_name(log_name);
  const std::string path = usage_log_path(base);
  // The contents are judged before the right to write, so a read-only foreign file is reported as
  // not valid rather than as not writable.
  const int handle = crt::open(path, crt::OPEN_RDONLY | crt::OPEN_BINARY);
  if (handle >= 0) {
    std::array<uint8_t, LEGACY_PROBE_SIZE> buffer{};
    const std::span<const uint8_t> start = read_start(handle, buffer);
    crt::close(handle);
    const bool log = is_current_usage_log_header(start) || legacy_version_of(start) != 0;
    // A file shorter than its header only needed its header written.
    if (!log && start.size() >= DATA_FILE_HEADER_SIZE) return USAGE_LOG_PROBLEM_NOT_VALID;
  } else if (crt::access(path, crt::ACCESS_EXISTS) == 0) {
    return USAGE_LOG_PROBLEM_NOT_VALID;
  }
  if (usage_log_unwritable(base)) return USAGE_LOG_PROBLEM_NOT_WRITABLE;
  uint64_t free = 0;
  // A drive that cannot report its free space is not taken as full.
  const bool no_room = drive_free_bytes(path, free) && free < DATA_FILE_HEADER_SIZE;
  if (usage_log_state().open_error == dos::kDiskFull || no_room) return USAGE_LOG_PROBLEM_DISK_FULL;
  return USAGE_LOG_PROBLEM_NOT_WRITABLE;
}

int probe_usage_log(uint32_t& record_count, std::string& log_name, bool format_count, uint16_t& version) {
  const std::string base = usage_log_base_name(log_name);
  record_count = 0;
  version = 0;
  const std::string name = base.empty() ? std::string(DEFAULT_USAGE_LOG_NAME) : base;
  if (!is_plain_log_name(name)) return USAGE_LOG_UNUSABLE;
  // Denying nothing to others lets a program that is using the log go on reading and writing it
  // while the list is made.
  const int handle = crt::sopen(usage_log_path(name), crt::OPEN_RDONLY | crt::OPEN_BINARY, crt::SHARE_DENY_NONE);
  if (handle < 0) return USAGE_LOG_UNUSABLE;
  uint32_t count = 0;
  const uint16_t found = detect_version(static_cast<DataHandle>(handle), name, count);
  crt::close(handle);
  if (found == 0) return USAGE_LOG_UNUSABLE;
  record_count = count;
  version = found;
  if (format_count) log_name = list_text(log_name, count);
  return USAGE_LOG_USABLE;
}

}  // namespace kv
