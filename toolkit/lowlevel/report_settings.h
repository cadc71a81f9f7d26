#pragma once
// The usage-report criteria kept in the configuration record (110 bytes
// from record offset 644), so that they survive from one run of KVUSAGE
// to the next once saved to MENU.CNF.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t REPORT_SETTINGS_OFFSET = 644;
constexpr size_t REPORT_SETTINGS_SIZE = 110;

// `output_device`
enum ReportDevice : uint8_t { DEVICE_SCREEN = 0, DEVICE_PRINTER = 1, DEVICE_FILE = 2 };

// `report_group`
enum ReportGroup : uint8_t {
  GROUP_DAILY = 0,
  GROUP_WEEKLY = 1,
  GROUP_MONTHLY = 2,
  GROUP_QUARTERLY = 3,
  GROUP_YEARLY = 4,
};

// `primary_key` and `secondary_key` (the secondary key may also be none)
enum SortKey : uint8_t {
  SORT_PROJECT = 0,
  SORT_USER = 1,
  SORT_APPLICATION = 2,
  SORT_DATE = 3,
  SORT_NONE = 4,
};

// `criteria_operator`
enum FindOperator : uint8_t {
  FIND_EQUAL = 0,
  FIND_AT_LEAST = 1,
  FIND_AT_MOST = 2,
  FIND_GREATER = 3,
  FIND_LESS = 4,
  FIND_BEGINS_WITH = 5,
  FIND_ALL = 6,
};

// `display_mode` (Summary reports only) and `report_type`
constexpr uint8_t DISPLAY_MODE_BAR_GRAPH = 0;
constexpr uint8_t DISPLAY_MODE_STANDARD_LINE = 1;
constexpr uint8_t REPORT_TYPE_SUMMARY = 0;
constexpr uint8_t REPORT_TYPE_DETAILED = 1;

struct ReportSettings {
  uint16_t files_selected = 0;            // usage logs selected when the screen last ran
  uint8_t output_device = 0;              // ReportDevice
  std::array<char, 66> output_file{};     // up to 65 characters
  uint8_t display_mode = 0;
  uint8_t report_type = 0;
  uint8_t report_group = 0;               // ReportGroup
  uint8_t primary_key = 0;                // SortKey
  uint8_t secondary_key = 0;              // SortKey, never equal to primary_key
  uint16_t criteria_length = 0;           // 23 for the application name, else 10
  std::array<char, 24> criteria_text{};   // "Find Where" text
  uint8_t criteria_operator = 0;          // FindOperator
  uint8_t reserved_745 = 0;
  uint16_t range_start = 0;               // DOS date words
  uint16_t range_finish = 0;
  uint16_t line_width = 0;                // characters of a report line
  std::array<uint8_t, 2> reserved_752{};

  friend bool operator==(const ReportSettings&, const ReportSettings&) = default;
};

template <>
struct RecordLayout<ReportSettings> {
  using R = ReportSettings;
  static constexpr size_t size = REPORT_SETTINGS_SIZE;
  // Offsets written as they stand in the configuration record.
  static constexpr size_t at = REPORT_SETTINGS_OFFSET;
  static constexpr auto fields = std::make_tuple(
      field("files_selected", 644 - at, &R::files_selected),
      field("output_device", 646 - at, &R::output_device),
      field("output_file", 647 - at, &R::output_file),
      field("display_mode", 713 - at, &R::display_mode),
      field("report_type", 714 - at, &R::report_type),
      field("report_group", 715 - at, &R::report_group),
      field("primary_key", 716 - at, &R::primary_key),
      field("secondary_key", 717 - at, &R::secondary_key),
      field("criteria_length", 718 - at, &R::criteria_length),
      field("criteria_text", 720 - at, &R::criteria_text),
      field("criteria_operator", 744 - at, &R::criteria_operator),
      field("reserved_745", 745 - at, &R::reserved_745),
      field("range_start", 746 - at, &R::range_start),
      field("range_finish", 748 - at, &R::range_finish),
      field("line_width", 750 - at, &R::line_width),
      field("reserved_752", 752 - at, &R::reserved_752));
};
static_assert(layout_is_exact<ReportSettings>());

}  // namespace kv
