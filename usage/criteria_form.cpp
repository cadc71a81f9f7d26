/*
 * Turns the report settings of the shared configuration record into form items, draws them row by
 * row and copies the edited values back. Building comes first, because it stores the item indexes
 * that the other functions use; the layout can then be drawn, and after an edit the settings are
 * collected before a dependent row is shown again. The row functions decide from the settings, not
 * from the items, so a row shown before collecting would follow the old choice. Hidden fields stay
 * in the form and keep their values.
 */
#include "usage/criteria_form.h"

#include <algorithm>
#include <vector>

#include "platform/crt.h"
#include "toolkit/field_editors.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_layout.h"
#include "toolkit/frames.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_filter.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/report_settings.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/string_routines.h"
#include "usage/field_rows.h"
#include "usage/screen_printers.h"
#include "usage/usage_settings.h"

namespace kv {

namespace {

// A choice is stored as its index in these lists, so their order is part of the saved settings and
// has to agree with constants such as SORT_DATE and FIND_ALL. The first four secondary keys repeat
// the primary ones, which lets the two settings be compared directly.
const std::vector<std::string> PRIMARY_KEYS = {"Project Id", "User Name", "Application Name", "Date"};
const std::vector<std::string> SECONDARY_KEYS = {"Project Id", "User Name", "Application Name", "Date", "None"};
const std::vector<std::string> OPERATORS = {"=", ">=", "<=", ">", "<", "Begins With", "All Records"};
const std::vector<std::string> REPORT_TYPES = {"Summary", "Detailed"};
const std::vector<std::string> DISPLAY_MODES = {"Bar Graph", "Standard Line"};
const std::vector<std::string> REPORT_GROUPS = {"Daily", "Weekly", "Monthly", "Quarterly", "Yearly"};
const std::vector<std::string> DEVICES = {"Screen", "Printer", "File"};

constexpr std::string_view FIND_WHERE_LABEL = "Find Where";
constexpr std::string_view FILE_NAME_LABEL = "File Name:";
// The widest Find Where text, 23 columns ending at 64, starts at 42, so the operator has to end
// left of that.
constexpr int OPERATOR_END = 37;
constexpr int FILE_NAME_START = 27;
constexpr int DATE_START = 57;
// The date order is shown this many columns left of a date field.
constexpr int DATE_ORDER_OFFSET = 11;
constexpr int LEGEND_RIGHT_GROUP = 3;
constexpr int SEPARATOR_OFFSET = 3;

// What a Find Where text may hold: names and titles as typed.
constexpr int FIND_TEXT_OPTIONS =
    FILTER_UPPER | FILTER_LOWER | FILTER_DIGITS | FILTER_SPACE | FILTER_PUNCTUATION | EDIT_LEAVE_SIDEWAYS;
constexpr int FILE_NAME_OPTIONS = FILTER_PATH;

// The Find Where row: hidden for the date, the operator alone for All
// Records, both otherwise.
enum FindWhereState { FIND_WHERE_BOTH = 0, FIND_WHERE_OPERATOR = 1, FIND_WHERE_HIDDEN = 2 };

// The index is not tested here: a field the form may lack (-1) has to be caught by the caller, as
// show_row does.
FormItem& item_at(CriteriaForm& f, int index) { return *get_form_item(f.form, index); }

int day_first() {
  const int style = config().date_style;
  return style >= 6 && style <= 11 ? 1 : 0;
}

int add_date(CriteriaForm& f, int row, uint16_t date, uint16_t code) {
  FormItemSetup s;
  s.row = s.row2 = row;
  s.col = s.hit_left = DATE_START;
  s.col2 = s.hit_right = CRITERIA_FIELD_END;
  // The item takes the date word as decimal text: 1 January 2000 is 20 * 512 + 1 * 32 + 1, so
  // "10273". collect_report_settings turns the item's text back into a word.
  const std::string text = crt::format("%u", static_cast<unsigned>(date));
  s.data = text;
  // For a date item this carries the day-first flag instead of a length.
  s.max_length = day_first();
  s.return_code = code;
  s.type = ITEM_TYPE_DATE;
  return add_form_item(f.form, f.form.size() == 0, s) - 1;
}

// The links in screen order: Left and Right to the field before and
// after (so Enter steps through the fields), Up and Down to the row above
// and below. Hidden fields are passed over by the form's own moves.
void link_fields(CriteriaForm& f, const std::vector<std::vector<int>>& rows) {
  std::vector<int> order;
  for (const std::vector<int>& row : rows) order.insert(order.end(), row.begin(), row.end());
  for (size_t i = 0; i < order.size(); ++i) {
    FormItem& item = item_at(f, order[i]);
    // Links are item indexes plus one, so that 0 can mean no neighbour. With rows {4}, {5, 6},
    // item 5 gets left 5 (item 4) and right 7 (item 6).
    item.link_left = i > 0 ? order[i - 1] + 1 : 0;
    item.link_right = i + 1 < order.size() ? order[i + 1] + 1 : 0;
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    for (int index : rows[r]) {
      FormItem& item = item_at(f, index);
      // Up and Down lead to the first field of the neighbouring row, so Up from the row below Find
      // Where reaches the operator, not the text.
      item.link_up = r > 0 ? rows[r - 1].front() + 1 : 0;
      item.link_down = r + 1 < rows.size() ? rows[r + 1].front() + 1 : 0;
    }
  }
}

int find_where_state() {
  const ReportSettings& s = config().report_settings;
  // The date is tested first: the operator keeps its value while the row is hidden and must not
  // bring the row back.
  if (s.primary_key == SORT_DATE) return FIND_WHERE_HIDDEN;
  return s.criteria_operator == FIND_ALL ? FIND_WHERE_OPERATOR : FIND_WHERE_BOTH;
}

const ColourScheme& colours() { return config().colours; }

// Which of the Find Where fields can be reached. While both are there,
// Right goes from the operator to its text (and Left at the text's start
// back); with the operator alone it steps the operator as any choice.
void enable_find_where(CriteriaForm& f, int state) {
  set_field_enabled(f.op, state != FIND_WHERE_HIDDEN);
  set_field_enabled(f.text, state == FIND_WHERE_BOTH);
  FormItem& op = item_at(f, f.op);
  if (state == FIND_WHERE_BOTH) {
    op.flags |= ITEM_RIGHT_MOVES_ON;
  } else {
    op.flags &= static_cast<uint16_t>(~ITEM_RIGHT_MOVES_ON);
  }
}

std::string_view primary_label(const CriteriaForm& f) { return f.print ? "Primary Sort" : "Primary Delete"; }

// Shows a field's row, or blanks it and hides the field.
void show_row(CriteriaForm& f, int index, std::string_view label, bool shown) {
  // The deletion form lacks some rows; their index of -1 makes the call do nothing.
  if (index < 0) return;
  FormItem& item = item_at(f, index);
  if (shown) {
    set_field_enabled(index, 1);
    draw_field_row(f.form, index, CRITERIA_LABEL_COLUMN, label);
  } else {
    set_field_enabled(index, 0);
    blank_row_span(item.row, CRITERIA_LEFT + 1, CRITERIA_RIGHT - 1);
  }
}

void show_date_row(CriteriaForm& f, int index, std::string_view label) {
  show_row(f, index, label, true);
  const FormItem& item = item_at(f, index);
  const ColourScheme& c = colours();
  // The ten characters fill columns 46 to 55, which leaves column 56 free before the date at 57.
  put_string(item.col - DATE_ORDER_OFFSET, item.row, c.selection_colour, c.background_colour,
             day_first() ? " DD-MM-YY " : " MM-DD-YY ");
}

}  // namespace

void build_criteria_form(CriteriaForm& f, int print) {
  ReportSettings& s = config().report_settings;
  f.print = print;
  f.top = print ? PRINT_TOP : DELETE_TOP;
  f.bottom = print ? PRINT_BOTTOM : DELETE_BOTTOM;
  // The old items go first so that the indexes start again. The indexes of report-only fields are
  // not reset for a deletion, so one CriteriaForm has to keep the same `print` through all its
  // builds.
  free_form(f.form);
  add_standard_legend(f.form, 1);
  f.f2_item = add_key_item(f.form, "F2", print ? "Print Report" : "Delete Records", KEY_F2,
                           print ? CODE_PRINT_REPORT : CODE_DELETE_RECORDS, ITEM_TITLE | ITEM_PAD);
  add_key_item(f.form, "", "", KEY_HOME, KEY_HOME, ITEM_HIDDEN);
  add_key_item(f.form, "", "", KEY_END, KEY_END, ITEM_HIDDEN);

  // Rows count from the frame's top. A report has its primary key on row 8 and its dates on 16 and
  // 17; a deletion has them on 11, 13 and 14, so the last date falls on the `bottom` row in both.
  const int t = f.top;
  f.primary = add_choice_field(f.form, t + 4, CRITERIA_FIELD_END, PRIMARY_KEYS, s.primary_key,
                               print ? CODE_PRIMARY_PRINT : CODE_PRIMARY_DELETE);
  f.op = add_choice_field(f.form, t + 5, OPERATOR_END, OPERATORS, s.criteria_operator, CODE_OPERATOR);
  // Room for the longer of the two widths; build_find_where_fields sets
  // the one in force.
  f.text = add_text_field(f.form, t + 5, CRITERIA_FIELD_END - CRITERIA_LENGTH_APPLICATION + 1, CRITERIA_FIELD_END,
                          CRITERIA_LENGTH_APPLICATION, text_of(s.criteria_text), FIND_TEXT_OPTIONS, CODE_FIND_TEXT);
  std::vector<std::vector<int>> rows = {{f.primary}, {f.op, f.text}};
  int date_row = t + 6;
  if (print) {
    f.secondary =
        add_choice_field(f.form, t + 6, CRITERIA_FIELD_END, SECONDARY_KEYS, s.secondary_key, CODE_SECONDARY_KEY);
    f.report_type = add_choice_field(f.form, t + 7, CRITERIA_FIELD_END, REPORT_TYPES, s.report_type, CODE_REPORT_TYPE);
    f.display_mode =
        add_choice_field(f.form, t + 8, CRITERIA_FIELD_END, DISPLAY_MODES, s.display_mode, CODE_DISPLAY_MODE);
    f.report_group =
        add_choice_field(f.form, t + 9, CRITERIA_FIELD_END, REPORT_GROUPS, s.report_group, CODE_REPORT_GROUP);
    f.device = add_choice_field(f.form, t + 10, CRITERIA_FIELD_END, DEVICES, s.output_device, CODE_OUTPUT_DEVICE);
    f.file_name =
        add_text_field(f.form, t + 11, FILE_NAME_START, CRITERIA_FIELD_END, static_cast<int>(OUTPUT_FILE_LENGTH),
                       text_of(s.output_file), FILE_NAME_OPTIONS, CODE_FILE_NAME);
    for (int index : {f.secondary, f.report_type, f.display_mode, f.report_group, f.device, f.file_name})
      rows.push_back({index});
    date_row = t + 12;
  }
  f.start_date = add_date(f, date_row, s.range_start, CODE_START_DATE);
  f.finish_date = add_date(f, date_row + 1, s.range_finish, CODE_FINISH_DATE);
  rows.push_back({f.start_date});
  rows.push_back({f.finish_date});
  // Linking has to wait until the rows are complete, since each field needs the indexes of its
  // neighbours on both sides.
  link_fields(f, rows);

  FormContext& ctx = form_context();
  ctx.first_field = f.primary;
  ctx.last_field = f.finish_date;
  // The settings' own widths, and the rows that apply, for the first run.
  FormItem& text = item_at(f, f.text);
  s.criteria_length = static_cast<uint16_t>(criteria_length_for(s.primary_key));
  text.max_length = s.criteria_length;
  // The field stays right-aligned at column 64: a length of 10 starts it at 55, a length of 23 at
  // 42. The mouse area begins one column earlier.
  text.col = CRITERIA_FIELD_END - text.max_length + 1;
  text.hit_left = text.col - 1;
  enable_find_where(f, find_where_state());
  if (print) {
    set_field_enabled(f.display_mode, s.report_type == REPORT_TYPE_SUMMARY);
    set_field_enabled(f.file_name, s.output_device == DEVICE_FILE);
  }
}

void draw_criteria_legend(const CriteriaForm& f) {
  // The legend and hidden items are added before the fields, so f.primary is also the number of
  // items in front of them.
  layout_key_legend(0, f.primary, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0, LEGEND_RIGHT_GROUP);
}

void draw_criteria_frame(int print) {
  // The halves are whole numbers, 2 for a report and 3 for a deletion; build_criteria_layout
  // starts clearing two rows below that.
  draw_screen_frame(print ? PRINT_TITLE : DELETE_TITLE, SCREEN_LAYOUT_LOWER, (print ? PRINT_TOP : DELETE_TOP) / 2);
}

void draw_criteria_title(const CriteriaForm& f, int draw_legend) {
  draw_criteria_frame(f.print);
  if (draw_legend) draw_criteria_legend(f);
}

void show_selection_counts(const CriteriaForm& f, const ScrollList& logs) {
  const ColourScheme& c = colours();
  const int fg = c.selection_colour;
  const int bg = c.background_colour;
  blank_row_span(f.top + 1, CRITERIA_LEFT + 1, CRITERIA_RIGHT - 1);
  blank_row_span(f.top + 2, CRITERIA_LEFT + 1, CRITERIA_RIGHT - 1);
  const TreeNode* selected = nullptr;
  for (const TreeNode* node = logs.head; node != nullptr; node = node->next) {
    if ((node->flags & NODE_TAGGED) != 0) selected = node;
  }
  // The name is shown when exactly one log is tagged and the scan found it; a count of 0 or of 2
  // and more shows the number instead.
  if (logs.tagged_count == 1 && selected != nullptr) {
    put_label_at(f.top + 1, CRITERIA_LABEL_COLUMN, "Log File Name:", 0, fg, bg);
    put_label_at(f.top + 1, CRITERIA_FIELD_END + 1, trimmed_text(node_name(*selected).substr(0, 8)), 1, fg, bg);
  } else {
    put_label_at(f.top + 1, CRITERIA_LABEL_COLUMN, "Number Of Usage Log Files Selected:", 0, fg, bg);
    put_number_at(f.top + 1, 60, logs.tagged_count, 1, fg, bg);
  }
  put_label_at(f.top + 2, CRITERIA_LABEL_COLUMN, "Number Of Records:", 0, fg, bg);
  put_long_at(f.top + 2, 56, static_cast<long>(logs.tagged_size), 1, fg, bg);
}

void build_find_where_fields(CriteriaForm& f, int clear) {
  ReportSettings& s = config().report_settings;
  const int state = find_where_state();
  FormItem& op = item_at(f, f.op);
  FormItem& text = item_at(f, f.text);
  s.criteria_length = static_cast<uint16_t>(criteria_length_for(s.primary_key));
  if (clear) {
    // Field and setting are emptied together: with the setting alone, the next
    // collect_report_settings would copy the old text back from the field.
    text.data.set("");
    set_text(s.criteria_text, "");
  }
  if (state == FIND_WHERE_HIDDEN) {
    show_row(f, f.op, FIND_WHERE_LABEL, false);
    enable_find_where(f, state);
    return;
  }
  show_row(f, f.op, FIND_WHERE_LABEL, true);
  // Clears what a wider text left behind. Going from 23 columns to 10 moves the start from 42 to
  // 55, and the columns between would keep old characters.
  blank_row_span(op.row, op.col2 + 2, CRITERIA_RIGHT - 1);
  if (state == FIND_WHERE_BOTH) {
    text.max_length = s.criteria_length;
    text.col = CRITERIA_FIELD_END - text.max_length + 1;
    text.hit_left = text.col - 1;
    // The label is empty because the operator has already drawn the one for this row.
    show_row(f, f.text, "", true);
  }
  // For All Records the text is disabled here and not through show_row, which would blank the
  // whole row and the operator with it. It also has to follow the show_row calls, as they know
  // nothing of the operator's Right-key flag.
  enable_find_where(f, state);
}

void show_display_mode_row(CriteriaForm& f) {
  show_row(f, f.display_mode, "Display Mode", config().report_settings.report_type == REPORT_TYPE_SUMMARY);
}

void show_file_name_row(CriteriaForm& f) {
  show_row(f, f.file_name, FILE_NAME_LABEL, config().report_settings.output_device == DEVICE_FILE);
}

void build_criteria_layout(CriteriaForm& f, const ScrollList& logs) {
  const ColourScheme& c = colours();
  // Clearing comes before the window and the rows, which would otherwise be wiped; it starts on
  // row 4 for a report and row 5 for a deletion.
  for (int row = f.top / 2 + 2; row <= 19; ++row) clear_row_span(2, 79, row, c.selection_colour, c.background_colour);
  draw_window(f.top, CRITERIA_LEFT, f.bottom + 1, CRITERIA_RIGHT, c.border_colour, c.background_colour, WINDOW_DOUBLE,
              0);
  // The separator, 58 columns between the borders, lies under the two count rows and directly
  // above the primary key.
  draw_hline(f.top + SEPARATOR_OFFSET, CRITERIA_LEFT, 0xC7, 0xC4, 0xB6, CRITERIA_RIGHT - CRITERIA_LEFT - 1,
             c.border_colour, c.background_colour);
  show_selection_counts(f, logs);
  show_row(f, f.primary, primary_label(f), true);
  build_find_where_fields(f, 0);
  if (f.print) {
    show_row(f, f.secondary, "Secondary Sort", true);
    show_row(f, f.report_type, "Report Type", true);
    show_display_mode_row(f);
    show_row(f, f.report_group, "Report Group", true);
    show_row(f, f.device, "Output Device", true);
    show_file_name_row(f);
  }
  show_date_row(f, f.start_date, "Start Date");
  show_date_row(f, f.finish_date, "Finish Date");
}

void collect_report_settings(CriteriaForm& f) {
  ReportSettings& s = config().report_settings;
  s.primary_key = static_cast<uint8_t>(item_at(f, f.primary).value);
  s.criteria_operator = static_cast<uint8_t>(item_at(f, f.op).value);
  std::string text = trimmed_text(item_at(f, f.text).data.get());
  // The length is still that of the previous primary key when the key has just changed. This does
  // no harm, because the change then empties the text through build_find_where_fields.
  set_text(s.criteria_text, text.substr(0, s.criteria_length));
  // A deletion leaves the report-only settings as they were, since it has no items to read them
  // from.
  if (f.print) {
    s.secondary_key = static_cast<uint8_t>(item_at(f, f.secondary).value);
    s.report_type = static_cast<uint8_t>(item_at(f, f.report_type).value);
    s.display_mode = static_cast<uint8_t>(item_at(f, f.display_mode).value);
    s.report_group = static_cast<uint8_t>(item_at(f, f.report_group).value);
    s.output_device = static_cast<uint8_t>(item_at(f, f.device).value);
    set_text(s.output_file, trimmed_text(item_at(f, f.file_name).data.get()).substr(0, OUTPUT_FILE_LENGTH));
  }
  s.range_start = date_word_of_text(item_at(f, f.start_date).data.get());
  s.range_finish = date_word_of_text(item_at(f, f.finish_date).data.get());
}

void set_file_name_field(CriteriaForm& f, std::string_view text) {
  if (f.file_name < 0) return;
  // Both copies are written: check_output_file reads the setting, while the next
  // collect_report_settings takes the field. Nothing is drawn, so the caller has to redraw the
  // field.
  item_at(f, f.file_name).data.set(text);
  set_text(config().report_settings.output_file, text.substr(0, OUTPUT_FILE_LENGTH));
}

// Also the border between legend and fields: a smaller item index belongs to a legend entry or a
// hidden item, which the criteria screen uses to find its way back to a field.
int first_criteria_field(const CriteriaForm& f) { return f.primary; }

int last_criteria_field(const CriteriaForm& f) { return f.finish_date; }

}  // namespace kv
