#pragma once
// Internal to the usage log: appending one record to a log that other
// programs, on this machine or others sharing the data directory, may be
// appending to at the same moment, and the lock that every writer of a
// shared log takes: the appenders, the rewrite that ends a usage record,
// and the deletion of usage records, which puts a thinned copy in the
// log's place.

#include <cstdint>
#include <span>
#include <string_view>

#include "common/data_file.h"

namespace kv {

// The byte every writer locks while it takes the end of a log and writes
// there: beyond any record, so readers never meet it.
constexpr uint32_t LOG_APPEND_LOCK_OFFSET = 0x7FFFFFFF;

// Holds the lock of the log open in `handle` for as long as it lives.
// When the log was replaced (a deletion renamed its thinned copy over it)
// while this waited, the file the handle holds is no longer the log:
// `path` is opened again into `handle` and locked there. A drive that
// keeps no locks, or a holder that never lets go, leaves it unlocked (the
// writer goes on: not writing would lose the record for certain).
class SharedLogLock {
 public:
  SharedLogLock(DataHandle& handle, std::string_view path);
  ~SharedLogLock();
  SharedLogLock(const SharedLogLock&) = delete;
  SharedLogLock& operator=(const SharedLogLock&) = delete;

  bool held() const { return held_; }

 private:
  DataHandle& handle_;
  bool held_ = false;
};

// Takes the lock of an open log, trying for a few seconds. True when held.
bool lock_shared_log(DataHandle handle);
void unlock_shared_log(DataHandle handle);

// Marks the file a handle holds as a log that has been replaced: its
// header is cleared, so that every program still holding the old file
// learns, once it has the lock, to open the log again.
void retire_replaced_log(DataHandle handle);

// When the file `handle` holds is not a current log (a log replaced since
// it was opened), opens `path` again into `handle`.
void reopen_if_replaced(DataHandle& handle, std::string_view path);

// Appends `record` after the last whole record of the log (a cut-off
// record at the end is dropped first), as one write, while holding the
// lock; `path` is the log's, for a log replaced meanwhile. `number` gets
// the number (from 1) the record got, or 0 when it was not written whole;
// a part that went out is cut off again at once. WRITE_DONE,
// WRITE_DISK_FULL or WRITE_FAILED.
int append_log_record(DataHandle& handle, std::span<const uint8_t> record, std::string_view path,
                      uint32_t& number);

// Cuts off record `number` (from 1) of `record_size` bytes, under the same
// lock, while it is still the last whole record of the open log and
// nothing follows it. True when it went.
bool cut_last_log_record(DataHandle handle, size_t record_size, uint32_t number);

}  // namespace kv
