#pragma once
// Internal to the usage log: appending one record to a log that other
// programs, on this machine or others sharing the data directory, may be
// appending to at the same moment.

#include <cstdint>
#include <span>

#include "common/data_file.h"

namespace kv {

// The byte every appender locks while it takes the end of a log and
// writes there: beyond any record, so readers and in-place writers never
// meet it.
constexpr uint32_t LOG_APPEND_LOCK_OFFSET = 0x7FFFFFFF;

// Appends `record` after the last whole record of the open log (a cut-off
// record at the end is dropped first), as one write, while holding the
// append lock; a drive that keeps no locks is written without. `number`
// gets the number (from 1) the record got, or 0 when it was not written
// whole; a part that went out is cut off again at once. WRITE_DONE,
// WRITE_DISK_FULL or WRITE_FAILED.
int append_log_record(DataHandle handle, std::span<const uint8_t> record, uint32_t& number);

// Cuts off record `number` (from 1) of `record_size` bytes, under the same
// lock, while it is still the last whole record of the open log and
// nothing follows it. True when it went.
bool cut_last_log_record(DataHandle handle, size_t record_size, uint32_t number);

}  // namespace kv
