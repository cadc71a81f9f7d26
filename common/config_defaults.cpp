/*
 * Builds a default configuration in memory and writes no file. default_config resets the record
 * and then sets flags, colours, texts and report settings. It leaves the colours to
 * default_colours, which picks one of two schemes from the display and, called by itself, changes
 * nothing in the record but its colours.
 */
#include "common/config_defaults.h"

#include "toolkit/date_time.h"
#include "toolkit/lowlevel/display_adapter.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

// The monochrome video modes: text mode 7 and the EGA's mode 15.
bool is_monochrome_mode(int mode) { return mode == 7 || mode == 15; }

uint16_t today_as_dos_date() {
  int year = 0, month = 0, day = 0;
  get_dos_date(year, month, day);
  return pack_dos_date(year, month, day);
}

}  // namespace

int default_colours(ConfigRecord& record, int& monochrome) {
  uint8_t adapter = 0, second_adapter = 0, display_type = 0;
  identify_display_adapter(adapter, second_adapter, display_type, 0);
  // One sign of monochrome is enough, so a nonzero value on entry wins even on a colour display.
  bool mono = monochrome != 0 || is_monochrome_mode(video_state().startup_mode) ||
              display_type == DISPLAY_MONO || display_type == DISPLAY_PS2_MONO;
  monochrome = mono ? 1 : 0;

  const ColourScheme& set = mono ? MONOCHROME_DEFAULTS : COLOUR_DEFAULTS;
  ColourScheme& c = record.colours;
  c.title_colour = set.title_colour;
  c.selection_colour = set.selection_colour;
  c.border_colour = set.border_colour;
  c.background_colour = set.background_colour;
  c.screen_border_colour = set.screen_border_colour;
  c.contrast_colour = set.contrast_colour;
  c.bar_colour = set.bar_colour;
  c.bar_text_colour = set.bar_text_colour;
  c.bar_letter_colour = set.bar_letter_colour;
  // The bytes the Colors & Display screen keeps in step with the others.
  c.menu_background_colour = c.background_colour;
  c.greeting_background_colour = c.background_colour;
  // With the colour set the greeting gets text 07h on background 00h with border 03h.
  c.greeting_text_colour = c.selection_colour;
  c.greeting_border_colour = c.border_colour;
  c.saved_bar_colour = c.bar_colour;
  c.saved_bar_text_colour = c.bar_text_colour;
  c.saved_bar_letter_colour = c.bar_letter_colour;
  // Display type 3 with the colour set gives 030Fh; the monochrome set leaves the low byte 0.
  return (display_type << 8) | c.bar_letter_colour;
}

void default_config(ConfigRecord& record) {
  // Fields not named below keep the values of a fresh ConfigRecord, whatever the caller's record
  // held.
  record = ConfigRecord{};
  record.display_flags = DEFAULT_DISPLAY_FLAGS;
  record.function_key_flags = DEFAULT_FUNCTION_KEY_FLAGS;
  record.log_on_flags = 0;
  record.idle_timers_active = IDLE_STATUS_LINE;
  record.detection_flags = DETECTION_OFF;
  record.display_options = 0;
  // Zero on entry leaves the choice to the display; the set reported back is not used here.
  int monochrome = 0;
  default_colours(record, monochrome);

  set_text(record.menu_title_1, DEFAULT_MENU_TITLE);
  set_text(record.menu_greeting, DEFAULT_MENU_GREETING);
  set_text(record.exit_command, DEFAULT_EXIT_COMMAND);
  set_text(record.report_main_title, DEFAULT_REPORT_TITLE);
  set_text(record.usage_log_name, DEFAULT_USAGE_LOG_NAME);
  set_text(record.spare_text, DEFAULT_SPARE_TEXT);
  record.date_style = DEFAULT_DATE_STYLE;
  record.time_style = DEFAULT_TIME_STYLE;
  record.report_lines_per_page = DEFAULT_REPORT_LINES_PER_PAGE;

  ReportSettings& report = record.report_settings;
  report.report_group = GROUP_WEEKLY;
  report.primary_key = SORT_USER;
  report.secondary_key = SORT_APPLICATION;
  report.criteria_operator = FIND_ALL;
  // 0021h packs year 0 counted from 1980, month 1 and day 1: 1 * 32 + 1 = 33.
  report.range_start = DEFAULT_RANGE_START;
  // Read at the time of the call, so defaults made on different days differ in this field.
  report.range_finish = today_as_dos_date();
  report.line_width = DEFAULT_LINE_WIDTH;

  record.menu_report_settings.lines_per_page = DEFAULT_MENU_REPORT_LINES;
}

}  // namespace kv
