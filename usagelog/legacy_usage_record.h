#pragma once
// The records of the usage logs that V4.0, V4.1 and V5.0 wrote: fixed-size
// text records, the first of a file a text header. A date is eight
// characters with month, day and two-digit year at offsets 0, 3 and 6; a
// time five characters with hour and minute at 0 and 3.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"
#include "usagelog/usage_log_versions.h"

namespace kv {

// What marks the text header record (the first) of an old log, and where.
constexpr std::string_view LEGACY_MARKER_50 = "V5.0";
constexpr std::string_view LEGACY_MARKER_4X = "Creation Date";
constexpr size_t LEGACY_MARKER_OFFSET_50 = 20;
constexpr size_t LEGACY_MARKER_OFFSET_41 = 20;
constexpr size_t LEGACY_MARKER_OFFSET_40 = 16;
// The detection reads this much of an old log's start (the longest header
// record it needs to see whole).
constexpr size_t LEGACY_PROBE_SIZE = 63;

constexpr size_t LEGACY_DATE_WIDTH = 8;
constexpr size_t LEGACY_TIME_WIDTH = 5;

// V4.0 and V4.1 wrote one record shape with one date; V4.1 only widened
// the project ID from 6 to 10 characters, which moves every field after it.
template <size_t ProjectIdWidth>
struct LegacyUsageRecordV4 {
  std::array<char, ProjectIdWidth> project_id{};
  std::array<char, 10> user_name{};
  std::array<char, 23> activity{};
  std::array<char, LEGACY_DATE_WIDTH> date{};
  std::array<char, LEGACY_TIME_WIDTH> start_time{};
  std::array<char, LEGACY_TIME_WIDTH> finish_time{};
  std::array<uint8_t, 2> rest{};  // not read
};

template <size_t P>
struct RecordLayout<LegacyUsageRecordV4<P>> {
  using R = LegacyUsageRecordV4<P>;
  static constexpr size_t size = P + 53;
  static constexpr auto fields = std::make_tuple(
      field("project_id", 0, &R::project_id), field("user_name", P, &R::user_name),
      field("activity", P + 10, &R::activity), field("date", P + 33, &R::date),
      field("start_time", P + 41, &R::start_time), field("finish_time", P + 46, &R::finish_time),
      field("rest", P + 51, &R::rest));
};

using LegacyUsageRecordV40 = LegacyUsageRecordV4<6>;
using LegacyUsageRecordV41 = LegacyUsageRecordV4<10>;
static_assert(layout_is_exact<LegacyUsageRecordV40>());
static_assert(layout_is_exact<LegacyUsageRecordV41>());
static_assert(RecordLayout<LegacyUsageRecordV40>::size == LEGACY_RECORD_SIZE_40);
static_assert(RecordLayout<LegacyUsageRecordV41>::size == LEGACY_RECORD_SIZE_41);

struct LegacyUsageRecordV50 {
  std::array<char, 10> project_id{};
  std::array<char, 10> user_name{};
  std::array<char, 23> activity{};
  std::array<char, LEGACY_DATE_WIDTH> start_date{};
  std::array<char, LEGACY_DATE_WIDTH> finish_date{};
  std::array<char, LEGACY_TIME_WIDTH> start_time{};
  std::array<char, LEGACY_TIME_WIDTH> finish_time{};
  std::array<uint8_t, 2> rest{};  // not read
};

template <>
struct RecordLayout<LegacyUsageRecordV50> {
  using R = LegacyUsageRecordV50;
  static constexpr size_t size = LEGACY_RECORD_SIZE_50;
  static constexpr auto fields = std::make_tuple(
      field("project_id", 0, &R::project_id), field("user_name", 10, &R::user_name),
      field("activity", 20, &R::activity), field("start_date", 43, &R::start_date),
      field("finish_date", 51, &R::finish_date), field("start_time", 59, &R::start_time),
      field("finish_time", 64, &R::finish_time), field("rest", 69, &R::rest));
};
static_assert(layout_is_exact<LegacyUsageRecordV50>());

// A record of any of the three versions with its fields in one shape; the
// project ID of V4.0 fills only the first 6 of its bytes, and V4.0 and
// V4.1, which kept one date, give it as both dates.
struct LegacyUsageRecord {
  std::array<char, 10> project_id{};
  size_t project_id_width = 10;
  std::array<char, 10> user_name{};
  std::array<char, 23> activity{};
  std::array<char, LEGACY_DATE_WIDTH> start_date{};
  std::array<char, LEGACY_DATE_WIDTH> finish_date{};
  std::array<char, LEGACY_TIME_WIDTH> start_time{};
  std::array<char, LEGACY_TIME_WIDTH> finish_time{};
  bool has_finish_date = false;  // V5.0
};

// The record of `version` (40, 41 or 50) that `bytes` hold; `bytes` has
// exactly legacy_record_size(version) bytes.
LegacyUsageRecord decode_legacy_usage_record(std::span<const uint8_t> bytes, uint16_t version);

// Copies at most n characters of `source` (n at most the sizes of both),
// stopping before a line feed, into `destination` and fills the rest of
// its first n bytes with NULs. Returns the characters copied.
int copy_legacy_field(std::span<const char> source, std::span<char> destination, size_t n);

// The numbers of the two-character groups at offsets 0, 3 and, unless
// `two_only`, 6 of `text` (leading blanks skipped, reading stops at the
// first non-digit, 0 without a digit). A group beyond the text reads 0.
void parse_legacy_date_time(std::span<const char> text, int& first, int& second, int& third, bool two_only);

// The full year of a two-digit year of an old log: below 80 it is 20yy.
int legacy_full_year(int two_digit_year);

}  // namespace kv
