/*
 * Decodes the fixed-size text records of old usage logs into one common shape and reads their text
 * fields. decode_legacy_usage_record picks the layout by version and copies the fields over still
 * as text; parse_legacy_date_time turns a date or time text into numbers, and legacy_full_year
 * completes a two-digit year.
 */
#include "usagelog/legacy_usage_record.h"

#include <algorithm>

namespace kv {

namespace {

// The old versions wrote years as two digits and ran past 1999.
constexpr int kFirstLegacyCentury1900Year = 80;

template <size_t N, size_t M>
void copy_into(std::array<char, N>& out, const std::array<char, M>& in) {
  static_assert(M <= N);
  std::copy(in.begin(), in.end(), out.begin());
}

template <size_t P>
void copy_v4(LegacyUsageRecord& out, const LegacyUsageRecordV4<P>& r) {
  // A 6-character project ID leaves the last 4 bytes as the NULs `out` started with;
  // project_id_width tells how many belong to the field.
  copy_into(out.project_id, r.project_id);
  out.project_id_width = P;
  out.user_name = r.user_name;
  out.activity = r.activity;
  out.start_date = out.finish_date = r.date;
  out.start_time = r.start_time;
  out.finish_time = r.finish_time;
}

int group_value(std::span<const char> text, size_t offset) {
  if (offset >= text.size()) return 0;
  // At most two characters are read, so the value stays within 0 to 99: in "12/ 5/93" offset 3
  // gives 5 and offset 6 gives 93.
  const size_t end = std::min(offset + 2, text.size());
  size_t i = offset;
  while (i < end && text[i] == ' ') ++i;
  int value = 0;
  for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

LegacyUsageRecord decode_legacy_usage_record(std::span<const uint8_t> bytes, uint16_t version) {
  LegacyUsageRecord out;
  if (version == USAGE_LOG_VERSION_40) {
    copy_v4(out, decode<LegacyUsageRecordV40>(bytes.first<LEGACY_RECORD_SIZE_40>()));
  } else if (version == USAGE_LOG_VERSION_41) {
    copy_v4(out, decode<LegacyUsageRecordV41>(bytes.first<LEGACY_RECORD_SIZE_41>()));
  } else {
    // Any version other than 40 and 41 is read as 50, so the caller must have settled the version
    // beforehand.
    const auto r = decode<LegacyUsageRecordV50>(bytes.first<LEGACY_RECORD_SIZE_50>());
    out.project_id = r.project_id;
    out.user_name = r.user_name;
    out.activity = r.activity;
    out.start_date = r.start_date;
    out.finish_date = r.finish_date;
    out.start_time = r.start_time;
    out.finish_time = r.finish_time;
    out.has_finish_date = true;
  }
  return out;
}

int copy_legacy_field(std::span<const char> source, std::span<char> destination, size_t n) {
  // Only the destination bounds n, because a shorter source is padded: 3 characters with n = 5
  // give those 3 and 2 NULs.
  n = std::min({n, destination.size()});
  const size_t limit = std::min(n, source.size());
  size_t copied = 0;
  while (copied < limit && source[copied] != '\n') {
    destination[copied] = source[copied];
    ++copied;
  }
  std::fill(destination.begin() + static_cast<long>(copied), destination.begin() + static_cast<long>(n), '\0');
  return static_cast<int>(copied);
}

void parse_legacy_date_time(std::span<const char> text, int& first, int& second, int& third, bool two_only) {
  first = group_value(text, 0);
  second = group_value(text, 3);
  // With `two_only` set, `third` keeps the value the caller gave it.
  if (!two_only) third = group_value(text, 6);
}

int legacy_full_year(int two_digit_year) {
  // 79 gives 2079 and 80 gives 1980.
  return two_digit_year < kFirstLegacyCentury1900Year ? 2000 + two_digit_year : 1900 + two_digit_year;
}

}  // namespace kv
