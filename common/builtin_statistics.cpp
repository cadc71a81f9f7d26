#include "common/builtin_statistics.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/crc16.h"
#include "common/file_statistics.h"
#include "platform/dos.h"

// The reserved block of this program. It has C linkage so the link of a
// program can ask for it by name and the build step can be sure it is
// there; it is volatile so that what the build step writes is read from
// the file as loaded, not folded into the code as the zeros it starts as.
extern "C" {
__attribute__((used)) volatile const uint8_t kv_own_statistics[kv::OWN_BLOCK_SIZE] = {
    0xB7, 'K', 'V', 'O', 'W', 'N', 0x1A, 'S', 'T', 'A', 'T', 'S', 0xE3, 0x5C, 0x09, 0xA1};
}

namespace kv {

namespace {

uint32_t get32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

void put32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

size_t slot_offset(StampSlot slot) { return OWN_BLOCK_LENGTH_OFFSET + slot * OWN_BLOCK_SLOT_SIZE; }

std::array<uint8_t, OWN_BLOCK_SIZE> running_block() {
  std::array<uint8_t, OWN_BLOCK_SIZE> block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = kv_own_statistics[i];
  return block;
}

}  // namespace

// The mark is read from the block at run time rather than written out a
// second time, so the block is the only place of a program file that holds
// it.
std::array<uint8_t, OWN_BLOCK_MARK_SIZE> statistics_block_mark() {
  std::array<uint8_t, OWN_BLOCK_MARK_SIZE> mark{};
  for (size_t i = 0; i < mark.size(); ++i) mark[i] = kv_own_statistics[i];
  return mark;
}

size_t find_statistics_block(std::span<const uint8_t> file) {
  const std::array<uint8_t, OWN_BLOCK_MARK_SIZE> mark = statistics_block_mark();
  size_t found = NO_OWN_BLOCK;
  auto from = file.begin();
  for (;;) {
    const auto at = std::search(from, file.end(), mark.begin(), mark.end());
    if (at == file.end()) break;
    const size_t offset = static_cast<size_t>(at - file.begin());
    if (found != NO_OWN_BLOCK || offset < OWN_BLOCK_EARLIEST) return NO_OWN_BLOCK;
    found = offset;
    from = at + 1;
  }
  if (found != NO_OWN_BLOCK && file.size() - found < OWN_BLOCK_SIZE) return NO_OWN_BLOCK;
  return found;
}

BuiltinStatistics statistics_of_bytes(std::span<const uint8_t> file) {
  const size_t first = std::min<size_t>(file.size(), STATISTICS_FIRST_BLOCK_SIZE);
  return {static_cast<uint32_t>(file.size()), static_cast<uint32_t>(crc16(file.first(first))) + 1u};
}

BuiltinStatistics block_statistics(std::span<const uint8_t> file, size_t block, StampSlot slot) {
  if (slot >= STAMP_SLOTS || block > file.size() || file.size() - block < OWN_BLOCK_SIZE) return {};
  const size_t at = block + slot_offset(slot);
  return {get32(file, at), get32(file, at + 4)};
}

bool stamp_statistics(std::span<uint8_t> file) { return stamp_statistics(file, STAMP_OWN, statistics_of_bytes(file)); }

bool stamp_statistics(std::span<uint8_t> file, StampSlot slot, const BuiltinStatistics& statistics) {
  const size_t block = find_statistics_block(file);
  if (block == NO_OWN_BLOCK || slot >= STAMP_SLOTS) return false;
  put32(file, block + slot_offset(slot), statistics.file_length);
  put32(file, block + slot_offset(slot) + 4, statistics.first_block_check);
  return true;
}

BuiltinStatistics own_statistics() { return carried_statistics(STAMP_OWN); }

BuiltinStatistics carried_statistics(StampSlot slot) { return block_statistics(running_block(), 0, slot); }

int read_program_statistics(std::string_view path, BuiltinStatistics& statistics) {
  dos::Handle handle = -1;
  if (dos::open_file(path, dos::kOpenRead, handle) != dos::kOk) return 1;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> chunk(64 * 1024);
  bool failed = false;
  for (;;) {
    uint32_t done = 0;
    if (dos::read_file(handle, chunk.data(), static_cast<uint32_t>(chunk.size()), done) != dos::kOk ||
        done > chunk.size()) {
      failed = true;
      break;
    }
    if (done == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + done);
  }
  dos::close_file(handle);
  if (failed) return 1;
  const size_t block = find_statistics_block(bytes);
  if (block == NO_OWN_BLOCK) return 1;
  statistics = block_statistics(bytes, block, STAMP_OWN);
  return 0;
}

}  // namespace kv
