#pragma once
// The record of the search database (FSEARCH.DAT): one known application,
// its executable, two companion files that lie beside it, its name,
// category and maker. Text fields hold their text and a zero byte when it
// is shorter than the field, no terminator when it fills it. On disk every
// byte that is not 0 is scrambled by the librarian's own table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t SEARCH_RECORD_SIZE = 95;

// `flag`: where a record came from.
constexpr uint8_t SEARCH_FLAG_MERGED = 1;  // a merge file
constexpr uint8_t SEARCH_FLAG_EDITED = 2;  // the record editor

struct SearchRecord {
  uint8_t flag = 0;
  std::array<char, 12> executable{};  // 8.3, upper case
  std::array<char, 12> filename1{};   // 8.3 or empty
  std::array<char, 12> filename2{};
  std::array<char, 23> program{};
  std::array<char, 3> category{};     // a category code (a merge stores its text unchecked)
  std::array<char, 30> company{};
  uint8_t end_byte = 0;  // 0Ah in records a merge made, 0 from the editor
  uint8_t spare = 0;     // a blank in records a merge made, 0 from the editor

  friend bool operator==(const SearchRecord&, const SearchRecord&) = default;
};

template <>
struct RecordLayout<SearchRecord> {
  using R = SearchRecord;
  static constexpr size_t size = SEARCH_RECORD_SIZE;
  static constexpr auto fields = std::make_tuple(
      field("flag", 0, &R::flag),
      field("executable", 1, &R::executable),
      field("filename1", 13, &R::filename1),
      field("filename2", 25, &R::filename2),
      field("program", 37, &R::program),
      field("category", 60, &R::category),
      field("company", 63, &R::company),
      field("end_byte", 93, &R::end_byte),
      field("spare", 94, &R::spare));
};
static_assert(layout_is_exact<SearchRecord>());

using SearchRecordBytes = std::array<uint8_t, SEARCH_RECORD_SIZE>;

// Offsets of the key fields in the record.
constexpr size_t SEARCH_EXECUTABLE_OFFSET = 1;
constexpr size_t SEARCH_PROGRAM_OFFSET = 37;
constexpr size_t SEARCH_CATEGORY_OFFSET = 60;
constexpr size_t SEARCH_COMPANY_OFFSET = 63;

// `scramble_search_record` directions.
constexpr int SCRAMBLE_ADD = 1;       // before a write
constexpr int SCRAMBLE_SUBTRACT = 0;  // after a read

// Every non-zero byte of the first `length` bytes (at most 95) gains or
// loses the table's value for its position. The values lie from 1 to 81h,
// so no byte from 01h to 7Eh wraps: none becomes 0, and the scrambled keys
// keep the order of the plain ones.
void scramble_search_record(std::span<uint8_t> record, int direction, size_t length);

// The table's value for a position (0-94).
uint8_t search_scramble_value(size_t position);

// Letters a-z to upper case, every other byte as it is.
void upper_case_search_record(std::span<uint8_t> record);

SearchRecordBytes encode_search_record(const SearchRecord& record);
SearchRecord decode_search_record(std::span<const uint8_t> bytes);

// A field's text up to its terminator (or its whole width).
template <size_t N>
std::string_view field_text(const std::array<char, N>& field) {
  size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return std::string_view(field.data(), n);
}

}  // namespace kv
