// The Summary as standard lines: one line per primary value (and
// secondary value) within each period, with the times used, the total
// time and its share of the period's time.

#include <cstring>

#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "usage/record_times.h"
#include "usage/report_columns.h"
#include "usage/report_headers.h"
#include "usage/report_layouts.h"
#include "usage/report_text.h"
#include "usage/report_totals.h"
#include "usage/sort_record.h"

namespace kv {

namespace {

constexpr int STATUS_ROW = 24;


// The minutes of every record of the period from the current place of
// the file on; the place is kept.
uint64_t sum_group_duration(RecordReader& file, uint16_t period_day) {
  // The caller has already taken the current record, so the sum covers only those after it; add()
  // puts the current one's duration on top.
  const long here = file.position();
  uint64_t minutes = 0;
  for (const uint8_t* r = file.next(); r != nullptr; r = file.next()) {
    if (is_run_end_marker({r, SORT_RECORD_SIZE})) continue;
    // The sum relies on the records lying in period order: the first one of another day ends it.
    if (get_be16(r + SORT_PERIOD_DAY) != period_day) break;
    minutes += get_le32(r + SORT_DURATION);
  }
  // The place must be put back, or the records just summed would be missed by whoever reads on
  // from this reader.
  file.seek(here);
  return minutes;
}

// Takes the sorted records one by one through add() and is ended by close(). Each record counts in
// four nested sums: line, primary value, period and report. When a value changes, the sums it ends
// are written from the inside out and cleared: a new period ends the primary value, which in turn
// ends the line.
class SummaryReport : public ReportLayoutWriter {
 public:
  SummaryReport(ReportOutput& out, RecordReader& file) : out_(out), file_(file), columns_(summary_columns(out)) {
    if (out_.device == DEVICE_SCREEN) {
      const ColourScheme& c = config().colours;
      center_text(STATUS_ROW, 0, 79, "Compiling Report Data", c.title_colour, c.background_colour);
    }
  }
  int add(const uint8_t* record, bool first) override;
  int close() override;

 private:
  int end_line();
  int end_primary();
  int end_period();
  std::string key_text(int column, const uint8_t* record);

  ReportOutput& out_;
  RecordReader& file_;
  std::vector<PlacedColumn> columns_;
  RecordTimes t_;
  SortRecord record_{};
  int32_t period_day_ = -1;
  std::string period_text_;
  // The minutes of the whole current period, against which its lines and totals are measured. A
  // first record of 30 minutes followed by 20 and 10 in the same period gives 60.
  uint64_t base_ = 0;
  // False before the first record and after end_primary(), so that the next record sets both texts
  // even when its primary value is the same as before.
  bool have_line_ = false;
  std::string primary_text_, secondary_text_;
  UseCount line_, primary_, period_, report_;
};

std::string SummaryReport::key_text(int column, const uint8_t* record) {
  // The date is taken from t_, so compute_sort_keys must have run for this record first.
  if (column == SORT_DATE) return report_date_text(out_, t_.start_day);
  const ReportColumn& c = REPORT_COLUMNS[static_cast<size_t>(column)];
  return std::string(field_text(record, c.offset, c.width));
}

int SummaryReport::end_line() {
  if (!have_line_ || line_.times == 0) return 0;
  const ColourScheme& c = config().colours;
  std::string line(out_.width, ' ');
  place(line, columns_[0].position, period_text_);
  place(line, columns_[1].position, primary_text_);
  if (columns_.size() > 2) place(line, columns_[2].position, secondary_text_);
  put_percentage_figures(line, line_, base_);
  // The figures are already in the text, so the sum can start again for the next line; the outer
  // sums go on.
  line_ = UseCount{};
  return emit_report_line(out_, line, c.selection_colour, c.background_colour);
}

int SummaryReport::end_primary() {
  if (const int r = end_line(); r != 0) return r;
  // Without a secondary key every line is a primary value's own total.
  if (columns_.size() > 2 && primary_.times > 0) {
    if (const int r = write_totals(out_, primary_, base_, columns_[2].position, TotalKind::SUBTOTAL); r != 0) return r;
  }
  primary_ = UseCount{};
  have_line_ = false;
  return 0;
}

int SummaryReport::end_period() {
  // The last line and its subtotal must stand above the period total.
  if (const int r = end_primary(); r != 0) return r;
  const int r = write_totals(out_, period_, base_, columns_[1].position, TotalKind::PERIOD);
  period_ = UseCount{};
  return r;
}

int SummaryReport::add(const uint8_t* source, bool first) {
  // The copy gives compute_sort_keys a record it may change, and keeps the data whatever the read
  // ahead in sum_group_duration does to the memory behind `source`.
  std::memcpy(record_.data(), source, SORT_RECORD_SIZE);
  uint8_t* r = record_.data();
  compute_sort_keys(r, t_, out_.group);
  const uint32_t duration = get_le32(r + SORT_DURATION);
  if (first || t_.period_day != period_day_) {
    if (!first) {
      // The old period's totals need the old base_, so they are written before it is replaced.
      if (const int e = end_period(); e != 0) return e;
    }
    period_day_ = t_.period_day;
    period_text_ = report_date_text(out_, t_.period_day);
    // The percentages of the period are of all its time.
    base_ = duration + sum_group_duration(file_, static_cast<uint16_t>(t_.period_day));
  }
  const std::string primary = key_text(out_.primary, r);
  const std::string secondary = columns_.size() > 2 ? key_text(out_.secondary, r) : std::string();
  // Neighbouring records whose names differ only in case share a line, which shows the spelling
  // met first.
  if (!have_line_ || !same_text_ignoring_case(primary, primary_text_)) {
    if (const int e = end_primary(); e != 0) return e;
    primary_text_ = primary;
    secondary_text_ = secondary;
    have_line_ = true;
  } else if (!same_text_ignoring_case(secondary, secondary_text_)) {
    if (const int e = end_line(); e != 0) return e;
    secondary_text_ = secondary;
  }
  // Counting comes after the breaks, so the record falls to the groups it opens and not to those
  // just closed.
  line_.add(duration);
  primary_.add(duration);
  period_.add(duration);
  report_.add(duration);
  return 0;
}

int SummaryReport::close() {
  if (const int r = end_period(); r != 0) return r;
  // The report total is measured against its own minutes, not against those of the last period.
  if (const int r = write_totals(out_, report_, report_.minutes, 0, TotalKind::REPORT); r != 0) return r;
  return out_.device == DEVICE_SCREEN ? page_pause(PAUSE_END) : 0;
}

}  // namespace

// The writer keeps references to both arguments, so they must outlive it.
std::unique_ptr<ReportLayoutWriter> make_summary_report(ReportOutput& out, RecordReader& sort_file) {
  return std::make_unique<SummaryReport>(out, sort_file);
}

}  // namespace kv
