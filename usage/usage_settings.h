#pragma once
// The settings KVUSAGE works with, all in the configuration record: the
// report criteria and the usage-tracking settings. Values that come from
// MENU.CNF are put into their ranges before any screen uses them to pick
// an entry, and the record goes back to MENU.CNF through one routine that
// says when it could not.

#include <array>
#include <cstdint>
#include <string_view>

#include "toolkit/lowlevel/config_record.h"

namespace kv {

// The length of the Find Where text by the primary key: 23 for the
// application name, 10 for the project ID, the user name and the date.
constexpr int CRITERIA_LENGTH_APPLICATION = 23;
constexpr int CRITERIA_LENGTH_OTHER = 10;
int criteria_length_for(uint8_t primary_key);

// The report line width: the layouts place their text at fixed columns
// of an 80-column line.
constexpr uint16_t REPORT_LINE_WIDTH = 80;

// The lines per printed page the configuration screen offers, and the
// number of meter idle times (off, 1 .. 15, 20, 25, 30, 45 minutes).
constexpr uint8_t FIRST_LINES_PER_PAGE = 50;
constexpr uint8_t LAST_LINES_PER_PAGE = 99;
constexpr uint8_t DEFAULT_LINES_PER_PAGE = 66;
constexpr uint8_t METER_IDLE_TIME_COUNT = 20;

// The longest texts of the usage settings.
constexpr size_t USAGE_LOG_NAME_LENGTH = 8;
constexpr size_t REPORT_TITLE_LENGTH = 60;
constexpr size_t REPORT_COMMAND_LENGTH = 30;
constexpr size_t OUTPUT_FILE_LENGTH = 65;

// Puts every usage setting of `record` into its range: a choice outside
// its list takes its default, the Find Where length follows the primary
// key and the text is cut to it, the secondary key steps past the primary
// one, the line width is 80, the lines per page outside 50..99 are 66, a
// meter idle time outside its list is off, and each text is cut to the
// length its field takes.
void clamp_usage_settings(ConfigRecord& record);

// The DateStyle the usage screens and reports show a date in, from the
// configured `date_style`: below 6 month first (3 with slashes for
// choice 4, else 4 with dashes), from 6 on day first (38 with slashes for
// choice 10, else 39 with dashes).
int report_date_style(int date_style);

// Writes the program's configuration record as the user's record of
// MENU.CNF. When that fails the user is told ("Insufficient Disk Space."
// for a full disk, else "Unable To Write To The File!"). Returns the
// result of write_config.
int save_config_record();

// Reads the user's record back from MENU.CNF into the program's record
// and puts its usage settings into their ranges; the result of
// read_config.
int reload_config_record();

}  // namespace kv
