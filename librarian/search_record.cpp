/*
 * Works on the 95-byte search record in memory: it converts between the struct and its bytes,
 * upper-cases them, and adds or subtracts a fixed table value per position. Encoding and decoding
 * deal in plain bytes and never scramble. The scramble is a separate step done in place on the
 * encoded bytes, so it follows encoding before a write and precedes decoding after a read.
 */
#include "librarian/search_record.h"

#include <algorithm>

#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

// The scramble table: one value per record position. The stored database
// depends on these values: they never change.
constexpr std::array<uint8_t, SEARCH_RECORD_SIZE> SCRAMBLE_TABLE = {
    0x1D, 0x22, 0x2E, 0x3A, 0x22, 0x77, 0x6B, 0x36, 0x37, 0x25, 0x65, 0x2A,
    0x22, 0x31, 0x34, 0x08, 0x69, 0x3E, 0x12, 0x19, 0x6C, 0x51, 0x22, 0x2E,
    0x46, 0x3C, 0x73, 0x22, 0x34, 0x04, 0x49, 0x43, 0x15, 0x48, 0x20, 0x6B,
    0x2B, 0x34, 0x5F, 0x12, 0x09, 0x6E, 0x7D, 0x60, 0x29, 0x61, 0x42, 0x63,
    0x2D, 0x3B, 0x2D, 0x50, 0x31, 0x6C, 0x08, 0x39, 0x33, 0x10, 0x53, 0x5C,
    0x67, 0x1C, 0x80, 0x27, 0x80, 0x35, 0x73, 0x6E, 0x29, 0x6B, 0x3F, 0x78,
    0x4C, 0x78, 0x3C, 0x3D, 0x09, 0x04, 0x70, 0x69, 0x41, 0x71, 0x24, 0x01,
    0x75, 0x5E, 0x5D, 0x16, 0x39, 0x68, 0x33, 0x1B, 0x22, 0x1F, 0x4C,
};

constexpr bool table_in_range() {
  for (uint8_t v : SCRAMBLE_TABLE) {
    if (v < 1 || v > 0x81) return false;
  }
  return true;
}
static_assert(table_in_range(), "a value above 81h would turn a stored 7Eh into 0");

}  // namespace

uint8_t search_scramble_value(size_t position) { return SCRAMBLE_TABLE.at(position); }

void scramble_search_record(std::span<uint8_t> record, int direction, size_t length) {
  // The table is indexed from the start of the span, so the span must begin at the record's first
  // byte; a field passed on its own would get the wrong values.
  const size_t n = std::min({length, record.size(), SEARCH_RECORD_SIZE});
  for (size_t i = 0; i < n; ++i) {
    // Zero bytes stay zero both ways, which keeps the terminators. Any other byte is reversible:
    // 'A' (41h) at position 1 gains 22h and is stored as 63h, and subtracting gives 41h again.
    if (record[i] == 0) continue;
    record[i] = static_cast<uint8_t>(direction == SCRAMBLE_ADD ? record[i] + SCRAMBLE_TABLE[i]
                                                               : record[i] - SCRAMBLE_TABLE[i]);
  }
}

void upper_case_search_record(std::span<uint8_t> record) {
  // For plain bytes only: a scrambled 63h reads as 'c', would become 43h and unscramble to 21h
  // instead of 41h.
  for (uint8_t& b : record) b = static_cast<uint8_t>(ascii_upper(static_cast<char>(b)));
}

SearchRecordBytes encode_search_record(const SearchRecord& record) {
  SearchRecordBytes bytes{};
  encode_into(record, bytes);
  return bytes;
}

SearchRecord decode_search_record(std::span<const uint8_t> bytes) {
  SearchRecord record;
  // The span must hold at least 95 bytes; `first` does not check this.
  decode_from(bytes.first(SEARCH_RECORD_SIZE), record);
  return record;
}

}  // namespace kv
