/*
 * Sizes and allocates the memory a sort fills with records, and fixes the key order from the
 * report settings.
 */
#include "usage/sort_buffer.h"

#include <algorithm>
#include <new>

#include "common/program_paths.h"
#include "platform/crt.h"

namespace kv {

size_t sort_capacity(uint64_t selected, uint64_t heap_bytes) {
  const uint64_t fits = heap_bytes / SORT_RECORD_SIZE;
  // The minimum outranks both limits: 10 selected records with room for 1 still give 2.
  const uint64_t n = std::max<uint64_t>(std::min(selected, fits), MIN_SORT_CAPACITY);
  return static_cast<size_t>(std::min<uint64_t>(n, SIZE_MAX / SORT_RECORD_SIZE));
}

int prepare_sort_buffer(SortBuffer& buffer, const ReportSettings& s, uint64_t selected) {
  // The old memory goes first, so two buffers are never held together.
  release_sort_buffer(buffer);
  buffer.capacity = sort_capacity(selected, crt::largest_heap_block());
  buffer.storage.reset(new (std::nothrow) uint8_t[buffer.capacity * SORT_RECORD_SIZE]);
  if (!buffer.storage) {
    buffer.capacity = 0;
    return 2;
  }
  buffer.temp_directory = program_path(PATH_TEMP_DIRECTORY);
  buffer.order = report_key_order(s.report_type, s.display_mode, s.primary_key, s.secondary_key);
  // DOS date words order as the dates do.
  return s.range_finish < s.range_start ? 5 : 0;
}

// The capacity stays as it was; only the storage and the count are reset.
void release_sort_buffer(SortBuffer& buffer) {
  buffer.storage.reset();
  buffer.count = 0;
}

}  // namespace kv
