#pragma once
// The sort buffer of one report or deletion: as many sort records as both
// the selected records and the heap allow, and the order their keys give.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/lowlevel/report_settings.h"
#include "usage/sort_record.h"

namespace kv {

struct SortBuffer {
  size_t capacity = 0;
  std::unique_ptr<uint8_t[]> storage;
  size_t count = 0;  // records in the buffer now
  KeyOrder order;
  // The temporary directory with its backslash, where the run files and
  // temp.srt are.
  std::string temp_directory;

  uint8_t* slot(size_t index) { return storage.get() + index * SORT_RECORD_SIZE; }
  uint8_t* next_slot() { return slot(count); }
  bool full() const { return count >= capacity; }
};

// The fewest records the buffer holds: a merge splits it in two halves,
// and neither may be empty.
constexpr size_t MIN_SORT_CAPACITY = 2;
// Run files are numbered in three digits.
constexpr size_t MAX_SORT_RUNS = 999;

// The smaller of `selected` and the records `heap_bytes` hold, at least
// MIN_SORT_CAPACITY.
size_t sort_capacity(uint64_t selected, uint64_t heap_bytes);

// Sets the buffer up for `selected` records: the capacity from the heap
// the run-time offers, the key order of the report. 0; 2 when the memory
// cannot be had (or the records would need more run files than there are
// names for); 5 when the finish date comes before the start date.
int prepare_sort_buffer(SortBuffer& buffer, const ReportSettings& settings, uint64_t selected);

// Gives the memory back.
void release_sort_buffer(SortBuffer& buffer);

}  // namespace kv
