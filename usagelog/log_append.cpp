#include "usagelog/log_append.h"

#include "platform/crt.h"
#include "platform/dos.h"

namespace kv {

namespace {

// Each try already waits out SHARE's retries, so this bounds the wait for
// another appender to a few seconds; an appender holds the lock only for
// one length query and one write.
constexpr int kLockAttempts = 1000;
constexpr uint32_t kLockLength = 1;

// True when the lock is held. A drive without locks, or a holder that
// never lets go, gives false: the record is then appended unlocked, which
// can only collide with another appender's write in that instant, where
// not writing would lose it for certain.
bool take_append_lock(DataHandle handle) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const uint16_t error = dos::lock_region(handle, LOG_APPEND_LOCK_OFFSET, kLockLength);
    if (error == dos::kOk) return true;
    if (error != dos::kLockViolation) return false;
  }
  return false;
}

}  // namespace

int append_log_record(DataHandle handle, std::span<const uint8_t> record, uint32_t& number) {
  number = 0;
  if (handle < 0 || record.empty()) return WRITE_FAILED;
  const bool locked = take_append_lock(handle);
  int result = WRITE_FAILED;
  const long length = crt::filelength(handle);
  if (length >= 0) {
    const long header = static_cast<long>(DATA_FILE_HEADER_SIZE);
    const long whole = length > header ? (length - header) / static_cast<long>(record.size()) : 0;
    result = put_record(handle, record, DATA_FILE_HEADER_SIZE, static_cast<uint32_t>(whole), true);
    if (result == WRITE_DONE) number = static_cast<uint32_t>(whole) + 1;
  }
  if (locked) dos::unlock_region(handle, LOG_APPEND_LOCK_OFFSET, kLockLength);
  return result;
}

bool cut_last_log_record(DataHandle handle, size_t record_size, uint32_t number) {
  if (handle < 0 || record_size == 0 || number == 0) return false;
  const bool locked = take_append_lock(handle);
  const long header = static_cast<long>(DATA_FILE_HEADER_SIZE);
  const long size = static_cast<long>(record_size);
  const long end = header + static_cast<long>(number) * size;
  const bool cut = crt::filelength(handle) == end && crt::chsize(handle, end - size) == 0;
  if (locked) dos::unlock_region(handle, LOG_APPEND_LOCK_OFFSET, kLockLength);
  return cut;
}

}  // namespace kv
