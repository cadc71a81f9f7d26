/*
 * Takes the records from the logs to a finished report: extraction into the sort buffer, a
 * question to the user, the merge of the runs and the printing. Each step runs only while result
 * is 0, and the message for the final result is shown once, at the end.
 */
#include "usage/run_report.h"

#include "platform/crt.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/message_box.h"
#include "usage/record_extraction.h"
#include "usage/report_output.h"
#include "usage/sort_buffer.h"
#include "usage/sort_runs.h"

namespace kv {

int run_report(int print, int selection_changed, ScrollList& logs) {
  const ReportSettings& s = config().report_settings;
  SortBuffer buffer;
  Extraction x(print, s, buffer);
  int result = prepare_sort_buffer(buffer, s, logs.tagged_size);
  if (result == 0) result = extract_records(x, selection_changed, logs);
  if (print) {
    const std::string question =
        crt::format("%s %llu %s %llu %s", "Matched", static_cast<unsigned long long>(x.matched), "of",
                    static_cast<unsigned long long>(x.examined), "Records.\nContinue Report?");
    // Any answer but Yes becomes a cancel, for which no message is shown.
    if (result == 0 && message_box(question, MB_YES_NO, 0, 0, 0, nullptr) != 'Y') result = REPORT_CANCELLED;
    if (result == 0 && x.runs > 0) result = merge_sort_runs(buffer, x.sort_path, x.matched, x.runs);
    // No run file outlives a report that stopped.
    if (result != 0 && buffer.capacity > 0) delete_sort_runs(buffer, x.matched, x.runs);
    // Gives the sort memory back before the report needs memory of its own. The call further down
    // then meets a buffer already released, so release_sort_buffer has to accept that.
    release_sort_buffer(buffer);
    if (result == 0) result = print_report(x.sort_path, s);
  }
  release_sort_buffer(buffer);
  show_report_result(result);
  return result;
}

}  // namespace kv
