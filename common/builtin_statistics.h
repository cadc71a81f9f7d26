#pragma once
// The statistics the system's own programs carry: each program file holds
// a small reserved block, beyond its first 1,024 bytes, into which a build
// step writes the file's length and first-block check value after linking,
// and in the shell also those of KVSETUP and KVUSAGE as the same build made
// them. Writing there changes neither value of the file itself: the length
// stays and the first block is not touched. The shell compares its own
// program files with the values it carries at a first start, so a replaced
// KVSETUP or KVUSAGE cannot vouch for itself.

#include <array>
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

// The programs whose statistics a block has room for: the file's own,
// then KVSETUP's and KVUSAGE's (zero in every program but the shell, and in
// the shell when the build made no such program).
enum StampSlot : size_t { STAMP_OWN = 0, STAMP_SETUP = 1, STAMP_USAGE = 2 };
constexpr size_t STAMP_SLOTS = 3;

// The reserved block: a 16-byte mark, then for each slot the length and
// the check value (little-endian 32-bit each), 8 spare bytes.
constexpr size_t OWN_BLOCK_SIZE = 48;
constexpr size_t OWN_BLOCK_MARK_SIZE = 16;
constexpr size_t OWN_BLOCK_SLOT_SIZE = 8;
constexpr size_t OWN_BLOCK_LENGTH_OFFSET = 16;  // of the first slot
constexpr size_t OWN_BLOCK_CHECK_OFFSET = 20;
// The bytes a stamp writes: every slot, nothing of the mark.
constexpr size_t OWN_BLOCK_VALUES_SIZE = STAMP_SLOTS * OWN_BLOCK_SLOT_SIZE;
// The block must lie beyond the first block, whose check value it holds.
constexpr size_t OWN_BLOCK_EARLIEST = 1024;

// No block, or more than one.
constexpr size_t NO_OWN_BLOCK = static_cast<size_t>(-1);

// The mark a block begins with, as the running program holds it.
std::array<uint8_t, OWN_BLOCK_MARK_SIZE> statistics_block_mark();

// The place of the one block of a program file's bytes; NO_OWN_BLOCK
// when the file holds none beyond its first block, or holds the mark twice.
size_t find_statistics_block(std::span<const uint8_t> file);

// Length and first-block check value of a file's bytes.
BuiltinStatistics statistics_of_bytes(std::span<const uint8_t> file);

// The statistics of `slot` in the block at `block` of a file's bytes
// (`block` as find_statistics_block gives it).
BuiltinStatistics block_statistics(std::span<const uint8_t> file, size_t block, StampSlot slot);

// Writes the file's own statistics into its block. False, with nothing
// changed, when the file has no single block beyond its first block.
bool stamp_statistics(std::span<uint8_t> file);
// Writes `statistics` of another program into `slot` of the file's block;
// false, with nothing changed, as above.
bool stamp_statistics(std::span<uint8_t> file, StampSlot slot, const BuiltinStatistics& statistics);

// The statistics the running program carries in its own block (zero in a
// program that was not stamped).
BuiltinStatistics own_statistics();
// Those of `slot` that it carries.
BuiltinStatistics carried_statistics(StampSlot slot);

// The statistics the program file at the DOS path carries in its block: 0,
// or 1 when the file cannot be read or holds no block.
int read_program_statistics(std::string_view path, BuiltinStatistics& statistics);

}  // namespace kv
