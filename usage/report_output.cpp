/*
 * Runs one report from the opening of the sort file to the closing of its output. print_report
 * fills a ReportOutput from the settings, chooses a layout and feeds it the records through
 * run_layout; finished lines come back through emit_report_line, which counts them, breaks pages
 * and writes to the device. ReportOutput carries the position on the page between all these calls.
 * A result other than 0 stops the records and travels back to print_report, which still closes
 * what it opened.
 */
#include "usage/report_output.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii_text.h"
#include "toolkit/date_time.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/printer_ready.h"
#include "usage/record_times.h"
#include "usage/report_columns.h"
#include "usage/report_layouts.h"
#include "usage/report_results.h"
#include "usage/sort_record.h"
#include "usage/usage_settings.h"

namespace kv {

namespace {

constexpr int PAUSE_ROW = 24;
constexpr int LOWER_FIRST_ROW = 21;
constexpr int LOWER_LAST_ROW = 23;
constexpr int MESSAGE_ROW = 22;
constexpr char SCREEN_SEPARATOR = '\xCD';
constexpr char PRINT_SEPARATOR = '=';
constexpr std::string_view CRLF = "\r\n";
// Rounded down to whole records: a record of 100 bytes would give 2621 records, or 262100 bytes.
constexpr size_t SORT_READ_BYTES = 256 * 1024 / SORT_RECORD_SIZE * SORT_RECORD_SIZE;
// Indexed by the kind given to page_pause, so the order must follow the PAUSE_ constants.
constexpr std::array<std::string_view, 3> PAUSE_TEXTS = {
    "Press Any Key To Continue",
    "More Output Follows, Press Any Key To Continue, [Esc] To Cancel Report",
    "Press Any Key To Continue, [Esc] To Cancel",
};

const ColourScheme& colours() { return config().colours; }

void clear_report_screen() {
  const ColourScheme& c = colours();
  clear_screen(c.selection_colour, c.background_colour);
  set_border_colour(c.background_colour);
  set_cursor_position(0, 0);
}

void clear_lower_rows() {
  const ColourScheme& c = colours();
  for (int row = LOWER_FIRST_ROW; row <= LOWER_LAST_ROW; ++row) {
    clear_row_span(2, 79, row, c.selection_colour, c.background_colour);
  }
}

void show_lower_message(std::string_view text) {
  const ColourScheme& c = colours();
  clear_lower_rows();
  center_text(MESSAGE_ROW, 0, 79, text, c.title_colour, c.background_colour);
}

// DOS console output: the text at the cursor, as a program's output is
// shown while configured commands run around it.
void console_write(std::string_view text) { crt::write(1, text.data(), static_cast<unsigned>(text.size())); }

bool is_empty_or_separator(const ReportOutput& out, std::string_view text) {
  // Only the character in the last column is compared, so a separator with a blank indent counts
  // too. The size test comes first to keep the index inside the text.
  return text.empty() || (text.size() >= out.width && text[out.width - 1] == separator_char(out));
}

// Leaves out.line alone; a caller that keeps to the page has to count the line itself.
int write_printed_line(ReportOutput& out, std::string_view text) {
  if (out.device == DEVICE_PRINTER) {
    // A printer given up on ends the report with "Printer Error".
    if (printer_ready() != 0) return REPORT_PRINTER_ERROR;
    crt::Stream* printer = crt::stdprn();
    const bool ok = crt::fwrite(text.data(), 1, text.size(), printer) == text.size() &&
                    crt::fwrite(CRLF.data(), 1, CRLF.size(), printer) == CRLF.size();
    if (!ok) return REPORT_PRINTER_ERROR;
    return 0;
  }
  out.writer->put(text);
  out.writer->put(CRLF);
  return out.writer->failed() ? out.writer->failure(REPORT_WRITE_ERROR) : 0;
}

int emit_printed(ReportOutput& out, std::string_view text) {
  const int page = out.lines_per_page;
  // With 66 lines per page the foot begins when 60 lines are written. The next line of text then
  // brings 6 blank lines, sets the count to 0 and starts a new header. Separators and empty lines
  // do not open a page, so none is begun for them alone.
  if (out.line + PAGE_FOOT_LINES >= page && !is_empty_or_separator(out, text)) {
    while (out.line < page) {
      // Written directly, since emit_printed would find the page full again for every blank line.
      if (const int r = write_printed_line(out, " "); r != 0) return r;
      ++out.line;
    }
    out.line = 0;
    if (out.layout != ReportLayout::BAR_GRAPH) {
      if (const int r = write_page_header(out); r != 0) return r;
    }
  }
  // A separator or empty line that would fall into the foot is dropped;
  // only the lines written count, so that every page keeps its length.
  if (out.line + PAGE_FOOT_LINES >= page) return 0;
  if (const int r = write_printed_line(out, text); r != 0) return r;
  ++out.line;
  // The printer starts a new page of its own at a form feed.
  if (out.device == DEVICE_PRINTER && text.size() == 1 && text[0] == FORM_FEED) out.line = 0;
  return 0;
}

int emit_on_screen(ReportOutput& out, std::string_view text, int fg, int bg) {
  // The count can pass 23, because separators and empty lines on a full page are counted but not
  // drawn; hence the comparison with >= and not ==.
  if (out.line >= SCREEN_PAGE_LINES && !is_empty_or_separator(out, text)) {
    if (page_pause(PAUSE_MORE) != 0) return REPORT_CANCELLED;
    // Must come before the header, whose lines pass through this function and would otherwise meet
    // the full page again.
    out.line = 0;
    if (const int r = write_page_header(out); r != 0) return r;
  }
  if (out.line < SCREEN_PAGE_LINES) {
    std::string row(text.substr(0, 80));
    // Fills the whole row: a text of 30 characters is followed by 50 blanks in the same colours.
    row.resize(80, ' ');
    put_string_on_row(0, out.line, fg, bg, row);
  }
  ++out.line;
  return 0;
}

// The records of temp.srt through the layout; run-end markers skipped.
int run_layout(RecordReader& reader, ReportLayoutWriter& layout) {
  bool first = true;
  // Each layout copies the record before it reads on in the file.
  for (const uint8_t* next = reader.next(); next != nullptr; next = reader.next()) {
    if (is_run_end_marker({next, SORT_RECORD_SIZE})) continue;
    if (const int r = layout.add(next, first); r != 0) return r;
    first = false;
  }
  // Still true when the file was empty or held nothing but markers; close is then not called, so
  // no totals are written.
  if (first) return REPORT_NOTHING_TO_PRINT;
  return layout.close();
}

bool has_text(const std::array<char, 61>& field) { return !pc::trim_blanks(text_of(field)).empty(); }

}  // namespace

char separator_char(const ReportOutput& out) {
  return out.device == DEVICE_SCREEN ? SCREEN_SEPARATOR : PRINT_SEPARATOR;
}

int usable_page_lines(const ReportOutput& out) {
  // With 66 lines per page this gives 60.
  return out.device == DEVICE_SCREEN ? SCREEN_PAGE_LINES : out.lines_per_page - PAGE_FOOT_LINES;
}

// The same limits as in emit_on_screen and emit_printed; a change there has to be made here too.
bool next_line_starts_page(const ReportOutput& out) {
  if (out.device == DEVICE_SCREEN) return out.line >= SCREEN_PAGE_LINES;
  return out.line + PAGE_FOOT_LINES >= out.lines_per_page;
}

int emit_report_line(ReportOutput& out, std::string_view text, int fg, int bg) {
  const int result = out.device == DEVICE_SCREEN ? emit_on_screen(out, text, fg, bg) : emit_printed(out, text);
  // A page break inside the call sets the flag through write_page_header, and the text that caused
  // the break clears it again. An empty line leaves it as it was.
  if (result == 0 && !text.empty()) out.page_started = false;
  return result;
}

const std::string& report_date_text(ReportOutput& out, int32_t day) {
  // try_emplace adds an empty text for a new day. A day number that cannot be split keeps that
  // empty text and is not tried again. The returned reference stays valid while other days are
  // added, as an unordered_map does not move its elements.
  const auto [place, made] = out.day_texts.try_emplace(day);
  if (made) {
    int year = 0, month = 0, date = 0;
    if (split_day_number(day, year, month, date)) format_date(place->second, year, month, date, out.date_style);
  }
  return place->second;
}

int page_pause(int kind) {
  const ColourScheme& c = colours();
  clear_row_span(2, 77, PAUSE_ROW, c.selection_colour, c.background_colour);
  center_text(PAUSE_ROW, 0, 79, PAUSE_TEXTS[static_cast<size_t>(kind)], c.title_colour, c.background_colour);
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  for (;;) {
    poll_input(event);
    if (!event.ready) continue;
    const bool key = event.raw_key != 0;
    // An event without a key counts only as a new press, so other mouse events do not end the
    // pause.
    if (!key && (event.flags & INPUT_NEW_PRESS) == 0) continue;
    const bool escape = key && (event.raw_key & 0xFF) == 27;
    // At the end of a report Esc is a key like any other, as nothing is left to cancel.
    if (escape && kind != PAUSE_END) return REPORT_CANCELLED;
    if (kind == PAUSE_MORE) clear_report_screen();
    return 0;
  }
}

int print_report(const std::string& path, const ReportSettings& s) {
  const ConfigRecord& cfg = config();
  ReportOutput out;
  out.settings = &s;
  out.device = s.output_device;
  out.layout = s.report_type == REPORT_TYPE_DETAILED        ? ReportLayout::DETAILED
               : s.display_mode == DISPLAY_MODE_STANDARD_LINE ? ReportLayout::STANDARD_LINES
                                                             : ReportLayout::BAR_GRAPH;
  out.primary = s.primary_key;
  // A secondary key of None is held as none while the report runs.
  out.secondary = s.secondary_key == SORT_NONE ? -1 : s.secondary_key;
  // A larger group is held to yearly, so that period_column does not run past the yearly column.
  out.group = std::min<int>(s.report_group, GROUP_YEARLY);
  out.period_column = PERIOD_COLUMN_BASE + out.group;
  // Other widths would put the columns off their places.
  out.width = REPORT_LINE_WIDTH;
  const int lines = cfg.report_lines_per_page;
  // A value outside the range gives the default, not the nearest limit.
  out.lines_per_page = lines < FIRST_LINES_PER_PAGE || lines > LAST_LINES_PER_PAGE ? DEFAULT_LINES_PER_PAGE : lines;
  out.date_style = report_date_style(cfg.date_style);
  format_today(out.date_text, out.date_style);
  format_current_time(out.time_text, TIME_HH_MM_AMPM);

  const int sort_file = crt::open(path, crt::OPEN_RDONLY | crt::OPEN_BINARY);
  // Tested before the output is touched, so a missing sort file leaves an earlier report file in
  // place.
  if (sort_file < 0) return REPORT_NO_INPUT_FILE;
  std::vector<uint8_t> buffer(SORT_READ_BYTES);
  RecordReader reader(sort_file, SORT_RECORD_SIZE, buffer);

  const bool commands = has_text(cfg.report_before_command) || has_text(cfg.report_after_command);
  int result = 0;
  switch (out.device) {
    case DEVICE_SCREEN: clear_report_screen(); break;
    case DEVICE_PRINTER:
      if (commands) {
        clear_report_screen();
        // Runs before the first byte goes to the printer.
        if (has_text(cfg.report_before_command)) crt::system(text_of(cfg.report_before_command));
        console_write(std::string("\n") + "Printing ... ");
      } else {
        show_lower_message("Printing ... ");
      }
      break;
    default: {
      const std::string name = text_of(s.output_file);
      crt::unlink(name);
      out.file = crt::open(name, crt::OPEN_WRONLY | crt::OPEN_CREAT | crt::OPEN_TRUNC | crt::OPEN_BINARY);
      // Kept in result and not returned at once, because the sort file is still open and is closed
      // further down.
      if (out.file < 0) result = REPORT_WRITE_ERROR;
      else out.writer = std::make_unique<BlockWriter>(out.file);
      show_lower_message("Writing ...");
      break;
    }
  }

  std::unique_ptr<ReportLayoutWriter> layout;
  if (result == 0) {
    switch (out.layout) {
      case ReportLayout::DETAILED: layout = make_detailed_report(out); break;
      case ReportLayout::STANDARD_LINES: layout = make_summary_report(out, reader); break;
      case ReportLayout::BAR_GRAPH: layout = make_bar_graph_report(out); break;
    }
    if (!layout) result = REPORT_SHOWN_MESSAGE;
  }
  // Written before any record is read, so a report with nothing to print has already put out its
  // first header.
  if (result == 0 && out.layout != ReportLayout::BAR_GRAPH) result = write_page_header(out);
  if (result == 0) result = run_layout(reader, *layout);
  // The standard lines work on the reader, so the layout goes before the reader's file is closed.
  layout.reset();
  crt::close(sort_file);

  if (out.device == DEVICE_PRINTER) {
    // A bar graph's pages end with their own form feed.
    if (result == 0 && out.layout != ReportLayout::BAR_GRAPH) result = write_printed_line(out, std::string(1, FORM_FEED));
    // Empties the stream's buffer before the command that follows the report can run.
    crt::fflush(crt::stdprn());
    if (result == 0 && commands) {
      console_write(std::string("Done") + "\n\n");
      if (has_text(cfg.report_after_command)) crt::system(text_of(cfg.report_after_command));
    }
  }
  if (out.file >= 0) {
    // The flush comes first in the condition, so it is done even after a failure; an earlier
    // result is kept over a later one.
    if (!out.writer->flush() && result == 0) result = out.writer->failure(REPORT_WRITE_ERROR);
    out.writer.reset();
    // Closing can fail too, and a report that otherwise succeeded then becomes a write error.
    if (crt::close(out.file) != 0 && result == 0) result = REPORT_WRITE_ERROR;
    // A report cut short is no report: no part of one is left behind.
    if (result != 0) crt::unlink(text_of(s.output_file));
  }
  // Undoes the border colour that clear_report_screen set for the report.
  if (out.device == DEVICE_SCREEN) set_border_colour(colours().screen_border_colour);
  return result;
}

}  // namespace kv
