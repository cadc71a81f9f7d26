#pragma once
// The unit of the report sort: 86 bytes of key head and usage record, the
// record of the sort buffer, of every run file and of temp.srt, which
// hold nothing else. The keys are stored high byte first, so that
// comparing the bytes orders them as numbers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kv {

constexpr size_t SORT_RECORD_SIZE = 86;
using SortRecord = std::array<uint8_t, SORT_RECORD_SIZE>;

// Offsets of the key head.
constexpr size_t SORT_COMPUTER_COLUMN = 0;  // 8 blanks
constexpr size_t SORT_COMPUTER_WIDTH = 8;
constexpr size_t SORT_PERIOD_DAY = 8;       // 16-bit, high byte first
constexpr size_t SORT_START_DAY = 10;       // 16-bit, high byte first
constexpr size_t SORT_START_MINUTE = 12;    // 16-bit, high byte first
constexpr size_t SORT_DURATION = 14;        // 32-bit, low byte first: elapsed minutes
// The usage record as the log holds it; its fields at their places in
// the sort record.
constexpr size_t SORT_USAGE = 18;
constexpr size_t SORT_PROJECT_ID = 18;
constexpr size_t SORT_USER_NAME = 28;
constexpr size_t SORT_ACTIVITY = 38;
constexpr size_t SORT_START_DATE = 74;
constexpr size_t SORT_START_TIME = 76;
constexpr size_t SORT_IDLE_SECONDS = 78;
constexpr size_t SORT_ELAPSED_SECONDS = 82;
constexpr size_t NAME_FIELD_WIDTH = 10;
constexpr size_t APPLICATION_FIELD_WIDTH = 23;

// The key fields by index: the three name keys and the date (as the
// sort keys number them), the computer column, the start time, the
// period.
constexpr int KEY_FIELD_DATE = 3;
constexpr int KEY_FIELD_START_TIME = 5;
constexpr int KEY_FIELD_PERIOD = 6;
constexpr int KEY_FIELD_COUNT = 7;
struct SortKeyField {
  size_t offset;
  size_t length;
};
// The date key is the start day alone (2 bytes), or for a detailed
// report the start day, the start minute and the duration (8 bytes).
constexpr size_t DATE_KEY_SHORT = 2;
constexpr size_t DATE_KEY_DETAILED = 8;

// Four slots of key field indexes, -1 for an empty slot, compared in
// turn; and the length the date key has in this sort.
struct KeyOrder {
  std::array<int, 4> slots{-1, -1, -1, -1};
  size_t date_length = DATE_KEY_SHORT;
};

SortKeyField key_field(const KeyOrder& order, int index);

// The key order of a report: a summary shown as a bar graph sorts by the
// primary key, the period and the date; every other report by the
// period, the primary key, the secondary key (SORT_NONE leaves its slot
// empty) and the date. A detailed report has the long date key.
KeyOrder report_key_order(uint8_t report_type, uint8_t display_mode, uint8_t primary_key, uint8_t secondary_key);

// -1, 0 or 1 as `a` sorts before, with or after `b`: slot by slot, the
// bytes of each key field as unsigned bytes.
int compare_sort_records(const uint8_t* a, const uint8_t* b, const KeyOrder& order);

void put_be16(uint8_t* place, uint16_t value);
uint16_t get_be16(const uint8_t* place);
void put_le32(uint8_t* place, uint32_t value);
uint32_t get_le32(const uint8_t* place);
uint16_t get_le16(const uint8_t* place);

// The record appended to temp.srt after a merge: blanks, "DONE " at byte
// 79, CR LF; one 1Ah byte follows it as the file's last byte.
constexpr std::string_view RUN_END_TEXT = "DONE";
constexpr size_t RUN_END_TEXT_OFFSET = 79;
SortRecord run_end_marker();
// True for a run-end marker: bytes 79-82 read DONE in any case. No
// record of a log can read so: its idle seconds are always 0.
bool is_run_end_marker(std::span<const uint8_t> record);

// The text of a fixed-width name field of the record: up to its first NUL.
std::string_view field_text(const uint8_t* record, size_t offset, size_t width);

}  // namespace kv
