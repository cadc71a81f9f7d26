/*
 * Brings log records one at a time into slots of the sort buffer, keys them and tests them against
 * the criteria. extract_records picks the source, and either source passes its records through
 * filter_record, which counts them and decides where they go. A report gathers its matches in the
 * buffer and writes them out as a run when it is full; a deletion hands the log's own bytes to the
 * DeletionLog that x.log points to. The first non-zero result stops the reading and is the one
 * returned.
 */
#include "usage/record_extraction.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/crt.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/string_routines.h"
#include "usage/log_discovery.h"
#include "usage/record_files.h"
#include "usage/sort_runs.h"
#include "usagelog/day_numbers.h"
#include "usagelog/event_record.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_record.h"

namespace kv {

namespace {

constexpr int STATUS_ROW = 19;
constexpr int COUNT_COLUMN = 30;
// Esc is looked for, and the counts shown, once every so many records.
constexpr uint64_t POLL_EVERY = 256;
constexpr size_t READ_BUFFER_BYTES = 256 * 1024;
constexpr int BINARY_READ = crt::OPEN_RDONLY | crt::OPEN_BINARY;
constexpr int BINARY_READ_WRITE = crt::OPEN_RDWR | crt::OPEN_BINARY;
constexpr std::string_view EXCEPTION_LOG_BASE = "EXCPTION";
constexpr std::string_view LOG_IN_OUT_LOG_BASE = "LOGINOUT";
// Offsets of the event record's fields.
constexpr size_t EVENT_NAMES_WIDTH = 20;
constexpr size_t EVENT_CODE = 20;
constexpr size_t EVENT_DATE = 22;
constexpr size_t EVENT_TIME = 24;

int32_t day_of_dos_date(uint16_t date) {
  int year = 0, month = 0, day = 0;
  unpack_dos_date(date, year, month, day);
  return day_number(year, month, day);
}

void show_counts(const Extraction& x) {
  const ColourScheme& c = config().colours;
  put_formatted(COUNT_COLUMN, STATUS_ROW, c.title_colour, c.background_colour, "%s %3llu %s %3llu", "Matched",
                static_cast<unsigned long long>(x.matched), "of", static_cast<unsigned long long>(x.examined));
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// strnicmp: at most n characters, letters compared as capitals, the
// first difference (or the end of both) decides.
int compare_ignoring_case(std::string_view a, std::string_view b, size_t n) {
  // A text that has ended reads as '\0', so the shorter one comes first: "AB" against "ABC" with n
  // = 3 gives -1 at the third character. With n = 0 any two texts are equal.
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(i < a.size() ? upper(a[i]) : '\0');
    const auto y = static_cast<unsigned char>(i < b.size() ? upper(b[i]) : '\0');
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

std::string base_of(const TreeNode& node) {
  const std::string name = log_name_of(node);
  return name.substr(0, name.find('.'));
}

// The report's temp.srt read once more, under the name temp.RPT.
int read_previous_sort(Extraction& x) {
  // The old sort file has to move away before it is read, because the new runs and the new
  // temp.srt are written under x.sort_path while this one is still open.
  const std::string previous = x.buffer.temp_directory + std::string(PREVIOUS_SORT_FILE_NAME);
  crt::unlink(previous);
  crt::rename(x.sort_path, previous);
  const int handle = crt::open(previous, BINARY_READ);
  if (handle < 0) {
    crt::unlink(x.sort_path);
    return 4;
  }
  std::vector<uint8_t> buffer(READ_BUFFER_BYTES / SORT_RECORD_SIZE * SORT_RECORD_SIZE);
  RecordReader reader(handle, SORT_RECORD_SIZE, buffer);
  int result = 0;
  for (const uint8_t* record = reader.next(); record != nullptr && result == 0; record = reader.next()) {
    // Markers between runs are no records, so they must not reach filter_record and its counts.
    if (is_run_end_marker({record, SORT_RECORD_SIZE})) continue;
    uint8_t* slot = x.buffer.next_slot();
    std::memcpy(slot, record, SORT_RECORD_SIZE);
    result = filter_record(x, slot, {record, SORT_RECORD_SIZE});
  }
  crt::close(handle);
  return result;
}

// One log, every whole record it holds as it is opened.
int read_log(Extraction& x, TreeNode& node) {
  const std::string name = base_of(node);
  const bool event_log = is_event_log_name(name);
  const size_t size = event_log ? EVENT_RECORD_SIZE : USAGE_RECORD_SIZE;
  DeletionLog* d = nullptr;
  if (!x.print) {
    DeletionLog& log = x.deletion.logs.emplace_back();
    log.node = &node;
    log.name = name;
    log.log_path = usage_log_path(name);
    log.backup_path = backup_path_of(name);
    log.record_size = size;
    // The entry already stands in x.deletion when this fails, so finish_deletion is still given
    // it.
    if (const int r = open_backup(log); r != 0) return r;
    d = &log;
  }
  const std::string path = usage_log_path(name);
  const int handle = crt::open(path, x.print ? BINARY_READ : BINARY_READ_WRITE);
  if (handle < 0) {
    if (d != nullptr) {
      close_backup(*d);
      crt::unlink(d->backup_path);
    } else {
      crt::unlink(x.sort_path);
    }
    return 4;
  }
  const size_t count = whole_records(handle, DATA_FILE_HEADER_SIZE, size);
  // The reader takes its starting offset from the handle, so the header is skipped before it is
  // built.
  crt::lseek(handle, static_cast<long>(DATA_FILE_HEADER_SIZE), 0);
  x.log = d;
  int result = 0;
  {
    std::vector<uint8_t> buffer(READ_BUFFER_BYTES / size * size);
    RecordReader reader(handle, size, buffer);
    for (size_t i = 0; i < count && result == 0; ++i) {
      const uint8_t* record = reader.next();
      if (record == nullptr) break;
      uint8_t* slot = x.buffer.next_slot();
      widen_log_record(slot, record, event_log);
      // The slot holds the widened form, while `source` keeps the bytes and size of the log's own
      // record; the backup needs the latter.
      result = filter_record(x, slot, {record, size});
    }
  }
  x.log = nullptr;
  if (d != nullptr) {
    // The log's handle stays open here and passes to the deletion entry; only a report closes it
    // at once.
    d->log = static_cast<DataHandle>(handle);
    d->measured = d->removed.size();
    const int closed = close_backup(*d);
    // The backup is closed even after a failed read, but an earlier result is not overwritten.
    if (result == 0) result = closed;
  } else {
    crt::close(handle);
  }
  return result;
}

int read_tagged_logs(Extraction& x, ScrollList& list) {
  for (TreeNode* node = list.head; node != nullptr; node = node->next) {
    if ((node->flags & NODE_TAGGED) == 0) continue;
    if (const int result = read_log(x, *node); result != 0) return result;
  }
  return 0;
}

// The records left in the buffer: temp.srt itself when they are all
// there are, else the last run.
int write_last_run(Extraction& x) {
  if (x.buffer.count == 0) return 0;
  if (x.runs == 0) return write_sort_run(x.buffer, 0, x.sort_path);
  // Numbered runs start at 1, as 0 stands for temp.srt itself. After two full buffers `runs` is 2
  // and the rest becomes run 3.
  ++x.runs;
  return write_sort_run(x.buffer, x.runs, x.sort_path);
}

}  // namespace

Extraction::Extraction(int print_flag, const ReportSettings& criteria, SortBuffer& sort_buffer)
    : print(print_flag), settings(criteria), buffer(sort_buffer) {}

bool is_event_log_name(std::string_view name) {
  // Only the first eight characters count, so a name with an extension, such as EXCPTION.LOG, is
  // recognised too.
  const std::string_view head = name.substr(0, 8);
  return same_text_ignoring_case(head, EXCEPTION_LOG_BASE) || same_text_ignoring_case(head, LOG_IN_OUT_LOG_BASE);
}

void get_event_text(uint8_t* record, uint16_t event_code) {
  const std::string_view text = event_text(event_code);
  if (text.empty()) return;
  std::memcpy(record + SORT_ACTIVITY, text.data(), text.size());
  record[SORT_ACTIVITY + text.size()] = 0;
}

void widen_log_record(uint8_t* slot, const uint8_t* source, bool event_log) {
  if (!event_log) {
    std::memcpy(slot + SORT_USAGE, source, USAGE_RECORD_SIZE);
    return;
  }
  // The slot may still hold an earlier record. Zeroing it also leaves an event without elapsed or
  // idle time, so compute_sort_keys makes it finish on its start day.
  std::memset(slot + SORT_USAGE, 0, USAGE_RECORD_SIZE);
  std::memcpy(slot + SORT_USAGE, source, EVENT_NAMES_WIDTH);
  std::memcpy(slot + SORT_START_DATE, source + EVENT_DATE, 2);
  std::memcpy(slot + SORT_START_TIME, source + EVENT_TIME, 2);
  get_event_text(slot, get_le16(source + EVENT_CODE));
}

bool match_find_where(const uint8_t* record, const ReportSettings& s) {
  if (s.primary_key == SORT_DATE || s.criteria_operator == FIND_ALL) return true;
  const size_t offset = s.primary_key == SORT_PROJECT ? SORT_PROJECT_ID
                        : s.primary_key == SORT_USER  ? SORT_USER_NAME
                                                      : SORT_ACTIVITY;
  const size_t width = s.primary_key == SORT_APPLICATION ? APPLICATION_FIELD_WIDTH : NAME_FIELD_WIDTH;
  const std::string field = pc::trim_blanks(field_text(record, offset, width));
  const std::string criteria = text_of(s.criteria_text);
  // "Begins with" compares just as many characters as the criteria text has: "AC" accepts "ACME".
  // The other operators use criteria_length; with 10, "ACME" is greater than "AC" because the
  // shorter text ends first.
  const size_t n = s.criteria_operator == FIND_BEGINS_WITH ? criteria.size() : s.criteria_length;
  const int c = compare_ignoring_case(field, criteria, n);
  switch (s.criteria_operator) {
    case FIND_EQUAL:
    case FIND_BEGINS_WITH: return c == 0;
    case FIND_AT_LEAST: return c >= 0;
    case FIND_AT_MOST: return c <= 0;
    case FIND_GREATER: return c > 0;
    case FIND_LESS: return c < 0;
    default: return true;
  }
}

int filter_record(Extraction& x, uint8_t* slot, std::span<const uint8_t> source) {
  ++x.examined;
  if (x.examined % POLL_EVERY == 0) {
    show_counts(x);
    if (check_cancel_key()) {
      // Esc drops the runs written so far, so a cancelled report leaves no partial result to be
      // merged.
      delete_sort_runs(x.buffer, x.matched, x.runs);
      return -5;
    }
  }
  // compute_sort_keys does not touch this column, so it is blanked here or it would keep what the
  // slot held before.
  std::memset(slot + SORT_COMPUTER_COLUMN, ' ', SORT_COMPUTER_WIDTH);
  compute_sort_keys(slot, x.times, x.settings.report_group);
  // The keys must be computed first, as they fill x.times. The whole run of a record has to lie in
  // the range: on the last day, a start at 23:50 lasting 10 minutes still matches, but 11 minutes
  // finish on the next day and do not.
  const bool match = x.times.start_day >= x.range_start_day && x.times.finish_day <= x.range_finish_day &&
                     match_find_where(slot, x.settings);
  if (match) ++x.matched;
  // A deletion passes on matches and non-matches alike and never raises buffer.count; the slot
  // serves only for the test.
  if (!x.print) return x.log == nullptr ? 0 : keep_or_remove(*x.log, source, match);
  if (!match) return 0;
  ++x.buffer.count;
  // The buffer is written as soon as it fills, so that the next record finds a free slot.
  if (!x.buffer.full()) return 0;
  ++x.runs;
  return write_sort_run(x.buffer, x.runs, x.sort_path);
}

int extract_records(Extraction& x, int selection_changed, ScrollList& list) {
  const ReportSettings& s = x.settings;
  x.range_start_day = day_of_dos_date(s.range_start);
  x.range_finish_day = day_of_dos_date(s.range_finish);
  x.sort_path = x.buffer.temp_directory + std::string(SORT_FILE_NAME);
  x.runs = 0;
  x.examined = x.matched = 0;
  // A deletion reads the logs in any case, since it needs their original bytes for the backups.
  const bool resort = x.print && !selection_changed;
  int result = resort ? read_previous_sort(x) : read_tagged_logs(x, list);
  // While reading, the counts appear only at multiples of 256, so the final figures are shown
  // here.
  show_counts(x);
  if (result == 0 && x.print) result = write_last_run(x);
  if (!x.print) {
    const bool confirmed = result == 0 && x.matched > 0 && ask_deletion(x.matched);
    // This runs after a failure or Esc as well, unconfirmed, because read_log leaves log handles
    // open in x.deletion.
    const int finished = finish_deletion(list, confirmed, x.deletion);
    if (result == 0) result = finished;
  }
  const ColourScheme& c = config().colours;
  clear_row_span(2, 79, STATUS_ROW, c.selection_colour, c.background_colour);
  if (result == 0 && x.matched == 0) result = 1;
  return result;
}

}  // namespace kv
