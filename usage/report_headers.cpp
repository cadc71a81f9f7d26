/*
 * Builds the lines that head each page: the title block, the two heading lines and the separator.
 * The column functions turn the sort keys held in ReportOutput into positions, and the heading
 * lines are laid out from those positions. write_page_header sends the result through
 * emit_report_line, which itself calls write_page_header when a page is full. The line count
 * therefore has to be back at the top of the page before a header is begun.
 */
#include "usage/report_headers.h"

#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "usage/report_columns.h"
#include "usage/report_layouts.h"
#include "usage/report_text.h"

namespace kv {

namespace {

constexpr size_t TIMES_COLUMN = 47;
constexpr int KEY_COLUMN_COUNT = 4;

std::string_view heading(int column, int line) {
  const ReportColumn& c = REPORT_COLUMNS[static_cast<size_t>(column)];
  return line == 0 ? c.heading1 : c.heading2;
}

// A text centred on a line `width` wide: from width / 2 - length / 2.
size_t centre_column(size_t width, size_t length) { return length >= width ? 0 : width / 2 - length / 2; }

}  // namespace

// Each position is the sum of the heading widths before it. With primary key 2 and secondary key 1
// the order is 2, 1, 0, 3; a secondary key of -1 matches none of the keys in the loop.
std::vector<PlacedColumn> detailed_columns(const ReportOutput& out) {
  std::vector<PlacedColumn> columns;
  size_t position = 0;
  auto add = [&](int column) {
    columns.push_back({column, position});
    position += column_heading_width(column);
  };
  add(out.primary);
  if (out.secondary >= 0) add(out.secondary);
  for (int key = 0; key < KEY_COLUMN_COUNT; ++key) {
    if (key != out.primary && key != out.secondary) add(key);
  }
  return columns;
}

size_t detailed_time_block(const ReportOutput& out) {
  // The list is never empty, because the primary key is added without a condition.
  const PlacedColumn last = detailed_columns(out).back();
  return last.position + column_heading_width(last.column);
}

std::vector<PlacedColumn> summary_columns(const ReportOutput& out) {
  std::vector<PlacedColumn> columns = {{out.period_column, 0}};
  // With headings 10 wide for the period and 12 for the primary key, the three columns start at 0,
  // 11 and 23.
  const size_t second = 1 + column_heading_width(out.period_column);
  columns.push_back({out.primary, second});
  if (out.secondary >= 0) columns.push_back({out.secondary, second + column_heading_width(out.primary)});
  return columns;
}

std::string detailed_heading_line(const ReportOutput& out, int line) {
  std::string text(out.width, ' ');
  for (const PlacedColumn& c : detailed_columns(out)) place(text, c.position, heading(c.column, line));
  // The longer text has 22 characters, so at a width of 80 the block must start at column 58 or
  // before; place would lengthen the line otherwise.
  place(text, detailed_time_block(out), line == 0 ? "  TIME   TIME    TOTAL" : "  IN     OUT     TIME");
  return text;
}

std::string summary_heading_line(const ReportOutput& out, int line) {
  std::string text(out.width, ' ');
  for (const PlacedColumn& c : summary_columns(out)) place(text, c.position, heading(c.column, line));
  if (line == 0) {
    place(text, TIMES_COLUMN, "TIMES                 ");
    const std::string_view name = REPORT_COLUMNS[static_cast<size_t>(out.period_column)].long_name;
    // Ends the name at the right edge: WEEKLY at a width of 80 starts at column 74. The
    // subtraction is unsigned, so the name must not be longer than the line.
    place(text, out.width - name.size(), name);
  } else {
    place(text, TIMES_COLUMN, "USED      TOTAL TIME   PERCENTAGE");
  }
  return text;
}

std::string sort_description(const ReportOutput& out) {
  const ReportColumn& period = REPORT_COLUMNS[static_cast<size_t>(out.period_column)];
  const ReportColumn& primary = REPORT_COLUMNS[static_cast<size_t>(out.primary)];
  std::string text(period.long_name);
  text += out.layout == ReportLayout::DETAILED ? " DETAILED" : " SUMMARY";
  text += " REPORT SORTED BY ";
  // Without this test a column with an empty first heading would get two blanks after "BY".
  if (!primary.heading1.empty()) {
    text += primary.heading1;
    text += ' ';
  }
  text += primary.heading2;
  return text;
}

std::vector<std::string> title_lines(const ReportOutput& out) {
  const ConfigRecord& cfg = config();
  const size_t w = out.width;
  std::vector<std::string> lines;
  lines.emplace_back("   ");

  const std::string main_title(without_trailing_blanks(text_of(cfg.report_main_title)));
  std::string line;
  // An empty main title still gives a line, an empty one, so the block keeps its length.
  if (!main_title.empty()) place(line, centre_column(w, main_title.size()), main_title);
  lines.push_back(line);

  line = out.date_text;
  // The blanks are added after the date, so the date's length moves the page number. At a width of
  // 80 a date of 8 characters puts PAGE at column 73, and a number of two digits ends at the
  // width.
  line.append(w > 15 ? w - 15 : 0, ' ');
  line += "PAGE ";
  append_number(line, static_cast<uint64_t>(out.page), 1);
  const std::string sub_title(without_trailing_blanks(text_of(cfg.report_sub_title)));
  // Placed last, so a sub-title long enough to reach the date or the page number covers them.
  place(line, centre_column(w, sub_title.size()), sub_title);
  lines.push_back(line);

  line.assign(w, ' ');
  place(line, 0, out.time_text);
  if (out.layout != ReportLayout::BAR_GRAPH) {
    const std::string description = sort_description(out);
    place(line, centre_column(w, description.size()), description);
  }
  lines.push_back(line);
  lines.emplace_back("   ");
  return lines;
}

int write_page_header(ReportOutput& out) {
  const ColourScheme& c = config().colours;
  // Without the title block a screen page gives 3 of its 23 rows to the header.
  if (out.device != DEVICE_SCREEN) {
    for (const std::string& line : title_lines(out)) {
      if (const int r = emit_report_line(out, line, c.title_colour, c.background_colour); r != 0) return r;
    }
  }
  if (out.layout != ReportLayout::BAR_GRAPH) {
    const bool detailed = out.layout == ReportLayout::DETAILED;
    for (int line = 0; line < 2; ++line) {
      const std::string text = detailed ? detailed_heading_line(out, line) : summary_heading_line(out, line);
      if (const int r = emit_report_line(out, text, c.title_colour, c.background_colour); r != 0) return r;
    }
    // Filled to the last column, where the page handling looks to recognise a separator.
    const std::string separator(out.width, separator_char(out));
    if (const int r = emit_report_line(out, separator, c.border_colour, c.background_colour); r != 0) return r;
  }
  // Raised only after the title block has shown it, so the first page is numbered 1.
  ++out.page;
  out.page_started = true;
  return 0;
}

}  // namespace kv
