#pragma once
// The record of the .CUS and .KVH files, which hold the custom
// applications and option help screens of a menu as chains of fixed-size
// records linked by record number.
//
// File layout: the data-file header, the 16-bit free-list head at offset 6
// (not scrambled), then record i (counted from 1) at 8 + (i - 1) x 108,
// each scrambled as a whole with SCRAMBLE_KEY_TEXT.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t TEXT_CHAIN_RECORD_SIZE = 108;
constexpr size_t TEXT_FILE_HEAD_SIZE = 8;     // header and free-list head
constexpr long TEXT_FREE_HEAD_OFFSET = 6;

constexpr size_t TEXT_FIELD_SIZE = 100;
// Text bytes 1-98 of the text field carry the text; byte 0 tells a record
// in use (0) from a free one, byte 99 stays 0.
constexpr size_t TEXT_PIECE_FIRST = 1;
constexpr size_t TEXT_PIECE_BYTES = 98;

// Every line of a text ends with the separator; the end mark follows the
// separator of the last line. Bytes behind the end mark are 0.
constexpr uint8_t TEXT_LINE_SEPARATOR = 0xFD;
constexpr uint8_t TEXT_END_MARK = 0xFE;
// The longest line a text holds; longer lines are cut here.
constexpr size_t TEXT_LINE_LIMIT = 69;

// Record numbers are 16-bit: a file never holds more records than this.
constexpr uint32_t TEXT_RECORD_LIMIT = 0xFFFF;

// A released record gets this value in its stored (scrambled) byte 0, so
// that its unscrambled byte 0 is not 0.
constexpr uint8_t TEXT_FREE_MARK = 0x01;

struct TextChainRecord {
  std::array<uint8_t, TEXT_FIELD_SIZE> text{};
  uint16_t record_number = 0;    // the record's own number
  uint16_t next_record = 0;      // next record of the chain, 0 for the last
  uint16_t previous_record = 0;  // previous record of the chain, 0 for the first
  uint16_t free_next = 0;        // next record of the free list (free records only)

  friend bool operator==(const TextChainRecord&, const TextChainRecord&) = default;
};

template <>
struct RecordLayout<TextChainRecord> {
  using R = TextChainRecord;
  static constexpr size_t size = TEXT_CHAIN_RECORD_SIZE;
  static constexpr auto fields = std::make_tuple(
      field("text", 0, &R::text), field("record_number", 100, &R::record_number),
      field("next_record", 102, &R::next_record), field("previous_record", 104, &R::previous_record),
      field("free_next", 106, &R::free_next));
};
static_assert(layout_is_exact<TextChainRecord>());

// Where record `number` (from 1) of a text file lies.
constexpr long text_record_offset(uint16_t number) {
  return static_cast<long>(TEXT_FILE_HEAD_SIZE) +
         (static_cast<long>(number) - 1) * static_cast<long>(TEXT_CHAIN_RECORD_SIZE);
}

// The number of whole records a text file of `length` bytes holds.
constexpr uint32_t text_record_count(long length) {
  return length > static_cast<long>(TEXT_FILE_HEAD_SIZE)
             ? static_cast<uint32_t>((length - static_cast<long>(TEXT_FILE_HEAD_SIZE)) /
                                     static_cast<long>(TEXT_CHAIN_RECORD_SIZE))
             : 0;
}

// The record's bytes as a text file holds them, scrambled, and back.
std::array<uint8_t, TEXT_CHAIN_RECORD_SIZE> text_record_to_file_bytes(const TextChainRecord& record);
TextChainRecord text_record_from_file_bytes(std::span<const uint8_t, TEXT_CHAIN_RECORD_SIZE> bytes);

// The stored bytes of a released record: zeroed but for its number and its
// link on the free list, scrambled, with the free mark in byte 0.
std::array<uint8_t, TEXT_CHAIN_RECORD_SIZE> free_text_record_file_bytes(uint16_t record_number,
                                                                        uint16_t free_next);

// True for a record in use: its unscrambled byte 0 is 0.
constexpr bool text_record_in_use(const TextChainRecord& record) { return record.text[0] == 0; }

}  // namespace kv
