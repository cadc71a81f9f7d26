// The usage settings as MENU.CNF gives them: every value that picks an
// entry of a screen's list is put into its range before a screen uses it,
// and the date style of the usage screens follows the configured one.

#include "usage/usage_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/config_defaults.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/report_settings.h"
#include "usage_fixture.h"

namespace {

using kv::ConfigRecord;

// One row of the table below: damage spoils a default record, repaired tells whether clamping put
// it right, and what names the row in a failure message.
struct ClampCase {
  std::string what;
  std::function<void(ConfigRecord&)> damage;
  std::function<bool(const ConfigRecord&)> repaired;
};

// Besides plain defaults, the table covers values that depend on each other and texts that are cut
// to their field: a command of 45 characters keeps 30, and a log name filled to its last byte
// keeps 8.
TEST(UsageSettings, ValuesOutsideTheirListsTakeTheirDefaults) {
  const std::vector<ClampCase> cases = {
      {"output device 3", [](ConfigRecord& r) { r.report_settings.output_device = 3; },
       [](const ConfigRecord& r) { return r.report_settings.output_device == kv::DEVICE_SCREEN; }},
      {"display mode 9", [](ConfigRecord& r) { r.report_settings.display_mode = 9; },
       [](const ConfigRecord& r) { return r.report_settings.display_mode == kv::DISPLAY_MODE_BAR_GRAPH; }},
      {"report type 2", [](ConfigRecord& r) { r.report_settings.report_type = 2; },
       [](const ConfigRecord& r) { return r.report_settings.report_type == kv::REPORT_TYPE_SUMMARY; }},
      {"group 5", [](ConfigRecord& r) { r.report_settings.report_group = 5; },
       [](const ConfigRecord& r) { return r.report_settings.report_group == kv::GROUP_WEEKLY; }},
      {"primary key FFh (a failed run)", [](ConfigRecord& r) { r.report_settings.primary_key = 0xFF; },
       [](const ConfigRecord& r) { return r.report_settings.primary_key == kv::SORT_USER; }},
      {"secondary key 7", [](ConfigRecord& r) { r.report_settings.secondary_key = 7; },
       [](const ConfigRecord& r) { return r.report_settings.secondary_key == kv::SORT_APPLICATION; }},
      {"secondary equal to primary",
       [](ConfigRecord& r) {
         // Both keys are valid on their own; only the pair is wrong. The secondary key becomes the
         // date, not the application it takes when out of range, since that would equal the
         // primary key again.
         r.report_settings.primary_key = kv::SORT_APPLICATION;
         r.report_settings.secondary_key = kv::SORT_APPLICATION;
       },
       [](const ConfigRecord& r) { return r.report_settings.secondary_key == kv::SORT_DATE; }},
      {"operator 7", [](ConfigRecord& r) { r.report_settings.criteria_operator = 7; },
       [](const ConfigRecord& r) { return r.report_settings.criteria_operator == kv::FIND_ALL; }},
      {"criteria length 0 for the application",
       [](ConfigRecord& r) {
         // The permitted criteria length depends on the primary key, so the key is set first: 0
         // becomes 23 for the application, while the user case below ends at 10. The secondary key
         // is moved to the user to keep the two keys different.
         r.report_settings.primary_key = kv::SORT_APPLICATION;
         r.report_settings.secondary_key = kv::SORT_USER;
         r.report_settings.criteria_length = 0;
       },
       [](const ConfigRecord& r) { return r.report_settings.criteria_length == 23; }},
      {"criteria length 200 and a long text for the user",
       [](ConfigRecord& r) {
         r.report_settings.criteria_length = 200;
         // These are 23 letters, A to W, which would fit the application's length but not the
         // user's.
         kv::set_text(r.report_settings.criteria_text, "ABCDEFGHIJKLMNOPQRSTUVW");
       },
       [](const ConfigRecord& r) {
         // Length and text have to be cut together: 200 becomes 10, and the text keeps its first
         // ten letters, A to J. A shortened length beside the full text would leave the two in
         // disagreement.
         return r.report_settings.criteria_length == 10 && kv::text_of(r.report_settings.criteria_text) == "ABCDEFGHIJ";
       }},
      {"line width 132", [](ConfigRecord& r) { r.report_settings.line_width = 132; },
       [](const ConfigRecord& r) { return r.report_settings.line_width == 80; }},
      {"lines per page 120", [](ConfigRecord& r) { r.report_lines_per_page = 120; },
       [](const ConfigRecord& r) { return r.report_lines_per_page == 66; }},
      {"lines per page 0", [](ConfigRecord& r) { r.report_lines_per_page = 0; },
       [](const ConfigRecord& r) { return r.report_lines_per_page == 66; }},
      {"meter idle time 20", [](ConfigRecord& r) { r.meter_idle_time = 20; },
       [](const ConfigRecord& r) { return r.meter_idle_time == 0; }},
      {"a command longer than its field",
       [](ConfigRecord& r) { kv::set_text(r.report_before_command, std::string(45, 'c')); },
       [](const ConfigRecord& r) { return kv::text_of(r.report_before_command) == std::string(30, 'c'); }},
      {"a log name of 9 bytes without terminator", [](ConfigRecord& r) { r.usage_log_name.fill('L'); },
       [](const ConfigRecord& r) { return kv::text_of(r.usage_log_name) == "LLLLLLLL"; }},
  };
  for (const ClampCase& c : cases) {
    ConfigRecord record;
    // Each case starts from a new default record, so the damage of one row cannot hide or cause a
    // failure in another.
    kv::default_config(record);
    c.damage(record);
    kv::clamp_usage_settings(record);
    EXPECT_TRUE(c.repaired(record)) << c.what;
  }
}

// The counterpart of the table above, with values near the limits where clamping too eagerly would
// show.
TEST(UsageSettings, ValuesInTheirRangesStayAsTheyAre) {
  ConfigRecord record;
  kv::default_config(record);
  record.report_settings.output_device = kv::DEVICE_FILE;
  record.report_settings.primary_key = kv::SORT_DATE;
  // No secondary key at all is a valid choice and must not be replaced by a default.
  record.report_settings.secondary_key = kv::SORT_NONE;
  record.report_settings.report_group = kv::GROUP_YEARLY;
  // 99 lines stay, while the 120 above falls back to 66.
  record.report_lines_per_page = 99;
  // The largest idle time that is kept: 20, one more, is reset to 0 in the table above.
  record.meter_idle_time = 19;
  kv::set_text(record.report_settings.output_file, std::string(65, 'F'));
  record.report_settings.criteria_length = 10;
  // Copied before clamping, which works in place. Comparing whole records also catches a change to
  // a setting this test never touched.
  ConfigRecord kept = record;
  kv::clamp_usage_settings(record);
  EXPECT_TRUE(record == kept);
}

// The configured number carries both the order and the separator. Among the values tried, 0, 4 and
// 5 put the month first and 6, 10, 11 and 12 the day; only 4 and 10, six apart, give slashes, and
// the others give dashes.
TEST(UsageSettings, TheDateStyleOfTheUsageScreensFollowsTheConfiguredOne) {
  struct Case {
    int configured;
    int style;
  };
  for (const Case& c :
       {Case{0, kv::DATE_MM_DD_YY_DASH}, Case{4, kv::DATE_MM_DD_YY_SLASH}, Case{5, kv::DATE_MM_DD_YY_DASH},
        Case{6, kv::DATE_DD_MM_YY_DASH}, Case{10, kv::DATE_DD_MM_YY_SLASH}, Case{11, kv::DATE_DD_MM_YY_DASH},
        Case{12, kv::DATE_DD_MM_YY_DASH}}) {
    EXPECT_EQ(kv::report_date_style(c.configured), c.style) << c.configured;
  }
}

}  // namespace
