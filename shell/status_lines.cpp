/*
 * Draws the text lines around the menu box from the configuration, the user record and the DOS
 * clock. draw_clock_line is the routine for repeated calls: it compares the hour's period with the
 * one in g_state, and on a change has the greeting and the date drawn again, otherwise just the
 * time. The stored date width lets the time find its place when the date is not redrawn. The page
 * layout has to set greeting_row before the clock line can refresh the greeting.
 */
#include "shell/status_lines.h"

#include <algorithm>
#include <vector>

#include "toolkit/date_time.h"
#include "toolkit/frames.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "usagelog/time_of_day_format.h"

namespace kv {

namespace {

StatusLineState g_state;

constexpr char DOUBLE_HORIZONTAL = '\xCD';
constexpr int CLOCK_LINE_DASHES = 6;
// Room between the date and the time on the bottom line.
constexpr int DATE_TIME_GAP = 18;

// An empty project ID gives " Project Id: None "; the blanks at both ends keep the text off the
// frame line it is written over.
std::string label_text(std::string_view name, std::string value) {
  if (value.empty()) value = "None";
  // Appended piece by piece: GCC 12 at -O3 misreads the chain of + as an
  // overlapping copy.
  std::string text(1, ' ');
  text.append(name).append(": ").append(value).push_back(' ');
  return text;
}

// Writes text on the bottom line with six double lines on either side
// when the menu border is on, so the text sits in the frame line.
void put_in_frame_line(int column, int row, const std::string& text) {
  const ConfigRecord& cfg = config();
  const ColourScheme& c = cfg.colours;
  put_string(column, row, c.contrast_colour, c.background_colour, text);
  // The dashes lie outside the text: ten characters at column 22 get dashes in columns 16 to 21
  // and 32 to 37.
  if ((cfg.display_flags & DISPLAY_BORDER) != 0) {
    const std::string dashes(CLOCK_LINE_DASHES, DOUBLE_HORIZONTAL);
    put_string(column - CLOCK_LINE_DASHES, row, c.border_colour, c.background_colour, dashes);
    put_string(column + static_cast<int>(text.size()), row, c.border_colour, c.background_colour, dashes);
  }
}

}  // namespace

StatusLineState& status_line_state() { return g_state; }

void reset_status_line_state() { g_state = StatusLineState{}; }

// The results 1 to 3 also index PERIOD_TEXTS in draw_greeting, so a new period needs a text there.
int greeting_period_of(int hour) {
  if (hour <= 11) return GREETING_MORNING;
  if (hour <= 17) return GREETING_AFTERNOON;
  return GREETING_EVENING;
}

void spread_labels(std::span<const std::string> texts, int row, int start, int width, int fg, int bg) {
  if (texts.empty()) return;
  const int count = static_cast<int>(texts.size());
  int used = 0;
  for (const std::string& text : texts) used += static_cast<int>(text.size());
  // Texts wider than the span are set one after the other from its start.
  const int free_space = std::max(width - used, 0);
  const int gap = free_space / (count + 1);
  const int remainder = free_space % (count + 1);
  // Texts of 17 and 18 characters in 79 columns leave 44 free: three gaps of 14 and a remainder of
  // 2. The first text starts at column 15, the second at 15 + 17 + 14 = 46, and 15 columns stay
  // free behind it.
  int column = start + gap + remainder / 2 + remainder % 2;
  for (const std::string& text : texts) {
    put_string(column, row, fg, bg, text);
    column += static_cast<int>(text.size()) + gap;
  }
}

void draw_status_line() {
  const ConfigRecord& cfg = config();
  const ColourScheme& c = cfg.colours;
  if ((cfg.display_flags & DISPLAY_BORDER) != 0) {
    draw_hline(0, 1, 0xC9, 0xCD, 0xBB, 76, c.border_colour, c.background_colour);
  } else {
    clear_row_span(2, 79, 0, c.selection_colour, c.background_colour);
  }
  std::vector<std::string> labels;
  if ((cfg.log_on_flags & LOG_ON_SHOW_USER) != 0) labels.push_back(label_text("User Name", text_of(user().user_name)));
  if ((cfg.log_on_flags & LOG_ON_SHOW_PROJECT) != 0) {
    labels.push_back(label_text("Project Id", text_of(user().project_id)));
  }
  spread_labels(labels, 0, 0, 79, c.contrast_colour, c.background_colour);
}

void draw_clock_line(int row) {
  const ConfigRecord& cfg = config();
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  get_dos_time(hour, minute, second, hundredths);
  const int period = greeting_period_of(hour);
  // Taken before the greeting is drawn, because draw_greeting overwrites the stored period and the
  // date below still needs to know of the change.
  const bool changed = period != g_state.greeting_period;
  if ((cfg.display_flags & DISPLAY_GREETING) == 0) {
    // With the greeting of the day switched off, draw_greeting does not store the period, so it is
    // stored here; otherwise each call would count as a change and draw the date again.
    g_state.greeting_period = period;
  } else if (changed && g_state.greeting_row > 0) {
    // Before the first layout there is no greeting row; row 0 is the top
    // line's.
    draw_greeting(g_state.greeting_row);
  }

  const int date_style = date_style_for_choice(cfg.date_style);
  const int time_style = time_style_for_choice(cfg.time_style);
  const bool date_on = (cfg.display_flags & DISPLAY_DATE) != 0 && date_style != 0;
  const bool time_on = (cfg.display_flags & DISPLAY_TIME) != 0 && time_style != 0;
  std::string date_text;
  if (!date_on) {
    // A width left from an earlier date would push the time off centre.
    g_state.date_length = 0;
  } else if (changed) {
    std::string date;
    if (format_today(date, date_style) == 0) date_text = " " + date + " ";
    // The width is kept for the calls that draw the time alone. A date that cannot be formatted
    // leaves the text empty and the width 0.
    g_state.date_length = static_cast<int>(date_text.size());
  }
  std::string time_text;
  if (time_on) {
    std::string time;
    if (format_time_of_day(time, hour, minute, second, hundredths, time_style) == 0) time_text = " " + time + " ";
  }
  const int total = g_state.date_length + (date_on && time_on ? DATE_TIME_GAP : 0) +
                    static_cast<int>(time_text.size());
  if (total == 0) return;
  // A date of 10 characters and a time of 8 make 10 + 18 + 8 = 36, so the date starts at column 22
  // and the time at 22 + 10 + 18 = 50. The gap of 18 holds the six dashes of each text and six
  // columns between them.
  const int start = 40 - total / 2;

  int cursor_x = 0, cursor_y = 0;
  get_cursor_position(cursor_x, cursor_y);
  // The cursor is shown again below only if hide_cursor returned 0 here, so one that was already
  // hidden stays hidden.
  const bool was_shown = hide_cursor() == 0;
  if (!date_text.empty()) put_in_frame_line(start, row, date_text);
  if (!time_text.empty()) {
    put_in_frame_line(date_on ? start + g_state.date_length + DATE_TIME_GAP : start, row, time_text);
  }
  set_cursor_position(cursor_x, cursor_y);
  if (was_shown) show_cursor();
}

void draw_greeting(int row) {
  const ConfigRecord& cfg = config();
  const std::string configured = text_of(cfg.menu_greeting);
  std::string text;
  if ((cfg.display_flags & DISPLAY_GREETING) != 0) {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    get_dos_time(hour, minute, second, hundredths);
    const int period = greeting_period_of(hour);
    // The empty first entry stands for GREETING_NOT_DRAWN, which greeting_period_of does not
    // return; it keeps the other texts at their period's number.
    static constexpr const char* PERIOD_TEXTS[] = {"", "Good Morning", "Good Afternoon", "Good Evening"};
    text = std::string(" ") + PERIOD_TEXTS[period];
    g_state.greeting_period = period;
    // At 13 hours a configured "Welcome" gives " Good Afternoon...Welcome " once the closing blank
    // is added.
    if (!configured.empty()) text += "..." + configured;
  } else if (!configured.empty()) {
    text = " " + configured;
  }
  if (text.empty()) return;
  text += ' ';
  const bool mouse = input_state().use_mouse != 0;
  if (mouse) hide_mouse_cursor();
  center_text(row, 0, 79, text, cfg.colours.contrast_colour, cfg.colours.greeting_background_colour);
  if (mouse) show_mouse_cursor();
}

}  // namespace kv
