/*
 * Builds the body of a report, one text line per sorted usage record, broken into periods and,
 * inside a period, into groups that share a primary key value. Records arrive one at a time
 * through add, which relies on their order: a changed period or primary value closes the level
 * before it with a total. The same duration feeds three running counts, and close writes what is
 * still open, then the report total. Any non-zero result from an output call goes straight back to
 * the caller and ends that step. The time and duration texts are built by free functions that also
 * have string-returning forms.
 */
#include "usage/detailed_report.h"

#include <cstring>

#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/string_routines.h"
#include "usage/record_times.h"
#include "usage/report_columns.h"
#include "usage/report_headers.h"
#include "usage/report_layouts.h"
#include "usage/report_text.h"
#include "usage/report_totals.h"
#include "usage/sort_record.h"

namespace kv {

namespace {


// Holds the state carried from one record to the next: the open period, the last primary value and
// the running counts. The caller passes first for the opening record and calls close once after
// the last add.
class DetailedReport : public ReportLayoutWriter {
 public:
  explicit DetailedReport(ReportOutput& out)
      : out_(out), columns_(detailed_columns(out)), time_block_(detailed_time_block(out)) {}
  int add(const uint8_t* record, bool first) override;
  int close() override;

 private:
  int end_period();
  int start_period(int32_t day);
  // The text of a key column: the field as the record holds it, the start
  // date for the date.
  std::string_view column_text(int column, const uint8_t* record);
  void put_column(std::string& line, const PlacedColumn& c, const uint8_t* record);

  ReportOutput& out_;
  std::vector<PlacedColumn> columns_;
  size_t time_block_;
  // Refilled by compute_sort_keys for each record; the date column, the period test and the two
  // time columns all read it, so keys come first in add.
  RecordTimes t_;
  SortRecord record_{};
  int32_t period_day_ = -1;
  std::string primary_text_;
  // Nested counts: primary_ restarts at a new primary value or period, period_ at a new period,
  // and report_ runs to the end.
  UseCount primary_, period_, report_;
  // True when a header or total was the last thing written, so the next record line must show its
  // primary value even if unchanged.
  bool just_printed_ = false;
  std::string line_;
};

std::string_view DetailedReport::column_text(int column, const uint8_t* record) {
  if (column == SORT_DATE) return report_date_text(out_, t_.start_day);
  const ReportColumn& c = REPORT_COLUMNS[static_cast<size_t>(column)];
  return field_text(record, c.offset, c.width);
}

void DetailedReport::put_column(std::string& line, const PlacedColumn& c, const uint8_t* record) {
  place(line, c.position, column_text(c.column, record));
}

// The open subtotal goes out before the period total. Both counts are then cleared so that nothing
// carries over into the next period.
int DetailedReport::end_period() {
  if (primary_.times > 0) {
    if (const int r = write_totals(out_, primary_, 0, column_heading_width(out_.primary), TotalKind::SUBTOTAL); r != 0) {
      return r;
    }
  }
  primary_ = UseCount{};
  const int r = write_totals(out_, period_, 0, 0, TotalKind::PERIOD);
  period_ = UseCount{};
  just_printed_ = true;
  return r;
}

// Clearing primary_text_ makes the first record of the period count as a new primary value, even
// when it equals the last one of the period before.
int DetailedReport::start_period(int32_t day) {
  const ColourScheme& c = config().colours;
  period_day_ = day;
  primary_text_.clear();
  std::string header(REPORT_COLUMNS[static_cast<size_t>(out_.period_column)].heading1);
  header += " STARTING: ";
  header += report_date_text(out_, day);
  if (const int r = emit_report_line(out_, header, c.title_colour, c.background_colour); r != 0) return r;
  // The underline is exactly as long as the heading text, date included.
  const std::string underline(header.size(), separator_char(out_));
  if (const int r = emit_report_line(out_, underline, c.border_colour, c.background_colour); r != 0) return r;
  just_printed_ = true;
  return 0;
}

int DetailedReport::add(const uint8_t* source, bool first) {
  // The record is copied because compute_sort_keys takes a writable record, while the source is
  // const.
  std::memcpy(record_.data(), source, SORT_RECORD_SIZE);
  uint8_t* r = record_.data();
  compute_sort_keys(r, t_, out_.group);
  // On the first record there is no period to close, so only a header is written. Later a changed
  // period_day closes the old period before it opens the new one.
  if (first || t_.period_day != period_day_) {
    if (!first) {
      if (const int e = end_period(); e != 0) return e;
    }
    if (const int e = start_period(t_.period_day); e != 0) return e;
  }
  const ColourScheme& c = config().colours;
  std::string& line = line_;
  // The line starts as blanks up to the time columns, so columns left out, such as a repeated
  // primary value, stay blank.
  line.assign(time_block_, ' ');
  const std::string_view primary = column_text(out_.primary, r);
  // The comparison ignores case, so "SMITH" followed by "Smith" stays in one group and shows the
  // spelling of the first. The subtotal must be written before primary_ is cleared and before this
  // record is counted.
  if (!same_text_ignoring_case(primary, primary_text_)) {
    if (primary_.times > 0) {
      const size_t indent = column_heading_width(out_.primary);
      if (const int e = write_totals(out_, primary_, 0, indent, TotalKind::SUBTOTAL); e != 0) return e;
      just_printed_ = true;
    }
    primary_ = UseCount{};
    primary_text_ = primary;
    put_column(line, columns_[0], r);
  } else if (just_printed_ || out_.page_started || next_line_starts_page(out_)) {
    // The value shows again under a total or header and on a new page.
    put_column(line, columns_[0], r);
  }
  const uint32_t duration = get_le32(r + SORT_DURATION);
  primary_.add(duration);
  period_.add(duration);
  report_.add(duration);
  // Column 0 is the primary column and has been dealt with above, so the loop starts at 1.
  for (size_t i = 1; i < columns_.size(); ++i) put_column(line, columns_[i], r);
  // Cuts off text that ran past the time block, so that the appended times always start in the
  // same column.
  line.resize(time_block_, ' ');
  append_time_column(line, t_.start_minute);
  append_time_column(line, t_.finish_minute);
  append_duration_column(line, duration, t_.finish_minute);
  just_printed_ = false;
  return emit_report_line(out_, line, c.selection_colour, c.background_colour);
}

// The last period has no following record to close it, so it is closed here. On the screen the
// result of the final pause becomes the result of the report.
int DetailedReport::close() {
  if (const int r = end_period(); r != 0) return r;
  if (const int r = write_totals(out_, report_, 0, 0, TotalKind::REPORT); r != 0) return r;
  return out_.device == DEVICE_SCREEN ? page_pause(PAUSE_END) : 0;
}

}  // namespace

void append_time_column(std::string& line, int32_t minute) {
  if (minute == 0) {
    line += "    N/A";
    return;
  }
  // The 24-hour remainder turns minute 1440 into hour 0. For the 12-hour form, hour 0 gives (0 +
  // 11) % 12 + 1 = 12, hour 9 gives 9 and hour 22 gives 10; hour 12 also gives 12, but with "p".
  const int hour = minute / 60 % 24;
  const int twelve = (hour + 11) % 12 + 1;
  line += ' ';
  append_number(line, static_cast<uint64_t>(twelve), 2);
  line += ':';
  const int of_hour = minute % 60;
  line += static_cast<char>('0' + of_hour / 10);
  line += static_cast<char>('0' + of_hour % 10);
  line += hour < 12 ? 'a' : 'p';
}

void append_duration_column(std::string& line, uint32_t minutes, int32_t finish_minute) {
  // Both values must be 0 for "N/A": a finished record that lasted less than a minute shows 0:00.
  if (minutes == 0 && finish_minute == 0) {
    line += "   N/A";
    return;
  }
  line += ' ';
  append_number(line, minutes / 60, 3);
  line += ':';
  line += static_cast<char>('0' + minutes % 60 / 10);
  // The last digit needs no % 60, since 60 is a multiple of 10: 135 minutes gives 2 hours, then 15
  // / 10 = 1 and 135 % 10 = 5, so 2:15.
  line += static_cast<char>('0' + minutes % 10);
}

std::string format_time_column(int32_t minute) {
  std::string text;
  append_time_column(text, minute);
  return text;
}

std::string format_duration_column(uint32_t minutes, int32_t finish_minute) {
  std::string text;
  append_duration_column(text, minutes, finish_minute);
  return text;
}

std::unique_ptr<ReportLayoutWriter> make_detailed_report(ReportOutput& out) {
  return std::make_unique<DetailedReport>(out);
}

}  // namespace kv
