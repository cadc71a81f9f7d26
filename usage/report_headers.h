#pragma once
// The heading lines of the Detailed and Summary layouts, and where their
// columns stand: the data lines of each layout put their texts at the
// same columns.

#include <string>
#include <vector>

#include "usage/report_output.h"

namespace kv {

// A column of a layout and the position it starts at.
struct PlacedColumn {
  int column;
  size_t position;
};

// Detailed: the primary key, the secondary key (if any), then the keys
// not sorted on, each as wide as its headings; the time block follows
// them.
std::vector<PlacedColumn> detailed_columns(const ReportOutput& out);
size_t detailed_time_block(const ReportOutput& out);
// Summary: the period, the primary key one column on, the secondary key
// (if any) right after it.
std::vector<PlacedColumn> summary_columns(const ReportOutput& out);

// Heading line 0 or 1 of the layout, `width` characters.
std::string detailed_heading_line(const ReportOutput& out, int line);
std::string summary_heading_line(const ReportOutput& out, int line);

// The five lines of the title block of a printed page.
std::vector<std::string> title_lines(const ReportOutput& out);

// "WEEKLY SUMMARY REPORT SORTED BY USER NAME".
std::string sort_description(const ReportOutput& out);

}  // namespace kv
