/*
 * Formats counts of uses and minutes as figures and writes the total lines of a report.
 * write_totals picks the figures for the layout, joins them to a label and sends the lines through
 * emit_report_line, so a total can itself start a new page. The Summary figures are built to end
 * at column 80, where the total lines and the data lines meet.
 */
#include "usage/report_totals.h"

#include "toolkit/lowlevel/program_records.h"
#include "usage/report_columns.h"
#include "usage/report_layouts.h"
#include "usage/report_text.h"

namespace kv {

namespace {

constexpr size_t FIGURES_COLUMN = 45;
constexpr size_t HOURS_COLUMN = 53;
constexpr std::string_view SPACED_TOTAL = "T O T A L";
constexpr std::string_view SPACED_REPORT = "R E P O R T";

// " 12.5 %" after the minutes: "%3ld.%1ld %%".
void append_percentage(std::string& line, uint64_t tenths) {
  append_number(line, tenths / 10, 3);
  line += '.';
  append_number(line, tenths % 10, 1);
  line += " %";
}

// "%7ld %7ld Hr %2d Min    %3ld.%1ld %%"
std::string summary_figures(const UseCount& count, uint64_t base) {
  std::string text;
  append_number(text, count.times, 7);
  text += ' ';
  append_number(text, count.minutes / 60, 7);
  text += " Hr ";
  append_number(text, count.minutes % 60, 2);
  text += " Min    ";
  append_percentage(text, tenths_of_percent(count.minutes, base));
  return text;
}

// "%-18s%s" of "TIMES USED: n" and "TOTAL TIME: h Hr m Min"
std::string detailed_figures(const UseCount& count) {
  std::string text = "TIMES USED: " + number_text(count.times, 1);
  // The maximum keeps a long count whole: 12 characters of label and 7 digits make 19, which a
  // plain resize to 18 would cut.
  text.resize(std::max<size_t>(text.size(), 18), ' ');
  text += "TOTAL TIME: " + number_text(count.minutes / 60, 1) + " Hr " + number_text(count.minutes % 60, 1) + " Min";
  return text;
}

std::string separator_from(const ReportOutput& out, size_t indent) {
  std::string line(out.width, ' ');
  for (size_t i = indent; i < out.width; ++i) line[i] = separator_char(out);
  return line;
}

}  // namespace

// Multiplies before dividing to keep the tenth, then drops the rest: 2 minutes of 3 give 666,
// shown as 66.6, so the shares of a period can add up to less than 100.0.
uint64_t tenths_of_percent(uint64_t minutes, uint64_t base) { return base == 0 ? 0 : minutes * 1000 / base; }

void put_percentage_figures(std::string& line, const UseCount& count, uint64_t base) {
  place(line, FIGURES_COLUMN, number_text(count.times, 6));
  std::string rest;
  if (count.minutes / 60 != 0) {
    append_number(rest, count.minutes / 60, 6);
    rest += " Hr ";
  } else {
    // As wide as six digits and " Hr ", so the minutes keep their column when there are no hours.
    rest.assign(10, ' ');
  }
  append_number(rest, count.minutes % 60, 2);
  rest += " Min    ";
  append_percentage(rest, tenths_of_percent(count.minutes, base));
  place(line, HOURS_COLUMN, rest);
}

int write_totals(ReportOutput& out, const UseCount& count, uint64_t base, size_t indent, TotalKind kind) {
  const ColourScheme& c = config().colours;
  const int fg = c.title_colour;
  const int bg = c.background_colour;
  const bool detailed = out.layout == ReportLayout::DETAILED;
  if (out.line < usable_page_lines(out) - 1) {
    if (const int r = emit_report_line(out, separator_from(out, indent), c.border_colour, bg); r != 0) return r;
  }
  const std::string figures = detailed ? detailed_figures(count) : summary_figures(count, base);
  std::string line;
  switch (kind) {
    case TotalKind::SUBTOTAL:
    case TotalKind::PERIOD: {
      std::string label = "SUBTOTAL";
      if (kind == TotalKind::PERIOD) {
        // WEEKLY becomes "W E E K L Y    T O T A L", with four blanks between the words, one of
        // them from spaced_letters.
        label = spaced_letters(REPORT_COLUMNS[static_cast<size_t>(out.period_column)].long_name);
        label += "   ";
        label += SPACED_TOTAL;
      }
      place(line, indent, label);
      const size_t at = out.width > figures.size() ? out.width - figures.size() : 0;
      // Figures of 36 characters start at column 44 of 80. A label that reaches that far pushes
      // them right, with one blank kept between.
      place(line, std::max(at, line.size() + 1), figures);
      break;
    }
    case TotalKind::REPORT: {
      line = std::string(SPACED_REPORT) + "   " + std::string(SPACED_TOTAL);
      // The Summary's 36 characters of figures then end at 80, and the times end at column 51 as
      // they do in put_percentage_figures.
      line.resize(detailed ? 36 : 44, ' ');
      line += figures;
      break;
    }
  }
  if (const int r = emit_report_line(out, line, fg, bg); r != 0) return r;
  if (kind != TotalKind::SUBTOTAL) {
    if (const int r = emit_report_line(out, separator_from(out, indent), c.border_colour, bg); r != 0) return r;
  }
  // The report total is the last, so no empty line follows it.
  if (kind != TotalKind::REPORT) return emit_report_line(out, "", fg, bg);
  return 0;
}

}  // namespace kv
