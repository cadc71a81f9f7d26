#pragma once
// The statistics the system's own programs carry of themselves: each
// program file holds a small reserved block, beyond its first 1,024 bytes,
// into which a build step writes the file's length and first-block check
// value after linking. Writing there changes neither: the length stays and
// the first block is not touched. The shell compares its own program files
// with these values at a first start.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kv {

struct BuiltinStatistics {
  uint32_t file_length = 0;
  uint32_t first_block_check = 0;  // CRC of the first 1,024 bytes + 1, as file_statistics kind 2 gives it

  friend bool operator==(const BuiltinStatistics&, const BuiltinStatistics&) = default;
};

// The reserved block: a 16-byte mark, the length and the check value
// (little-endian 32-bit each), 8 spare bytes.
constexpr size_t OWN_BLOCK_SIZE = 32;
constexpr size_t OWN_BLOCK_MARK_SIZE = 16;
constexpr size_t OWN_BLOCK_LENGTH_OFFSET = 16;
constexpr size_t OWN_BLOCK_CHECK_OFFSET = 20;
// The block must lie beyond the first block, whose check value it holds.
constexpr size_t OWN_BLOCK_EARLIEST = 1024;

// No block, or more than one.
constexpr size_t NO_OWN_BLOCK = static_cast<size_t>(-1);

// The place of the one block of a program file's bytes; NO_OWN_BLOCK
// when the file holds none beyond its first block, or holds the mark twice.
size_t find_statistics_block(std::span<const uint8_t> file);

// Length and first-block check value of a file's bytes.
BuiltinStatistics statistics_of_bytes(std::span<const uint8_t> file);

// Writes the file's own statistics into its block. False, with nothing
// changed, when the file has no single block beyond its first block.
bool stamp_statistics(std::span<uint8_t> file);

// The statistics the running program carries in its own block (zero in a
// program that was not stamped).
BuiltinStatistics own_statistics();

// The statistics the program file at the DOS path carries in its block: 0,
// or 1 when the file cannot be read or holds no block.
int read_program_statistics(std::string_view path, BuiltinStatistics& statistics);

}  // namespace kv
