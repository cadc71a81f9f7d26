#pragma once
// The settings of KVSETUP's printed menu-structure report, kept in the
// configuration record from offset 772 to its last byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t MENU_REPORT_SETTINGS_OFFSET = 772;
constexpr size_t MENU_REPORT_SETTINGS_SIZE = 286;

// `flags`; the other bits are always written as 0.
constexpr uint16_t MENU_REPORT_PASSWORDS = 0x0002;  // print the passwords
constexpr uint16_t MENU_REPORT_TO_FILE = 0x0004;    // to a file; clear: to the printer

// `lines_per_page` is an index into "50" ... "99".
constexpr int MENU_REPORT_FIRST_PAGE_LENGTH = 50;

struct MenuReportSettings {
  uint16_t flags = 0;
  std::array<char, 100> output_file{};    // up to 64 characters used
  std::array<char, 61> report_title{};    // up to 60 characters
  std::array<char, 61> before_command{};  // run before printing
  std::array<char, 61> after_command{};   // run after printing
  uint8_t lines_per_page = 0;             // index 0-49: index + 50 lines

  friend bool operator==(const MenuReportSettings&, const MenuReportSettings&) = default;
};

template <>
struct RecordLayout<MenuReportSettings> {
  using R = MenuReportSettings;
  static constexpr size_t size = MENU_REPORT_SETTINGS_SIZE;
  // Offsets written as they stand in the configuration record.
  static constexpr size_t at = MENU_REPORT_SETTINGS_OFFSET;
  static constexpr auto fields = std::make_tuple(
      field("flags", 772 - at, &R::flags),
      field("output_file", 774 - at, &R::output_file),
      field("report_title", 874 - at, &R::report_title),
      field("before_command", 935 - at, &R::before_command),
      field("after_command", 996 - at, &R::after_command),
      field("lines_per_page", 1057 - at, &R::lines_per_page));
};
static_assert(layout_is_exact<MenuReportSettings>());

}  // namespace kv
