/*
 * Keeps the report and usage settings of the configuration record within the ranges this program
 * accepts, and reads and writes that record. Reloading passes through clamp_usage_settings, so
 * values from the file are corrected before use. Saving writes the live record as it stands and
 * tells the user when that fails.
 */
#include "usage/usage_settings.h"

#include <algorithm>
#include <string>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "common/program_paths.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/report_settings.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

// Counts, not highest values: each setting runs from 0 to its count less one, so an output device
// of 2 is kept and 3 is replaced by the fallback.
constexpr uint8_t DEVICE_COUNT = 3;
constexpr uint8_t MODE_COUNT = 2;
constexpr uint8_t GROUP_COUNT = 5;
constexpr uint8_t PRIMARY_KEY_COUNT = 4;
constexpr uint8_t SECONDARY_KEY_COUNT = 5;
constexpr uint8_t OPERATOR_COUNT = 7;


// `value` when it lies below `count`, else `fallback`.
uint8_t in_list(uint8_t value, uint8_t count, uint8_t fallback) { return value < count ? value : fallback; }

// Limits the text to N - 1 characters even when length is larger: a field of 9 with length 12
// keeps 8.
template <size_t N>
void cut_text(std::array<char, N>& field, size_t length) {
  set_text(field, text_of(field).substr(0, std::min(length, N - 1)));
}

}  // namespace

int criteria_length_for(uint8_t primary_key) {
  return primary_key == SORT_APPLICATION ? CRITERIA_LENGTH_APPLICATION : CRITERIA_LENGTH_OTHER;
}

// The order matters: the secondary key is compared with an already corrected primary key, and the
// criteria text is cut to a length that depends on that key.
void clamp_usage_settings(ConfigRecord& record) {
  ReportSettings& s = record.report_settings;
  s.output_device = in_list(s.output_device, DEVICE_COUNT, DEVICE_SCREEN);
  s.display_mode = in_list(s.display_mode, MODE_COUNT, DISPLAY_MODE_BAR_GRAPH);
  s.report_type = in_list(s.report_type, MODE_COUNT, REPORT_TYPE_SUMMARY);
  s.report_group = in_list(s.report_group, GROUP_COUNT, GROUP_WEEKLY);
  s.primary_key = in_list(s.primary_key, PRIMARY_KEY_COUNT, SORT_USER);
  s.secondary_key = in_list(s.secondary_key, SECONDARY_KEY_COUNT, SORT_APPLICATION);
  // The two keys must differ. The primary key has one value fewer than the secondary, so one step
  // is enough: with both at 3, the secondary becomes 4.
  while (s.secondary_key == s.primary_key)
    s.secondary_key = static_cast<uint8_t>((s.secondary_key + 1) % SECONDARY_KEY_COUNT);
  s.criteria_operator = in_list(s.criteria_operator, OPERATOR_COUNT, FIND_ALL);
  s.criteria_length = static_cast<uint16_t>(criteria_length_for(s.primary_key));
  cut_text(s.criteria_text, s.criteria_length);
  cut_text(s.output_file, OUTPUT_FILE_LENGTH);
  s.line_width = REPORT_LINE_WIDTH;

  // Both limits are themselves valid; a value outside them becomes the default, not the nearest
  // limit.
  if (record.report_lines_per_page < FIRST_LINES_PER_PAGE || record.report_lines_per_page > LAST_LINES_PER_PAGE) {
    record.report_lines_per_page = DEFAULT_LINES_PER_PAGE;
  }
  record.meter_idle_time = in_list(record.meter_idle_time, METER_IDLE_TIME_COUNT, 0);
  cut_text(record.usage_log_name, USAGE_LOG_NAME_LENGTH);
  cut_text(record.report_main_title, REPORT_TITLE_LENGTH);
  cut_text(record.report_sub_title, REPORT_TITLE_LENGTH);
  cut_text(record.report_before_command, REPORT_COMMAND_LENGTH);
  cut_text(record.report_after_command, REPORT_COMMAND_LENGTH);
}

// Styles below 6 put the month first, the rest the day first. Slashes come from 4 and 10 alone: 5
// gives month first with dashes, 10 day first with slashes.
int report_date_style(int date_style) {
  if (date_style < 6) return date_style == 4 ? DATE_MM_DD_YY_SLASH : DATE_MM_DD_YY_DASH;
  return date_style == 10 ? DATE_DD_MM_YY_SLASH : DATE_DD_MM_YY_DASH;
}

// The user has already been told of a failure when this returns, so a caller needs the result just
// to decide what to do next.
int save_config_record() {
  const int result = write_config(program_path(PATH_CONFIG_FILE), config(), user().user_number);
  if (result != CONFIG_OK) {
    error_beep(1, 1);
    message_box(result == CONFIG_DISK_FULL ? DISK_FULL_MESSAGE : WRITE_FAILED_MESSAGE, MB_OK, 0, 0, 0, nullptr);
  }
  return result;
}

int reload_config_record() {
  ConfigRecord& record = config();
  // The words the start-up set for this run are no settings: they stay.
  const uint16_t idle_timers = record.idle_timers_active;
  const uint8_t contrast = record.colours.contrast_colour;
  const int result = read_config(program_path(PATH_CONFIG_FILE), record, user().user_number);
  // Put back whatever the result was, since the read works directly on the live record.
  record.idle_timers_active = idle_timers;
  record.colours.contrast_colour = contrast;
  // Also runs after a failed read, so the record is within range in either case.
  clamp_usage_settings(record);
  return result;
}

}  // namespace kv
