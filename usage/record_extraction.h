#pragma once
// Reading the records the criteria select: from the tagged logs (usage
// logs and the two event logs), or again from the last report's temp.srt
// when the selection has not changed. For a report the matching records
// are sorted into temp.srt, through run files when they do not fit the
// sort buffer; for a deletion every log is copied into its backup
// without them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "toolkit/lowlevel/report_settings.h"
#include "toolkit/scroll_list.h"
#include "usage/record_times.h"
#include "usage/sort_buffer.h"
#include "usage/usage_deletion.h"

namespace kv {

// The work of one extraction.
struct Extraction {
  Extraction(int print_flag, const ReportSettings& criteria, SortBuffer& sort_buffer);

  int print;
  const ReportSettings& settings;
  SortBuffer& buffer;
  int32_t range_start_day = 0;
  int32_t range_finish_day = 0;
  // T + "temp.srt".
  std::string sort_path;
  size_t runs = 0;
  uint64_t examined = 0;
  uint64_t matched = 0;
  RecordTimes times;
  // A deletion: the logs copied, and the one being copied now.
  Deletion deletion;
  DeletionLog* log = nullptr;
};

// The whole extraction. A report: 0 with the records in temp.srt or in
// `runs` run files, 1 when nothing matched, else the result code of the
// step that failed. A deletion ends with its question answered and the
// logs replaced or left: 0, 1, or a result code (every log then stays as
// it was).
int extract_records(Extraction& x, int selection_changed, ScrollList& list);

// One record in the next slot of the buffer (its usage part filled,
// `source` the bytes the log holds): examined, keyed, tested against the
// date range and Find Where, then kept for the report or left out of
// the backup. 0, or -5 (Esc), 3 (a run not written), 9 (the backup not
// written).
int filter_record(Extraction& x, uint8_t* slot, std::span<const uint8_t> source);

// Whether a record's primary key passes the Find Where test of the
// criteria.
bool match_find_where(const uint8_t* record, const ReportSettings& settings);

// Writes the text of an event code with its terminator at the
// application name of a sort record; nothing for an unknown code.
void get_event_text(uint8_t* record, uint16_t event_code);

// A log record as a sort record: a usage record goes into the usage part
// as it is; an event record of `event_log` is widened (names, date and
// time, its event text for the application).
void widen_log_record(uint8_t* slot, const uint8_t* source, bool event_log);

// True for a log name of an event log (EXCPTION or LOGINOUT, any case).
bool is_event_log_name(std::string_view name);

}  // namespace kv
