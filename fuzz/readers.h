#pragma once
// The readers of the system's data files that the fuzz target feeds. Each
// takes the file the input became (and, for readers of bytes in memory,
// the input itself); a reader must survive any contents without a crash
// or a read past a buffer, and give only results its interface names.
//
// A new reader is one function in readers.cpp and one row of its table.

#include <cstdint>
#include <span>

namespace kvfuzz {

struct FuzzReader {
  const char* name;
  // The DOS path the input is written to before the reader runs.
  const char* file;
  // The signature of the file's header: the input is also given with a
  // correct header of it in front, so the records behind it are reached
  // (nullptr: the file has no header).
  const char* signature;
  void (*read)(std::span<const uint8_t> input);
};

std::span<const FuzzReader> fuzz_readers();

// Stops the run at once: a reader broke its interface.
[[noreturn]] void broken(const char* reader, const char* what);

}  // namespace kvfuzz
