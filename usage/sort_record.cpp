/*
 * Turns report settings into a key order and compares sort records by it, and reads and writes the
 * numbers and texts inside them. The order is a list of field indexes, which the comparison
 * resolves through one table into byte ranges of the record. Those ranges are compared as raw
 * bytes, so a number written with the high byte first sorts by value.
 */
#include "usage/sort_record.h"

#include <cstring>

#include "toolkit/lowlevel/report_settings.h"

namespace kv {

namespace {

// The place in this table is the key field index, so it must agree with the KEY_FIELD_ constants:
// date at 3, start time at 5, period at 6.
constexpr std::array<SortKeyField, KEY_FIELD_COUNT> KEY_FIELDS = {{
    {SORT_PROJECT_ID, NAME_FIELD_WIDTH},
    {SORT_USER_NAME, NAME_FIELD_WIDTH},
    {SORT_ACTIVITY, APPLICATION_FIELD_WIDTH},
    {SORT_START_DAY, DATE_KEY_SHORT},
    {SORT_COMPUTER_COLUMN, SORT_COMPUTER_WIDTH},
    {SORT_START_MINUTE, 2},
    {SORT_PERIOD_DAY, 2},
}};

char upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c); }

}  // namespace

SortKeyField key_field(const KeyOrder& order, int index) {
  SortKeyField field = KEY_FIELDS[static_cast<size_t>(index)];
  // The table holds the short length; a detailed report widens the date key from bytes 10-11 to
  // bytes 10-17.
  if (index == KEY_FIELD_DATE) field.length = order.date_length;
  return field;
}

KeyOrder report_key_order(uint8_t report_type, uint8_t display_mode, uint8_t primary_key, uint8_t secondary_key) {
  KeyOrder order;
  order.date_length = report_type == REPORT_TYPE_DETAILED ? DATE_KEY_DETAILED : DATE_KEY_SHORT;
  const int primary = primary_key;
  if (report_type == REPORT_TYPE_SUMMARY && display_mode == DISPLAY_MODE_BAR_GRAPH) {
    // With the primary key ahead of the period, all periods of one value lie together.
    order.slots = {primary, KEY_FIELD_PERIOD, KEY_FIELD_DATE, -1};
  } else {
    order.slots = {KEY_FIELD_PERIOD, primary, secondary_key == SORT_NONE ? -1 : int{secondary_key}, KEY_FIELD_DATE};
  }
  return order;
}

int compare_sort_records(const uint8_t* a, const uint8_t* b, const KeyOrder& order) {
  for (int index : order.slots) {
    if (index < 0) continue;
    const SortKeyField f = key_field(order, index);
    const int c = std::memcmp(a + f.offset, b + f.offset, f.length);
    // memcmp promises only a sign, so its result is brought to -1 or 1.
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return 0;
}

// Day 255 is stored as 00 FF and day 256 as 01 00, so a byte comparison puts 255 first.
void put_be16(uint8_t* place, uint16_t value) {
  place[0] = static_cast<uint8_t>(value >> 8);
  place[1] = static_cast<uint8_t>(value);
}

uint16_t get_be16(const uint8_t* place) { return static_cast<uint16_t>(place[0] << 8 | place[1]); }

void put_le32(uint8_t* place, uint32_t value) {
  for (int i = 0; i < 4; ++i) place[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_le32(const uint8_t* place) {
  // Each byte is widened before its shift, since a top byte of 80h or more would not fit a signed
  // int.
  return static_cast<uint32_t>(place[0]) | static_cast<uint32_t>(place[1]) << 8 |
         static_cast<uint32_t>(place[2]) << 16 | static_cast<uint32_t>(place[3]) << 24;
}

uint16_t get_le16(const uint8_t* place) { return static_cast<uint16_t>(place[0] | place[1] << 8); }

SortRecord run_end_marker() {
  SortRecord marker;
  marker.fill(' ');
  std::memcpy(marker.data() + RUN_END_TEXT_OFFSET, "DONE ", 5);
  // The text takes bytes 79 to 83, so the line end fills exactly the last two of the 86.
  marker[84] = '\r';
  marker[85] = '\n';
  return marker;
}

bool is_run_end_marker(std::span<const uint8_t> record) {
  if (record.size() < RUN_END_TEXT_OFFSET + RUN_END_TEXT.size()) return false;
  for (size_t i = 0; i < RUN_END_TEXT.size(); ++i) {
    if (upper(record[RUN_END_TEXT_OFFSET + i]) != RUN_END_TEXT[i]) return false;
  }
  return true;
}

std::string_view field_text(const uint8_t* record, size_t offset, size_t width) {
  const char* start = reinterpret_cast<const char*>(record + offset);
  size_t length = 0;
  while (length < width && start[length] != '\0') ++length;
  // The view points into the record and holds only while that memory keeps its contents. A field
  // without a NUL gives its full width.
  return {start, length};
}

}  // namespace kv
