#pragma once
// The report itself, from temp.srt: a Detailed report (a line per
// record), a Summary as standard lines (a line per key value and period)
// or as bar graphs, to the screen a page at a time, to the printer (with
// the commands configured before and after it) or to a file. Pages of the
// printer and the file hold the configured lines per page, the last six
// left blank; report files and printed reports keep the system's own
// bytes (code page 437) and end every line with CR LF, as a DOS peer
// reads them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/crt.h"
#include "toolkit/lowlevel/report_settings.h"
#include "usage/record_files.h"

namespace kv {

enum class ReportLayout { DETAILED, STANDARD_LINES, BAR_GRAPH };

// Lines of a page on the screen (rows 0-22) and the blank lines at the
// foot of a printed page.
constexpr int SCREEN_PAGE_LINES = 23;
constexpr int PAGE_FOOT_LINES = 6;
constexpr char FORM_FEED = '\x0C';

// The kinds of page_pause.
constexpr int PAUSE_END = 0;
constexpr int PAUSE_MORE = 1;
constexpr int PAUSE_NEXT_GRAPH = 2;

// What one report writes to and where it is on its page.
struct ReportOutput {
  const ReportSettings* settings = nullptr;
  uint8_t device = DEVICE_SCREEN;
  ReportLayout layout = ReportLayout::DETAILED;
  int primary = 0;        // the primary key's column
  int secondary = -1;     // the secondary key's column, -1 for none
  int period_column = 0;  // 6 + the report group
  int group = 0;
  size_t width = 80;      // line_width
  int lines_per_page = 66;
  int date_style = 4;     // the DateStyle of the dates in the report
  int page = 1;
  int line = 0;           // lines on the current page so far
  std::string date_text;  // today, in the report's date style
  std::string time_text;  // now, in TimeStyle 18
  // The report file.
  int file = -1;
  std::unique_ptr<BlockWriter> writer;
  // A page header was just written: the next line is its page's first.
  bool page_started = false;
  // The date texts made so far, by day number: a report of many records
  // shows the same days again and again.
  std::unordered_map<int32_t, std::string> day_texts;
};

// Prints the report of `path` (temp.srt) as the settings say. 0; 4 when
// temp.srt cannot be opened; -5 when cancelled at a page pause; -1 with no
// memory for a bar graph; 7 when temp.srt holds no record; 9 when the
// report file cannot be made or written; the printer's answer.
int print_report(const std::string& path, const ReportSettings& settings);

// One line to the report's device with the page handling; 0, -5, 9 or
// the printer's answer. A line is a separator when its last character
// (at the line width) is the separator character.
int emit_report_line(ReportOutput& out, std::string_view text, int fg, int bg);

// True when the next line that is not empty or a separator begins a new
// page.
bool next_line_starts_page(const ReportOutput& out);

// Waits for a key or a click on the screen after one of the three texts
// on row 24. 0, or -5 for Esc (kinds 1 and 2). Kind 1 clears the screen
// for the next page.
int page_pause(int kind);

// The separator character of the report's device: CDh on the screen, "="
// on the printer and in files.
char separator_char(const ReportOutput& out);

// The usable lines of a page: 23 on the screen, else the page less its
// blank foot.
int usable_page_lines(const ReportOutput& out);

// A date of the report, from its day number, in the report's date style.
const std::string& report_date_text(ReportOutput& out, int32_t day);

}  // namespace kv
