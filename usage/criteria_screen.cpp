/*
 * Alternates between choosing usage logs and editing the criteria until the user leaves, and
 * starts the report or deletion from the form. After each key the form is collected into the
 * shared configuration record, and the handlers then correct dependent settings and redraw their
 * rows. Two copies of that record guide the rest: one tells whether Esc has to ask about saving,
 * the other whether a report can reuse the records already read. The result is the key that ended
 * the screen or the code returned by the log selection.
 */
#include "usage/criteria_screen.h"

#include "toolkit/date_time.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_layout.h"
#include "toolkit/form_loop.h"
#include "toolkit/form_navigation.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/report_settings.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "usage/criteria_checks.h"
#include "usage/criteria_form.h"
#include "usage/field_rows.h"
#include "usage/log_selection.h"
#include "usage/run_report.h"
#include "usage/usage_help.h"
#include "usage/usage_settings.h"

namespace kv {

namespace {

// The list is passed without a length, so the closing 0 has to stay last.
constexpr uint16_t EXIT_KEYS[] = {KEY_ESC, KEY_ENTER, KEY_F10, KEY_F1, KEY_F2, KEY_UP, KEY_DOWN, KEY_HOME, KEY_END, 0};
// These counts have to match PRIMARY_KEYS and SECONDARY_KEYS in the form, or skipping would miss a
// value or pass the end.
constexpr int PRIMARY_KEY_COUNT = 4;
constexpr int SECONDARY_KEY_COUNT = 5;
// A last-run copy with this primary key reads the logs again.
constexpr uint8_t FAILED_RUN_KEY = 0xFF;
constexpr int STATUS_ROW = 19;
constexpr int LOWER_FIRST_ROW = 21;
constexpr int LOWER_LAST_ROW = 23;

uint16_t today() {
  int year = 0, month = 0, day = 0;
  get_dos_date(year, month, day);
  return pack_dos_date(year, month, day);
}

// Rows 21 to 23 inside the lower frame.
void clear_lower_rows() {
  const ColourScheme& c = config().colours;
  for (int row = LOWER_FIRST_ROW; row <= LOWER_LAST_ROW; ++row)
    clear_row_span(2, 79, row, c.selection_colour, c.background_colour);
}

// What the criteria form asks of the screen after a key.
enum class Next { STAY, SELECT_LOGS, LEAVE };

class CriteriaScreen {
 public:
  CriteriaScreen(int print, ScrollList& logs) : print_(print), logs_(logs), cfg_(config()) {}
  uint16_t run();

 private:
  Next edit();
  Next on_escape();
  void on_report();
  void on_primary_changed(uint8_t before);
  void on_secondary_changed(uint8_t before);
  // The field that was current before a legend entry or a hidden item
  // took the key.
  int field_before_key() const;
  void make_current(int field);
  void redraw_all();

  int print_;
  ScrollList& logs_;
  ConfigRecord& cfg_;
  CriteriaForm f_;
  InputEvent event_{};
  ConfigRecord opened_{};    // for the save question
  ConfigRecord last_run_{};  // the settings of the last report that ran
  int selection_changed_ = 1;
  uint16_t result_ = KEY_ESC;
};

// The kv:: is needed: inside the class the plain name finds this member, not the function with two
// arguments.
int CriteriaScreen::field_before_key() const { return kv::field_before_key(event_, first_criteria_field(f_)); }

void CriteriaScreen::make_current(int field) { make_field_current(f_.form, event_, field); }

void CriteriaScreen::redraw_all() {
  draw_criteria_title(f_, 1);
  build_criteria_layout(f_, logs_);
}

void CriteriaScreen::on_primary_changed(uint8_t before) {
  FormItem& primary = *get_form_item(f_.form, f_.primary);
  ReportSettings& s = cfg_.report_settings;
  // With User Name (1) as the secondary key, a step from Project Id (0) to 1 is carried on to 2.
  if (print_) {
    // The primary and the secondary key are never the same: the choice
    // moves on the way the user went.
    int previous = before;
    while (primary.value == s.secondary_key) skip_choice_value(f_.primary, event_, previous, PRIMARY_KEY_COUNT);
  } else {
    s.secondary_key = SORT_NONE;
  }
  // The value is stored again because skipping may have moved it since the form was collected, and
  // the Find Where row below is laid out from the setting.
  s.primary_key = static_cast<uint8_t>(primary.value);
  build_find_where_fields(f_, 1);
}

void CriteriaScreen::on_secondary_changed(uint8_t before) {
  FormItem& secondary = *get_form_item(f_.form, f_.secondary);
  int previous = before;
  // "None" (4) equals no primary key, so there is a value at which the skipping can stop.
  while (secondary.value == cfg_.report_settings.primary_key) {
    skip_choice_value(f_.secondary, event_, previous, SECONDARY_KEY_COUNT);
  }
  cfg_.report_settings.secondary_key = static_cast<uint8_t>(secondary.value);
}

void CriteriaScreen::on_report() {
  const CriteriaProblem problem = check_criteria(f_);
  // The check may have put a root after the drive, which changes the field without drawing it.
  if (f_.print) draw_form_item(f_.form, f_.file_name, 0, 0);
  if (problem != CriteriaProblem::NONE) {
    make_current(problem == CriteriaProblem::FILE_NAME ? f_.file_name : f_.primary);
    return;
  }
  if (print_) {
    // Compare before the copy is replaced, or a report would never see a change.
    selection_changed_ = selection_changed(cfg_, last_run_) ? 1 : 0;
    last_run_ = cfg_;
  } else {
    selection_changed_ = 1;
  }
  clear_lower_rows();
  const int result = run_report(print_, selection_changed_, logs_);
  // No choice has this value, so the next comparison finds a different primary key and the logs
  // are read again.
  if (result != 0) last_run_.report_settings.primary_key = FAILED_RUN_KEY;
  // A report to a file leaves the form standing; other reports need it all redrawn. A deletion
  // refreshes just the counts.
  if (print_ && cfg_.report_settings.output_device != DEVICE_FILE) {
    redraw_all();
  } else if (!print_) {
    show_selection_counts(f_, logs_);
  }
  const ColourScheme& c = cfg_.colours;
  clear_row_span(2, 79, STATUS_ROW, c.selection_colour, c.background_colour);
  clear_lower_rows();
  draw_criteria_legend(f_);
  input_state().lock_indicators = LOCK_WATCH_ALL;
  make_current(result == REPORT_INVALID_DATE_RANGE ? f_.start_date : f_.primary);
}

Next CriteriaScreen::on_escape() {
  const int field = field_before_key();
  ConfigRecord now = cfg_;
  // The number of selected logs is made equal first, so that choosing other logs does not by
  // itself raise the save question.
  now.report_settings.files_selected = opened_.report_settings.files_selected;
  if (!(now == opened_)) {
    make_current(field);
    const int answer = ask_save_changes(field, SAVE_BELOW_ITEM);
    if (answer == 'Y') {
      save_config_record();
      // The saved state becomes the new reference, so a later Esc without further edits does not
      // ask again.
      opened_ = cfg_;
    } else if (answer == 'N') {
      reload_config_record();
      // Reloading would also bring back the stored finish date; the one from the opening or the
      // last save is kept.
      cfg_.report_settings.range_finish = opened_.report_settings.range_finish;
    } else {
      return Next::STAY;
    }
  }
  // With one log there is nothing to choose between, so Esc leaves instead of returning to the
  // list.
  return logs_.count == 1 ? Next::LEAVE : Next::SELECT_LOGS;
}

Next CriteriaScreen::edit() {
  draw_criteria_legend(f_);
  build_criteria_layout(f_, logs_);
  init_input_event(event_, input_state().use_mouse);
  event_.current_item = first_criteria_field(f_);
  make_current(first_criteria_field(f_));
  for (;;) {
    // A copy, not a reference: collecting overwrites the settings, and the handlers need the old
    // key to know which way the choice moved.
    const ReportSettings before = cfg_.report_settings;
    int final_item = 0;
    const uint16_t code = run_form(f_.form, final_item, 0, EXIT_KEYS, event_);
    collect_report_settings(f_);
    const ReportSettings& now = cfg_.report_settings;
    switch (code) {
      case CODE_PRIMARY_PRINT:
      case CODE_PRIMARY_DELETE:
        if (now.primary_key != before.primary_key) on_primary_changed(before.primary_key);
        break;
      case CODE_SECONDARY_KEY:
        if (now.secondary_key != before.secondary_key) on_secondary_changed(before.secondary_key);
        break;
      case CODE_OPERATOR:
        // Changing the operator keeps the text; a new primary key empties it.
        build_find_where_fields(f_, 0);
        break;
      case CODE_REPORT_TYPE:
        show_display_mode_row(f_);
        break;
      case CODE_OUTPUT_DEVICE:
        show_file_name_row(f_);
        break;
      case KEY_F1:
        show_help(USAGE_HELP_FILE, print_ ? PRINT_HELP_PAGE : DELETE_HELP_PAGE, 0);
        redraw_all();
        input_state().lock_indicators = LOCK_WATCH_ALL;
        event_.current_item = event_.previous_item;
        break;
      case KEY_HOME:
        make_current(first_criteria_field(f_));
        break;
      case KEY_END:
        make_current(last_criteria_field(f_));
        break;
      case CODE_PRINT_REPORT:
      case CODE_DELETE_RECORDS:
        on_report();
        break;
      case KEY_ESC: {
        const Next next = on_escape();
        if (next != Next::STAY) return next;
        break;
      }
      case KEY_F10:
        draw_criteria_legend(f_);
        save_config_record();
        result_ = KEY_F10;
        return Next::LEAVE;
      default:
        break;
    }
    // If a legend entry or hidden item took the key, its index is below the first field, and the
    // field used before becomes current again.
    make_current(event_.current_item >= first_criteria_field(f_) ? event_.current_item : field_before_key());
  }
}

uint16_t CriteriaScreen::run() {
  input_state().lock_indicators = LOCK_WATCH_ALL;
  // Set before the copy is taken, so that today's date does not count as an edit.
  cfg_.report_settings.range_finish = today();
  opened_ = cfg_;
  for (;;) {
    // Other logs may be tagged in each round, so the settings of the last report no longer
    // describe the records at hand.
    last_run_ = ConfigRecord{};
    build_criteria_form(f_, print_);
    draw_criteria_title(f_, 0);
    const int chosen = select_usage_logs(print_, logs_);
    cfg_.report_settings.files_selected = static_cast<uint16_t>(logs_.tagged_count);
    // A result other than 0 from the log selection ends the screen without showing the criteria.
    if (chosen != 0) {
      result_ = static_cast<uint16_t>(chosen);
      break;
    }
    const Next next = edit();
    if (next == Next::LEAVE) break;
  }
  free_form(f_.form);
  input_state().lock_indicators = 0;
  return result_;
}

}  // namespace

uint16_t run_criteria_screen(int print, ScrollList& logs) {
  CriteriaScreen screen(print, logs);
  return screen.run();
}

}  // namespace kv
