#pragma once
// The three layouts of a report, each handed the records of temp.srt one
// by one and then closed: the Detailed report, the Summary as standard
// lines, and the Summary as bar graphs.

#include <cstdint>
#include <memory>

#include "usage/record_files.h"
#include "usage/report_output.h"

namespace kv {

class ReportLayoutWriter {
 public:
  virtual ~ReportLayoutWriter() = default;
  // One record (its sort record, valid only until the layout reads on in
  // the file); 0 or the result that ends the report.
  virtual int add(const uint8_t* record, bool first) = 0;
  // After the last record: the totals, the last graph. 0 or a result.
  virtual int close() = 0;
};

// `sort_file` is temp.srt as the report reads it; the standard lines read
// ahead in it for the total of each period.
std::unique_ptr<ReportLayoutWriter> make_detailed_report(ReportOutput& out);
std::unique_ptr<ReportLayoutWriter> make_summary_report(ReportOutput& out, RecordReader& sort_file);
// Null when the memory for its character grid cannot be had.
std::unique_ptr<ReportLayoutWriter> make_bar_graph_report(ReportOutput& out);

// The page header: on the printer and in a file the title block (five
// lines), then, except for a bar graph, the two heading lines of the
// layout and a separator. The page number goes up by one.
int write_page_header(ReportOutput& out);

}  // namespace kv
