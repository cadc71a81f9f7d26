#pragma once
// What F2 of the criteria screens hands the settings to: the records the
// criteria select are read from the tagged logs, then printed as the
// report or deleted.

#include "toolkit/scroll_list.h"
#include "usage/report_results.h"

namespace kv {

// `print` non-zero for a report, 0 for a deletion; `selection_changed`
// non-zero when the records must be read from the logs again (else the
// last report's temp.srt is sorted again). 0 when done, -5 when
// cancelled, -1 after a message of its own, else a result code whose
// message has been shown.
int run_report(int print, int selection_changed, ScrollList& logs);

}  // namespace kv
