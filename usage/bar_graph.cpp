/*
 * Draws bar charts of how many records fall in each hour, weekday, month, quarter or year, one
 * chart for each run of records with the same key. Records reach add one at a time and must come
 * grouped by key, and by period for daily and weekly charts, because a change there finishes the
 * chart in hand. Until then only the slot counts grow; end_graph turns them into a picture, clears
 * them and lets the next record open a new chart. The screen is drawn on directly, while the
 * printer and file get the same drawing from a character grid, sent out row by row.
 */
#include "usage/bar_graph.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/ascii_text.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/string_routines.h"
#include "usage/report_columns.h"
#include "usage/report_layouts.h"
#include "usage/report_text.h"
#include "usage/sort_record.h"
#include "toolkit/lowlevel/report_settings.h"

namespace kv {

namespace {

constexpr int GRID_ROWS = 25;
constexpr int GRID_COLUMNS = 80;
constexpr int STATUS_ROW = 24;
constexpr int TITLE_ROW = 1;
constexpr int PERIOD_ROW = 2;
constexpr int BASE_ROW = 19;   // the lowest row of a bar
constexpr int AXIS_ROW = 20;
constexpr int LABEL_ROW = 21;
constexpr int AXIS_COLUMN = 15;
constexpr int VALUE_COLUMN = 10;
constexpr int LAST_AXIS_OFFSET = 54;  // the x axis runs to column 69
// Marks 1 to 15 stand in rows 18 down to 4. A bar can be one row taller than the last mark, see
// graph_scale.
constexpr int SCALE_ROWS = 15;
constexpr int WORDS_COLUMN = 3;
constexpr std::string_view WORDS = "NUMBER OF USES";
// The lines a chart takes in a file, its header included, and which the
// filler makes up to a page.
constexpr int GRAPH_PAGE_LINES = 36;

// Line and block characters of the PC's code page 437, one byte each, so that one character fills
// one cell of the grid.
constexpr char VERTICAL = '\xB3';
constexpr char CROSS = '\xC5';
constexpr char CORNER = '\xC0';
constexpr char HORIZONTAL = '\xC4';
constexpr char BLOCK = '\xDB';

// Slot 0 is 6 in the morning and slot 16 is 10 at night. The numbers 6 to 10 occur twice, which is
// why draw puts AM and PM at the ends of the label row.
constexpr std::array<std::string_view, 17> HOURS = {"6", "7", "8", "9", "10", "11", "12", "1", "2",
                                                    "3", "4", "5", "6", "7", "8",  "9",  "10"};
constexpr std::array<std::string_view, 7> DAYS = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 4> QUARTERS = {"1st", "2nd", "3rd", "4th"};

// Columns from one bar to the next. A bar is three columns wide, so a step below 3 would make bars
// overlap, and the step times the number of slots must stay within LAST_AXIS_OFFSET: 17 hours at 3
// give 51, 12 months at 4 give 48.
int step_of(int group) {
  switch (group) {
    case GROUP_DAILY: return 3;
    case GROUP_WEEKLY: return 7;
    case GROUP_MONTHLY: return 4;
    case GROUP_QUARTERLY: return 12;
    default: return 30;
  }
}

size_t slot_count(int group) {
  switch (group) {
    case GROUP_DAILY: return HOURS.size();
    case GROUP_WEEKLY: return DAYS.size();
    case GROUP_MONTHLY: return MONTHS.size();
    case GROUP_QUARTERLY: return QUARTERS.size();
    default: return 1;
  }
}

// Keeps highest equal to the largest slot as the counts grow. The scale depends on it, and
// end_graph takes a highest of 0 to mean there is nothing to draw. The slot is not checked here,
// so callers must keep it in range.
void count(GraphCounts& c, size_t slot) {
  c.highest = std::max(c.highest, ++c.slots[slot]);
}

// The last two decimal digits with a leading zero: 2005 gives "05".
std::string two_digits(int value) {
  std::string text;
  text += static_cast<char>('0' + value / 10 % 10);
  text += static_cast<char>('0' + value % 10);
  return text;
}

// One chart: drawn straight on the screen, or into the grid for the
// printer and the file.
class Chart {
 public:
  explicit Chart(std::string* grid) : grid_(grid) {}
  // In the grid, text is cut at the right edge, since the rows lie end to end and a longer text
  // would run on into the next one. The colour matters only on the screen. Row and starting column
  // are not checked.
  void put(std::string_view text, int row, int column, int fg) {
    if (grid_ != nullptr) {
      for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < GRID_COLUMNS; ++i) {
        (*grid_)[static_cast<size_t>(row * GRID_COLUMNS + column) + i] = text[i];
      }
    } else {
      put_string_on_row(column, row, fg, config().colours.background_colour, text);
    }
  }
  void centre(std::string_view text, int row, int fg) {
    put(text, row, text.size() >= GRID_COLUMNS ? 0 : static_cast<int>((GRID_COLUMNS - text.size()) / 2), fg);
  }

 private:
  std::string* grid_;
};

class BarGraphReport : public ReportLayoutWriter {
 public:
  // The grid stays empty for the screen, and draw and end_graph tell the two kinds of output apart
  // by that.
  explicit BarGraphReport(ReportOutput& out) : out_(out) {
    if (out_.device != DEVICE_SCREEN) grid_.assign(GRID_ROWS * GRID_COLUMNS, ' ');
  }
  int add(const uint8_t* record, bool first) override;
  int close() override { return end_graph(true); }

 private:
  int end_graph(bool closing);
  void draw();
  int emit_graph_rows();
  void show_compiling();

  ReportOutput& out_;
  std::string grid_;
  GraphCounts counts_;
  RecordTimes t_;
  SortRecord record_{};
  // A copy of the key text, not a view, because record_ is overwritten by each following record
  // while the title still needs the key of the finished graph.
  std::string key_field_;
  int32_t period_day_ = 0;
  // The next record starts a graph: the graph takes its key and period.
  bool fresh_ = true;
};

void BarGraphReport::show_compiling() {
  if (out_.device != DEVICE_SCREEN) return;
  const ColourScheme& c = config().colours;
  center_text(STATUS_ROW, 0, 79, "Compiling Report Data", c.title_colour, c.background_colour);
}

// The order matters: the old graph must be finished before the new record is counted, or the
// record would land in the wrong chart. A nonzero result from finishing it is passed on at once,
// and the record is then not counted.
int BarGraphReport::add(const uint8_t* source, bool first) {
  std::memcpy(record_.data(), source, SORT_RECORD_SIZE);
  compute_sort_keys(record_.data(), t_, out_.group);
  const ReportColumn& key = REPORT_COLUMNS[static_cast<size_t>(out_.primary)];
  const std::string_view field = field_text(record_.data(), key.offset, key.width);
  if (first) {
    show_compiling();
  } else {
    // Monthly and quarterly records take their slots from their own period's month, so one graph
    // spans several periods and a new period must not end it. Only a daily or weekly graph covers
    // a single period.
    const bool by_period = out_.group == GROUP_DAILY || out_.group == GROUP_WEEKLY;
    if (!same_text_ignoring_case(field, key_field_) || (by_period && t_.period_day != period_day_)) {
      if (const int r = end_graph(false); r != 0) return r;
    }
  }
  if (fresh_) {
    key_field_ = field;
    period_day_ = t_.period_day;
    fresh_ = false;
  }
  count_graph_slot(counts_, t_, out_.group);
  return 0;
}

// Shows or writes the graph gathered so far and makes ready for the next. A graph without counts,
// such as a daily one whose records all lie outside the charted hours, is passed over without a
// page or a pause. The counts are cleared whatever the result.
int BarGraphReport::end_graph(bool closing) {
  int result = 0;
  if (counts_.highest != 0) {
    draw();
    if (out_.device == DEVICE_SCREEN) {
      result = page_pause(closing ? PAUSE_END : PAUSE_NEXT_GRAPH);
      const ColourScheme& c = config().colours;
      clear_row_span(10, 70, STATUS_ROW, c.selection_colour, c.background_colour);
      if (result == 0 && !closing) show_compiling();
    } else {
      result = emit_graph_rows();
    }
  }
  counts_ = GraphCounts{};
  fresh_ = true;
  if (!grid_.empty()) grid_.assign(GRID_ROWS * GRID_COLUMNS, ' ');
  return result;
}

void BarGraphReport::draw() {
  const ColourScheme& c = config().colours;
  const int fg = c.selection_colour;
  const int bg = c.background_colour;
  Chart chart(grid_.empty() ? nullptr : &grid_);
  // The screen still holds the previous chart, so its areas are blanked first. The grid needs no
  // such step, as it is blank at the start and after each graph.
  if (grid_.empty()) {
    clear_row_span(2, 80, TITLE_ROW, fg, bg);
    for (int row = PERIOD_ROW; row <= BASE_ROW; ++row) {
      clear_row_span(16, 80, row, fg, bg);
      clear_row_span(10, 16, row, fg, bg);
    }
    clear_row_span(15, 81, 23, fg, bg);
  }
  const ReportColumn& key = REPORT_COLUMNS[static_cast<size_t>(out_.primary)];
  const ReportColumn& period = REPORT_COLUMNS[static_cast<size_t>(out_.period_column)];
  const std::string key_text = pc::trim_blanks(key_field_);
  chart.centre("Summary REPORT FOR " + std::string(key.long_name) + " '" + key_text + "'", TITLE_ROW, c.title_colour);
  int year = 0, month = 0, date = 0;
  split_day_number(period_day_, year, month, date);
  if (out_.group == GROUP_DAILY || out_.group == GROUP_WEEKLY) {
    chart.centre(std::string(period.heading1) + " STARTING: " + report_date_text(out_, period_day_), PERIOD_ROW,
                 c.title_colour);
  } else {
    chart.centre("YEAR STARTING: 01-01-" + two_digits(year), PERIOD_ROW, c.title_colour);
  }

  const uint32_t scale = graph_scale(counts_.highest);
  chart.put(std::string(1, VERTICAL), BASE_ROW, AXIS_COLUMN, fg);
  for (int i = 1; i <= SCALE_ROWS; ++i) {
    const int row = BASE_ROW - i;
    chart.put(std::string(1, CROSS), row, AXIS_COLUMN, fg);
    chart.put(number_text(static_cast<uint64_t>(i) * scale, 4), row, VALUE_COLUMN, fg);
    // Dashes cross the chart at marks 4, 8 and 12. The bars are drawn later and cover them.
    if (i % 4 == 0) chart.put(std::string(LAST_AXIS_OFFSET, '-'), row, AXIS_COLUMN + 1, fg);
  }
  for (size_t i = 0; i < WORDS.size(); ++i) {
    // Written downwards, one letter to a row: 14 letters centred on row 12 start at row 5 and end
    // at row 18.
    chart.put(WORDS.substr(i, 1), 12 - static_cast<int>(WORDS.size() / 2) + static_cast<int>(i), WORDS_COLUMN, fg);
  }

  const int step = step_of(out_.group);
  chart.put(std::string(1, CORNER), AXIS_ROW, AXIS_COLUMN, fg);
  for (int i = 1; i <= LAST_AXIS_OFFSET; ++i) {
    if (i % step != 0) {
      chart.put(std::string(1, HORIZONTAL), AXIS_ROW, AXIS_COLUMN + i, fg);
      continue;
    }
    const std::string label = graph_label(out_.group, static_cast<size_t>(i / step - 1), year);
    // The axis ends early once the slots run out: a monthly chart stops at offset 52, where a
    // thirteenth month would stand.
    if (label.empty()) break;
    chart.put(std::string(1, CROSS), AXIS_ROW, AXIS_COLUMN + i, fg);
    // Hour labels start in the middle column of their bar, the longer labels at its left edge.
    chart.put(label, LABEL_ROW, (out_.group == GROUP_DAILY ? AXIS_COLUMN : AXIS_COLUMN - 1) + i, fg);
  }
  if (out_.group == GROUP_DAILY) {
    chart.put("AM", LABEL_ROW, 14, fg);
    chart.put("PM", LABEL_ROW, 69, fg);
  }

  for (size_t slot = 0; slot < slot_count(out_.group); ++slot) {
    const uint32_t n = counts_.slots[slot];
    if (n == 0) continue;
    const int i = static_cast<int>(slot + 1) * step;
    // Rounded up, so that even a single use shows as one row. With a highest count of 40 the scale
    // is 3: 40 uses give 14 rows and 1 use gives 1.
    const int height = static_cast<int>((n + scale - 1) / scale);
    for (int h = 0; h < height; ++h) chart.put(std::string(3, BLOCK), BASE_ROW - h, AXIS_COLUMN - 1 + i, c.border_colour);
    const int row = BASE_ROW - height;
    if (n < 10) {
      chart.put(number_text(n, 1), row, AXIS_COLUMN + i, fg);
    } else {
      chart.put(number_text(n, 3), row, AXIS_COLUMN - 1 + i, fg);
    }
  }
}

// Must run only when the grid is filled, that is, not for the screen. The printer ends the page
// with a form feed; otherwise blank lines fill it, 24 of them at 60 lines a page and none at 36 or
// fewer.
int BarGraphReport::emit_graph_rows() {
  const ColourScheme& c = config().colours;
  if (const int r = write_page_header(out_); r != 0) return r;
  for (int row = 0; row < GRID_ROWS; ++row) {
    const std::string_view line(grid_.data() + row * GRID_COLUMNS, GRID_COLUMNS);
    if (const int r = emit_report_line(out_, line, c.selection_colour, c.background_colour); r != 0) return r;
  }
  if (out_.device == DEVICE_PRINTER) return emit_report_line(out_, std::string(1, FORM_FEED), 0, 0);
  for (int i = 0; i < out_.lines_per_page - GRAPH_PAGE_LINES; ++i) {
    if (const int r = emit_report_line(out_, " ", c.selection_colour, c.background_colour); r != 0) return r;
  }
  return 0;
}

}  // namespace

// Uses per row, chosen so that no bar exceeds 16 rows: 15 gives 1 and 15 rows, 16 gives 2 and 8
// rows, 31 gives 2 and 16 rows. A bar of 16 rows reaches row 4 with its count in row 3, just below
// the period line.
uint32_t graph_scale(uint32_t highest) { return 1 + highest / 16; }

// An empty result means the slot lies past the last one, which draw relies on to end the axis.
std::string graph_label(int group, size_t slot, int period_year) {
  switch (group) {
    case GROUP_DAILY: return slot < HOURS.size() ? std::string(HOURS[slot]) : std::string();
    case GROUP_WEEKLY: return slot < DAYS.size() ? std::string(DAYS[slot]) : std::string();
    case GROUP_MONTHLY: return slot < MONTHS.size() ? std::string(MONTHS[slot]) : std::string();
    case GROUP_QUARTERLY: return slot < QUARTERS.size() ? std::string(QUARTERS[slot]) : std::string();
    default: return slot == 0 ? std::to_string(period_year) : std::string();
  }
}

// A record counts once in every slot it touches, not just where it starts, so the bars can add up
// to more than the number of records.
void count_graph_slot(GraphCounts& c, const RecordTimes& t, int group) {
  switch (group) {
    case GROUP_DAILY: {
      int last = t.finish_hour;
      // A finish hour of 0 is tested before the days and counts the starting hour alone. Otherwise
      // a record that finishes on another day runs to the last charted hour, and one from 9 to 11
      // counts in 9, 10 and 11.
      if (t.finish_hour == 0) {
        last = t.start_hour;
      } else if (t.finish_day != t.start_day) {
        last = LAST_GRAPH_HOUR;
      }
      last = std::min(last, LAST_GRAPH_HOUR);
      for (int hour = std::max(FIRST_GRAPH_HOUR, t.start_hour); hour <= last; ++hour) {
        count(c, static_cast<size_t>(hour - FIRST_GRAPH_HOUR));
      }
      break;
    }
    case GROUP_WEEKLY:
      // Days before the period are skipped and those after its seventh are cut off. A record from
      // the third to the fifth day counts in slots 2, 3 and 4.
      for (int32_t day = std::max(t.period_day, t.start_day); day <= t.finish_day; ++day) {
        const int32_t slot = day - t.period_day;
        if (slot >= static_cast<int32_t>(DAYS.size())) break;
        count(c, static_cast<size_t>(slot));
      }
      break;
    case GROUP_MONTHLY:
    case GROUP_QUARTERLY: {
      // From the period's first month (a quarter's first), a month (a
      // quarter) at a time while the record still ran then.
      const int per = group == GROUP_MONTHLY ? 1 : 3;
      int year = 0, first_month = 0, date = 0;
      if (!split_day_number(t.period_day, year, first_month, date)) break;
      // A record that runs into a later year counts to December, which also keeps the slot within
      // the year. By quarters, a period starting in April with a finish in August visits months 4
      // and 7, slots 1 and 2.
      const int last_month = t.finish_year > t.start_year ? 12 : t.finish_month;
      for (int month = first_month; month <= last_month; month += per) count(c, static_cast<size_t>((month - 1) / per));
      break;
    }
    default:
      count(c, 0);
      break;
  }
}

// Gives null when there is no memory for the report object, so the caller must test it. The report
// keeps a reference to out, which must outlive it.
std::unique_ptr<ReportLayoutWriter> make_bar_graph_report(ReportOutput& out) {
  std::unique_ptr<ReportLayoutWriter> report(new (std::nothrow) BarGraphReport(out));
  return report;
}

}  // namespace kv
