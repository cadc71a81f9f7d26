#include "common/config_defaults.h"

#include "toolkit/date_time.h"
#include "toolkit/lowlevel/interrupts.h"

namespace kv {

namespace {

constexpr int kMonochromeVideoMode = 7;

// Until the screen layer identifies the display, the video mode the BIOS
// reports stands for the one found at start-up.
DisplayIdentity identify_by_video_mode() {
  RegisterBlock regs;
  regs.ah = 0x0F;  // get the current video mode
  call_interrupt(0x10, regs, regs);
  DisplayIdentity identity;
  identity.monochrome_mode = (regs.al & 0x7F) == kMonochromeVideoMode;
  return identity;
}

DisplayIdentity identify_display() {
  DisplayIdentifier identify = common_state().identify_display;
  return identify ? identify() : identify_by_video_mode();
}

uint16_t today_as_dos_date() {
  int year = 0, month = 0, day = 0;
  get_dos_date(year, month, day);
  return pack_dos_date(year, month, day);
}

}  // namespace

void set_display_identifier(DisplayIdentifier identify) { common_state().identify_display = identify; }

int default_colours(ConfigRecord& record, int& monochrome) {
  const DisplayIdentity display = identify_display();
  bool mono = monochrome != 0 || display.monochrome_mode ||
              display.display_type == DISPLAY_TYPE_MONOCHROME ||
              display.display_type == DISPLAY_TYPE_PS2_MONOCHROME;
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
  c.greeting_text_colour = c.selection_colour;
  c.greeting_border_colour = c.border_colour;
  c.saved_bar_colour = c.bar_colour;
  c.saved_bar_text_colour = c.bar_text_colour;
  c.saved_bar_letter_colour = c.bar_letter_colour;
  return ((display.display_type & 0xFF) << 8) | c.bar_letter_colour;
}

void default_config(ConfigRecord& record) {
  record = ConfigRecord{};
  record.display_flags = DEFAULT_DISPLAY_FLAGS;
  record.function_key_flags = DEFAULT_FUNCTION_KEY_FLAGS;
  record.log_on_flags = 0;
  record.idle_timers_active = IDLE_STATUS_LINE;
  record.detection_flags = DETECTION_OFF;
  record.display_options = 0;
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
  report.range_start = DEFAULT_RANGE_START;
  report.range_finish = today_as_dos_date();
  report.line_width = DEFAULT_LINE_WIDTH;

  record.menu_report_settings.lines_per_page = DEFAULT_MENU_REPORT_LINES;
}

}  // namespace kv
