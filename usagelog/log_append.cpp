#include "usagelog/log_append.h"

#include <array>
#include <string>

#include "platform/crt.h"
#include "platform/dos.h"
#include "usagelog/usage_log_file.h"

namespace kv {

namespace {

// Each try already waits out SHARE's retries, so this bounds the wait for
// another writer to a few seconds; a writer holds the lock only for one
// length query and one write, a deletion for one copy of the log.
constexpr int kLockAttempts = 1000;
constexpr uint32_t kLockLength = 1;
// A log replaced again while the writer opened it anew is opened again,
// a few times at most.
constexpr int kReopenAttempts = 4;

// Cleared by retire_replaced_log; a log in use always has its header.
bool is_retired(DataHandle handle) { return !usage_log_is_current(handle); }

}  // namespace

bool lock_shared_log(DataHandle handle) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const uint16_t error = dos::lock_region(handle, LOG_APPEND_LOCK_OFFSET, kLockLength);
    if (error == dos::kOk) return true;
    if (error != dos::kLockViolation) return false;
  }
  return false;
}

void unlock_shared_log(DataHandle handle) { dos::unlock_region(handle, LOG_APPEND_LOCK_OFFSET, kLockLength); }

void reopen_if_replaced(DataHandle& handle, std::string_view path) {
  if (handle >= 0 && is_retired(handle)) open_data_file(handle, path, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, 0);
}

SharedLogLock::SharedLogLock(DataHandle& handle, std::string_view path) : handle_(handle) {
  for (int attempt = 0; attempt < kReopenAttempts && handle_ >= 0; ++attempt) {
    held_ = lock_shared_log(handle_);
    if (!is_retired(handle_)) return;
    if (held_) unlock_shared_log(handle_);
    held_ = false;
    open_data_file(handle_, path, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, 0);
  }
}

SharedLogLock::~SharedLogLock() {
  if (held_ && handle_ >= 0) unlock_shared_log(handle_);
}

void retire_replaced_log(DataHandle handle) {
  const std::array<uint8_t, DATA_FILE_HEADER_SIZE> cleared{};
  if (crt::lseek(handle, 0, 0) == 0) crt::write(handle, cleared.data(), cleared.size());
}

int append_log_record(DataHandle& handle, std::span<const uint8_t> record, std::string_view path,
                      uint32_t& number) {
  number = 0;
  if (handle < 0 || record.empty()) return WRITE_FAILED;
  SharedLogLock lock(handle, path);
  if (handle < 0 || is_retired(handle)) return WRITE_FAILED;
  const long length = crt::filelength(handle);
  if (length < 0) return WRITE_FAILED;
  const long header = static_cast<long>(DATA_FILE_HEADER_SIZE);
  const long whole = length > header ? (length - header) / static_cast<long>(record.size()) : 0;
  const int result = put_record(handle, record, DATA_FILE_HEADER_SIZE, static_cast<uint32_t>(whole), true);
  if (result == WRITE_DONE) number = static_cast<uint32_t>(whole) + 1;
  return result;
}

bool cut_last_log_record(DataHandle handle, size_t record_size, uint32_t number) {
  if (handle < 0 || record_size == 0 || number == 0) return false;
  const bool locked = lock_shared_log(handle);
  const long header = static_cast<long>(DATA_FILE_HEADER_SIZE);
  const long size = static_cast<long>(record_size);
  const long end = header + static_cast<long>(number) * size;
  const bool cut = crt::filelength(handle) == end && crt::chsize(handle, end - size) == 0;
  if (locked) unlock_shared_log(handle);
  return cut;
}

}  // namespace kv
