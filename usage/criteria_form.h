#pragma once
// The form of the Print Reports and Delete Data screens: which records
// (the primary key with its Find Where test, the date range) and, for a
// report, how to sort, group, show and send them. The form edits the
// report settings of the program's configuration record; rows that do not
// apply (the Find Where text for All Records, the whole Find Where row for
// the date, the display mode of a detailed report, the file name of a
// report that is not sent to a file) are blanked and their fields hidden.

#include <string>
#include <string_view>

#include "toolkit/form_item.h"
#include "toolkit/scroll_list.h"

namespace kv {

// Item codes of the fields: a choice field returns its code as soon as
// its value changes.
constexpr uint16_t CODE_DISPLAY_MODE = 0xF100;
constexpr uint16_t CODE_OPERATOR = 0xF200;
constexpr uint16_t CODE_FILE_NAME = 0xF300;
constexpr uint16_t CODE_FIND_TEXT = 0xF400;
constexpr uint16_t CODE_REPORT_TYPE = 0xF500;
constexpr uint16_t CODE_REPORT_GROUP = 0xF600;
constexpr uint16_t CODE_FINISH_DATE = 0xF700;
constexpr uint16_t CODE_START_DATE = 0xF800;
constexpr uint16_t CODE_OUTPUT_DEVICE = 0xF900;
constexpr uint16_t CODE_SECONDARY_KEY = 0xFA00;
constexpr uint16_t CODE_PRIMARY_PRINT = 0xFB00;
constexpr uint16_t CODE_PRIMARY_DELETE = 0xFD00;
// The F2 legend item: start the report, or the deletion.
constexpr uint16_t CODE_PRINT_REPORT = 0xFE00;
constexpr uint16_t CODE_DELETE_RECORDS = 0xFF00;

// The geometry of the two screens: the frame's rows and columns, where
// the labels start and where the fields end.
constexpr int PRINT_TOP = 4;
constexpr int PRINT_BOTTOM = 17;
constexpr int DELETE_TOP = 7;
constexpr int DELETE_BOTTOM = 14;
constexpr int CRITERIA_LEFT = 10;
constexpr int CRITERIA_RIGHT = 69;
constexpr int CRITERIA_LABEL_COLUMN = 14;
constexpr int CRITERIA_FIELD_END = 64;

constexpr std::string_view PRINT_TITLE = "P R I N T   R E P O R T S";
constexpr std::string_view DELETE_TITLE = "D E L E T E   D A T A";

// The form and where its items are. Fields the deletion screen does not
// have are -1.
struct CriteriaForm {
  Form form;
  int print = 1;
  int top = PRINT_TOP;
  int bottom = PRINT_BOTTOM;
  int f2_item = -1;
  int primary = -1;
  int op = -1;    // the Find Where operator
  int text = -1;  // the Find Where text
  int secondary = -1;
  int report_type = -1;
  int display_mode = -1;
  int report_group = -1;
  int device = -1;
  int file_name = -1;
  int start_date = -1;
  int finish_date = -1;
};

// Builds the form anew from the report settings (the current form from
// now on): the standard legend, the F2 entry, hidden Home and End items,
// then the fields in screen order with their links. Nothing is drawn.
void build_criteria_form(CriteriaForm& f, int print);

// The screen's frame and title, and with `draw_legend` the key legend.
void draw_criteria_title(const CriteriaForm& f, int draw_legend);
// The frame and title alone, for a report (`print`) or a deletion.
void draw_criteria_frame(int print);
void draw_criteria_legend(const CriteriaForm& f);

// Clears the criteria area, draws the window with its separator, the
// counts and every field row that applies.
void build_criteria_layout(CriteriaForm& f, const ScrollList& logs);

// The name of the one selected log, or the number of logs selected, and
// the number of records they hold.
void show_selection_counts(const CriteriaForm& f, const ScrollList& logs);

// Lays out the Find Where row for the primary key and the operator: none
// for the date, the operator alone for All Records, else the operator and
// a text field of 23 characters (application name) or 10 (the other
// keys), which sets the settings' criteria length. `clear` empties the
// text.
void build_find_where_fields(CriteriaForm& f, int clear);

// The display-mode row for a summary report, the file-name row for a
// report sent to a file; otherwise the row is blanked and its field
// hidden.
void show_display_mode_row(CriteriaForm& f);
void show_file_name_row(CriteriaForm& f);

// Copies every field into the report settings: choices as their index,
// the texts without leading and trailing blanks (the Find Where text cut
// to the criteria length), the dates as DOS date words.
void collect_report_settings(CriteriaForm& f);

// Puts `text` into the file-name field (after the drive fix-up).
void set_file_name_field(CriteriaForm& f, std::string_view text);

// The first and last field that can be current.
int first_criteria_field(const CriteriaForm& f);
int last_criteria_field(const CriteriaForm& f);

}  // namespace kv
