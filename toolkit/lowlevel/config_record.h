#pragma once
// The configuration record: every setting of the system, one record per
// user number in MENU.CNF. The toolkit reads its colours and display
// switches; reading, writing and defaulting the file belong to the common
// services.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "toolkit/lowlevel/colour_scheme.h"
#include "toolkit/lowlevel/menu_report_settings.h"
#include "toolkit/lowlevel/record_layout.h"
#include "toolkit/lowlevel/report_settings.h"

namespace kv {

constexpr size_t CONFIG_RECORD_SIZE = 1058;

// `display_flags`: screen switches.
constexpr uint16_t DISPLAY_GREETING = 0x0001;       // time-of-day greeting
constexpr uint16_t DISPLAY_BORDER = 0x0002;         // menu border
constexpr uint16_t DISPLAY_TIME = 0x0004;           // time on the status line
constexpr uint16_t DISPLAY_ERROR_BEEP = 0x0008;     // beep on error
constexpr uint16_t DISPLAY_MNEMONICS = 0x0010;      // mnemonic selection (with the bar)
constexpr uint16_t DISPLAY_HIGHLIGHT_BAR = 0x0040;  // highlight bar; the mouse needs it
constexpr uint16_t DISPLAY_LOGO = 0x0080;           // opening logo
constexpr uint16_t DISPLAY_DATE = 0x0100;           // date on the status line

// `function_key_flags`: a "shown" and an "active" bit per key of the
// shell's key legend.
constexpr uint16_t FKEY_F1_SHOWN = 0x0001, FKEY_F1_ACTIVE = 0x0002;
constexpr uint16_t FKEY_F2_SHOWN = 0x0004, FKEY_F2_ACTIVE = 0x0008;
constexpr uint16_t FKEY_F3_SHOWN = 0x0010, FKEY_F3_ACTIVE = 0x0020;
constexpr uint16_t FKEY_F4_SHOWN = 0x0040, FKEY_F4_ACTIVE = 0x0080;
constexpr uint16_t FKEY_F5_SHOWN = 0x0100, FKEY_F5_ACTIVE = 0x0200;
constexpr uint16_t FKEY_F6_SHOWN = 0x0400, FKEY_F6_ACTIVE = 0x0800;
constexpr uint16_t FKEY_F10_SHOWN = 0x1000, FKEY_F10_ACTIVE = 0x2000;
constexpr uint16_t FKEY_ALT_H_SHOWN = 0x4000, FKEY_ALT_H_ACTIVE = 0x8000;

// `log_on_flags`: log-on and usage-tracking switches.
constexpr uint16_t LOG_ON_USAGE_TRACKING = 0x0001;
constexpr uint16_t LOG_ON_USER_NAME = 0x0002;         // user-name log-on required
constexpr uint16_t LOG_ON_PROJECT_ID = 0x0004;        // project-ID log-on required
constexpr uint16_t LOG_ON_LOG_TIMES = 0x0008;         // log-on and log-off times logged
constexpr uint16_t LOG_ON_SHOW_USER = 0x0010;         // user name displayed
constexpr uint16_t LOG_ON_SHOW_PROJECT = 0x0020;      // project ID displayed
constexpr uint16_t LOG_ON_LOGGED_ON = 0x0040;         // run-time: a user has logged on
constexpr uint16_t LOG_ON_VALIDATE_USERS = 0x0080;    // names checked against KV_VALID.LST
constexpr uint16_t LOG_ON_VALIDATE_PROJECTS = 0x0100; // project IDs likewise
constexpr uint16_t LOG_ON_ALL_KEYS_SELECTABLE = 0x1000;

// `idle_timers_active` (a run-time word): the idle hook may redraw the top
// status line.
constexpr uint16_t IDLE_STATUS_LINE = 0x0001;

// `detection_flags`: the file-integrity level in the low four bits.
constexpr uint16_t DETECTION_LEVEL_MASK = 0x000F;
constexpr uint16_t DETECTION_OFF = 0x0000;
constexpr uint16_t DETECTION_LEVEL_1 = 0x0003;
constexpr uint16_t DETECTION_LEVEL_2 = 0x0007;
constexpr uint16_t DETECTION_LEVEL_3 = 0x000F;
constexpr uint16_t DETECTION_CHECK_PROGRAMS = 0x0001;  // check a program before it runs
constexpr uint16_t DETECTION_FIRST_BLOCK = 0x0004;     // 04h or 08h: compare the first block
constexpr uint16_t DETECTION_ALL_BLOCKS = 0x0008;      // compare all blocks

// `display_options`: the display options of the command line.
constexpr uint16_t DISPLAY_OPTION_SNOW = 0x0001;    // "/SNOW": wait for the CGA retrace
constexpr uint16_t DISPLAY_OPTION_BIOS = 0x0002;    // "/BIOS": output through the video BIOS
constexpr uint16_t DISPLAY_OPTION_SCROLL = 0x0004;  // "/SCROLL"
constexpr uint16_t DISPLAY_OPTION_ARROW = 0x0008;   // "/ARROW"
constexpr uint16_t DISPLAY_OPTION_COLOR = 0x0010;   // "/COLOR": colour handling forced
constexpr uint16_t DISPLAY_OPTION_PRINT = 0x0020;   // "/PRINT": no printer status check
constexpr uint16_t DISPLAY_OPTIONS_KEPT_BY_FAST = 0x000C;  // "/FAST" keeps only these

// The three system files whose statistics the record keeps.
constexpr size_t SYSTEM_FILE_COUNT = 3;  // COMMAND.COM, first and second DOS file

struct ConfigRecord {
  uint16_t display_flags = 0;
  uint16_t function_key_flags = 0;
  uint16_t log_on_flags = 0;
  uint16_t idle_timers_active = 0;
  uint16_t detection_flags = 0;
  uint16_t display_options = 0;
  ColourScheme colours;
  std::array<char, 61> menu_title_1{};
  std::array<char, 61> menu_title_2{};
  std::array<char, 45> menu_greeting{};
  uint8_t date_style = 0;   // 0-12, 12 = not displayed
  uint8_t time_style = 0;   // 0-4, 4 = not displayed
  std::array<char, 17> exit_password{};
  std::array<char, 17> maintenance_password{};
  std::array<char, 61> exit_command{};
  std::array<char, 61> log_off_command{};
  uint8_t meter_idle_time = 0;    // coded like blanking_time
  uint8_t blanking_time = 0;      // 0 off, 1-15 minutes, 16-19: 20, 25, 30, 45 minutes
  uint8_t auto_log_off_time = 0;  // coded like blanking_time
  std::array<char, 61> report_main_title{};
  std::array<char, 61> report_sub_title{};
  std::array<char, 9> usage_log_name{};  // base name, without ".LOG"
  std::array<char, 61> report_before_command{};
  std::array<char, 61> report_after_command{};
  std::array<char, 9> spare_text{};
  uint8_t report_lines_per_page = 0;  // 50-99
  uint8_t reserved_619 = 0;
  std::array<uint32_t, SYSTEM_FILE_COUNT> system_file_lengths{};
  std::array<uint16_t, SYSTEM_FILE_COUNT> system_file_first_checks{};
  std::array<uint16_t, SYSTEM_FILE_COUNT> system_file_all_checks{};
  ReportSettings report_settings;
  std::array<char, 17> detection_password{};
  uint8_t reserved_771 = 0;
  MenuReportSettings menu_report_settings;

  friend bool operator==(const ConfigRecord&, const ConfigRecord&) = default;
};

template <>
struct RecordLayout<ConfigRecord> {
  using R = ConfigRecord;
  static constexpr size_t size = CONFIG_RECORD_SIZE;
  static constexpr auto fields = std::make_tuple(
      field("display_flags", 0, &R::display_flags),
      field("function_key_flags", 2, &R::function_key_flags),
      field("log_on_flags", 4, &R::log_on_flags),
      field("idle_timers_active", 6, &R::idle_timers_active),
      field("detection_flags", 8, &R::detection_flags),
      field("display_options", 10, &R::display_options),
      field("colours", 12, &R::colours),
      field("menu_title_1", 28, &R::menu_title_1),
      field("menu_title_2", 89, &R::menu_title_2),
      field("menu_greeting", 150, &R::menu_greeting),
      field("date_style", 195, &R::date_style),
      field("time_style", 196, &R::time_style),
      field("exit_password", 197, &R::exit_password),
      field("maintenance_password", 214, &R::maintenance_password),
      field("exit_command", 231, &R::exit_command),
      field("log_off_command", 292, &R::log_off_command),
      field("meter_idle_time", 353, &R::meter_idle_time),
      field("blanking_time", 354, &R::blanking_time),
      field("auto_log_off_time", 355, &R::auto_log_off_time),
      field("report_main_title", 356, &R::report_main_title),
      field("report_sub_title", 417, &R::report_sub_title),
      field("usage_log_name", 478, &R::usage_log_name),
      field("report_before_command", 487, &R::report_before_command),
      field("report_after_command", 548, &R::report_after_command),
      field("spare_text", 609, &R::spare_text),
      field("report_lines_per_page", 618, &R::report_lines_per_page),
      field("reserved_619", 619, &R::reserved_619),
      field("system_file_lengths", 620, &R::system_file_lengths),
      field("system_file_first_checks", 632, &R::system_file_first_checks),
      field("system_file_all_checks", 638, &R::system_file_all_checks),
      field("report_settings", REPORT_SETTINGS_OFFSET, &R::report_settings),
      field("detection_password", 754, &R::detection_password),
      field("reserved_771", 771, &R::reserved_771),
      field("menu_report_settings", MENU_REPORT_SETTINGS_OFFSET, &R::menu_report_settings));
};
static_assert(layout_is_exact<ConfigRecord>());

}  // namespace kv
