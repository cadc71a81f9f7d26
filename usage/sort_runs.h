#pragma once
// The sorted runs of a report that does not fit its sort buffer: each
// bufferful sorted and written as TEMPSORT.nnn in the temporary
// directory, then merged two at a time into temp.srt.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "usage/sort_buffer.h"

namespace kv {

constexpr std::string_view SORT_FILE_NAME = "temp.srt";
constexpr std::string_view PREVIOUS_SORT_FILE_NAME = "temp.RPT";

// T + "TEMPSORT." + the number in three digits.
std::string run_file_name(const SortBuffer& buffer, size_t number);

// Sorts the buffer and writes it as run `number`, or to `path` for
// number 0; the buffer is empty afterwards. 0, or 3 when the file cannot
// be made or written whole.
int write_sort_run(SortBuffer& buffer, size_t number, const std::string& path);

// Merges runs 1 to `runs` into `path` (temp.srt) and appends the run-end
// marker; exactly one run becomes temp.srt as it is. 0; -1 after "Insufficient
// Disk Space For Merge."; -5 for Esc; 4 when a run cannot be opened; 9
// when the output cannot be made or written. The run files are gone
// afterwards in every case.
int merge_sort_runs(SortBuffer& buffer, const std::string& path, uint64_t matched, size_t runs);

// Deletes the run files TEMPSORT.000 up to the last one `runs` or the
// matched records can have made.
void delete_sort_runs(const SortBuffer& buffer, uint64_t matched, size_t runs);

// Appends the run-end marker and the final 1Ah byte to `path`. 0, or 9
// when it cannot be written.
int append_run_end_marker(const std::string& path);

// True when Esc has been pressed: a waiting key is read, and every key
// but Esc dropped.
bool check_cancel_key();

}  // namespace kv
