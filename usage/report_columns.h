#pragma once
// The columns of the usage reports: where each key stands in the sort
// record, how wide it is printed and its headings. Entries 0-3 are the
// sort keys (project, user, application, date), 6-10 the periods (6 plus
// the report group: DAY .. YEAR).

#include <array>
#include <cstddef>
#include <string_view>

namespace kv {

struct ReportColumn {
  size_t offset;
  size_t width;
  size_t heading_width;
  std::string_view heading1;
  std::string_view heading2;
  std::string_view long_name;
};

constexpr int PERIOD_COLUMN_BASE = 6;
constexpr int REPORT_COLUMN_COUNT = 11;

constexpr std::array<ReportColumn, REPORT_COLUMN_COUNT> REPORT_COLUMNS = {{
    {18, 10, 10, "PROJECT", "ID", "PROJECT ID"},
    {28, 10, 10, "", "USER NAME", "USER NAME"},
    {38, 23, 23, "", "APPLICATION NAME", "APPLICATION NAME"},
    {61, 8, 8, "", "DATE", "DATE"},
    {0, 8, 13, "COMPUTER", "ID", ""},
    {77, 5, 5, "", "", ""},
    {0, 6, 8, "DAY", "STARTING", "DAILY"},
    {0, 6, 8, "WEEK", "STARTING", "WEEKLY"},
    {0, 6, 8, "MONTH", "STARTING", "MONTHLY"},
    {0, 6, 8, "QUARTER", "STARTING", "QUARTERLY"},
    {0, 6, 8, "YEAR", "STARTING", "YEARLY"},
}};

// The printed width of a column: its longer heading, or one more than the
// heading width when that heading is shorter (project and user 11,
// application 24, date 9, period 8).
constexpr size_t column_heading_width(int column) {
  const ReportColumn& c = REPORT_COLUMNS[static_cast<size_t>(column)];
  const size_t longer = c.heading1.size() > c.heading2.size() ? c.heading1.size() : c.heading2.size();
  return longer < c.heading_width ? c.heading_width + 1 : longer;
}

}  // namespace kv
