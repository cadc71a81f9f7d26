/*
 * Names, opens, reads and writes the log files of the data directory. Callers cut a name with
 * usage_log_base_name; open_usage_log then tests it, builds its path and makes sure the file has a
 * header. The record routines work through UsageLogInUse on the caller's handle, or on the
 * configured log when that handle is closed. The record itself travels in current_record of
 * usage_log_state, so a caller fills that before a write and looks there after a read.
 */
#include "usagelog/usage_log_file.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/scrambler.h"
#include "platform/crt.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/string_routines.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_record.h"

namespace kv {

namespace {

constexpr int kSeekSet = 0;
constexpr size_t kBaseNameLimit = 8;
constexpr std::string_view kVersionMark = "51 ";
constexpr size_t kVersionMarkOffset = 3;

// Seeks first, since the position may be anywhere by now; a short write counts as a failure.
bool write_header_at_start(DataHandle handle) {
  const auto header = make_data_file_header(DATA_FILE_SIGNATURE);
  if (crt::lseek(handle, 0, kSeekSet) != 0) return false;
  return crt::write(handle, header.data(), header.size()) == static_cast<int>(header.size());
}

}  // namespace

std::string usage_log_base_name(std::string_view log_name) {
  // The limit is applied before the other cuts, so text past the twelfth character has no effect.
  // A name that starts with a blank or a full stop comes out empty, which the path and open
  // routines take as the default log.
  std::string base(log_name.substr(0, USAGE_LOG_NAME_LIMIT));
  base = base.substr(0, base.find('\0'));
  base = base.substr(0, base.find(' '));
  return base.substr(0, base.find('.'));
}

std::string configured_usage_log_name() {
  std::string base = usage_log_base_name(text_of(config().usage_log_name));
  return base.empty() ? std::string(DEFAULT_USAGE_LOG_NAME) : base;
}

std::string data_file_path(std::string_view file_name) {
  const std::string& directory = usage_log_state().data_directory;
  if (directory.empty()) return std::string(file_name);
  std::string path = directory;
  if (path.back() != '\\') path += '\\';
  return path + std::string(file_name);
}

bool is_plain_log_name(std::string_view name) {
  if (name.empty() || name.size() > kBaseNameLimit) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Compared as unsigned so that characters above 127 are not taken for control characters where
    // char is signed.
    if (u <= ' ' || c == '\\' || c == '/' || c == ':' || c == '.' || c == '*' || c == '?') return false;
  }
  return true;
}

std::string usage_log_path(std::string_view base_name) {
  const std::string_view base = base_name.empty() ? DEFAULT_USAGE_LOG_NAME : base_name;
  return data_file_path(std::string(base) + std::string(USAGE_LOG_EXTENSION));
}

bool is_current_usage_log_header(std::span<const uint8_t> bytes) {
  if (bytes.size() < DATA_FILE_HEADER_SIZE) return false;
  std::array<uint8_t, DATA_FILE_HEADER_SIZE> header{};
  std::copy_n(bytes.begin(), header.size(), header.begin());
  // Done on a copy, because the scrambling works in place and the caller's bytes are const. The
  // first byte is left out of it.
  scramble_buffer(std::span<uint8_t>(header).subspan(1, DATA_FILE_SIGNATURE_LENGTH), SCRAMBLE_KEY_HEADER);
  const std::string_view mark(reinterpret_cast<const char*>(header.data()) + kVersionMarkOffset, kVersionMark.size());
  return same_text_ignoring_case(mark, kVersionMark);
}

bool usage_log_is_current(DataHandle handle) {
  std::array<uint8_t, DATA_FILE_HEADER_SIZE> header{};
  if (handle < 0 || crt::lseek(handle, 0, kSeekSet) != 0) return false;
  const int got = crt::read(handle, header.data(), header.size());
  return got > 0 && is_current_usage_log_header(std::span<const uint8_t>(header.data(), static_cast<size_t>(got)));
}

bool complete_short_header(DataHandle handle) {
  const long length = crt::filelength(handle);
  if (length < 0) return false;
  return length >= static_cast<long>(DATA_FILE_HEADER_SIZE) || write_header_at_start(handle);
}

UsageLogInUse::UsageLogInUse(DataHandle& handle) : handle_(handle), own_(handle < 0) {
  // The result is not looked at here: the routines ask open() before they use the handle.
  if (own_) open_usage_log(handle_, configured_usage_log_name(), true);
}

UsageLogInUse::~UsageLogInUse() {
  if (own_) close_handle(handle_);
}

int open_usage_log(DataHandle& handle, std::string_view base_name, bool create) {
  close_handle(handle);
  const std::string base(base_name.empty() ? DEFAULT_USAGE_LOG_NAME : base_name);
  if (!is_plain_log_name(base)) return USAGE_LOG_NOT_OPENED;
  const std::string path = usage_log_path(base);
  // This test comes first because the open below creates a missing file whatever `create` says.
  if (!create && crt::access(path, crt::ACCESS_EXISTS) != 0) return USAGE_LOG_MISSING;
  if (open_data_file(handle, path, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, DATA_FILE_CREATE) == DATA_FILE_NOT_OPEN) {
    return USAGE_LOG_NOT_OPENED;
  }
  // A file shorter than its header is given its header in place rather
  // than deleted and made again, so that a program that created the log a
  // moment ago and is still writing its header loses nothing: both write
  // the same six bytes.
  if (!complete_short_header(handle)) {
    close_handle(handle);
    return USAGE_LOG_NOT_OPENED;
  }
  return USAGE_LOG_OPEN;
}

int read_usage_record(DataHandle& handle, uint32_t record_number) {
  UsageRecord& current = usage_log_state().current_record;
  current = UsageRecord{};
  UsageLogInUse log(handle);
  // The current record was cleared above, so a refusal here leaves no earlier record behind to be
  // mistaken for this one. The upper limit keeps the cast to int32_t below from changing the
  // number.
  if (!log.open() || record_number == 0 || record_number > INT32_MAX) return 0;
  std::array<uint8_t, USAGE_RECORD_SIZE> bytes{};
  const int got = read_record(handle, bytes, DATA_FILE_HEADER_SIZE, static_cast<int32_t>(record_number), -1);
  current = decode<UsageRecord>(bytes);
  return got;
}

int put_usage_record(DataHandle& handle, uint32_t record_number) {
  UsageLogInUse log(handle);
  if (!log.open() || record_number == 0 || !usage_log_is_current(handle)) return WRITE_FAILED;
  // A record past the end would leave a gap of made-up zero records.
  const long length = crt::filelength(handle);
  const long header = static_cast<long>(DATA_FILE_HEADER_SIZE);
  // A file of 142 bytes holds (142 - 6) / 68 = 2 records, so record 3 may be added and record 4 is
  // refused.
  const long count = length > header ? (length - header) / static_cast<long>(USAGE_RECORD_SIZE) : 0;
  if (length < 0 || static_cast<long>(record_number) > count + 1) return WRITE_FAILED;
  std::array<uint8_t, USAGE_RECORD_SIZE> bytes{};
  encode(usage_log_state().current_record, bytes);
  // The next record is appended, so that a part of it that went out is cut
  // off again.
  const bool next = static_cast<long>(record_number) == count + 1;
  // Callers count records from 1 and put_record is given them from 0, so record 1 goes as 0.
  return put_record(handle, bytes, DATA_FILE_HEADER_SIZE, record_number - 1, next);
}

int write_usage_record(DataHandle& handle, uint32_t record_number) {
  return put_usage_record(handle, record_number) == WRITE_DONE ? 1 : 0;
}

int write_usage_log_header(DataHandle& handle) {
  int result = 0;
  {
    // The inner block ends this guard, and closes a log it opened itself, before the close below
    // deals with a handle the caller had open.
    UsageLogInUse log(handle);
    if (log.open()) result = write_header_at_start(handle) ? 1 : 0;
  }
  close_handle(handle);
  return result;
}

}  // namespace kv
