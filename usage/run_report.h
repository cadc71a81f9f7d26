#pragma once
// What F2 of the criteria screens hands the settings to: the extraction of
// the records the criteria select from the tagged logs, then the report or
// the deletion. This build has neither yet: it says so and changes
// nothing.

#include "toolkit/scroll_list.h"

namespace kv {

// The result after a message of its own; the criteria screen then reads
// the logs again on the next F2.
constexpr int REPORT_SHOWN_MESSAGE = -1;
// The result for a date range that selects nothing; the criteria screen
// puts the cursor on the start date.
constexpr int REPORT_INVALID_DATE_RANGE = 5;

// `print` non-zero for a report, 0 for a deletion; `selection_changed`
// non-zero when the records must be read from the logs again. Returns 0
// when done, else a result code whose message has been shown.
int run_report(int print, int selection_changed, ScrollList& logs);

}  // namespace kv
