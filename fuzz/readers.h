#pragma once
// The readers of the system that the fuzz targets feed, one target each.
// A reader of a file takes the file the input became (and, for readers of
// bytes in memory, the input itself); a reader of text or bytes in memory
// takes the input alone, no file is written for it. A reader must survive
// any input without a crash or a read past a buffer, and give only results
// its interface names.
//
// A new reader is one function and one row of the table in readers.cpp;
// the build makes fuzz_<name> of every row.

#include <cstdint>
#include <span>

namespace kvfuzz {

struct FuzzReader {
  const char* name;
  // The DOS path the input is written to before the reader runs (nullptr:
  // the reader is fed in memory).
  const char* file;
  // The signature of the file's header: the input is also given with a
  // correct header of it in front, so the records behind it are reached
  // (nullptr: the file has no header).
  const char* signature;
  void (*read)(std::span<const uint8_t> input);
};

std::span<const FuzzReader> fuzz_readers();
// The reader of that name; nullptr for none.
const FuzzReader* find_reader(const char* name);

// Stops the run at once: a reader broke its interface.
[[noreturn]] void broken(const char* reader, const char* what);
inline void expect(bool condition, const char* reader, const char* what) {
  if (!condition) broken(reader, what);
}

// The readers fed in memory (memory_readers.cpp).
void read_level_records(std::span<const uint8_t> input);
void read_lzhuf_stream(std::span<const uint8_t> input);
void read_batch_file(std::span<const uint8_t> input);
void read_session_file(std::span<const uint8_t> input);
void read_launch_arguments(std::span<const uint8_t> input);
void read_drive_list(std::span<const uint8_t> input);
void read_stamp_block(std::span<const uint8_t> input);
void read_drive_setting(std::span<const uint8_t> input);
void read_scramble_keys(std::span<const uint8_t> input);
void read_terminal_keys(std::span<const uint8_t> input);

}  // namespace kvfuzz
