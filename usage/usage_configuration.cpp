/*
 * Shows the usage tracking settings and report defaults as a form, with the status of the named
 * log below, and saves what is changed. The screen works on a copy of the configuration: the form
 * is built from the copy and collected back into it, and the copy replaces the live record only on
 * saving. Before that the named log is checked, and a new name whose log cannot be used is
 * refused. Building must come before drawing or collecting, because it sets the item indexes by
 * which both find the fields.
 */
#include "usage/usage_configuration.h"

#include <string>
#include <vector>

#include "platform/crt.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_filter.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"
#include "usage/field_rows.h"
#include "usage/log_status.h"
#include "usage/meter_probe.h"
#include "usage/usage_help.h"
#include "usage/usage_settings.h"
#include "usagelog/usage_log_check.h"
#include "usagelog/usage_log_file.h"

namespace kv {

namespace {

// The zero closes the list, which is passed to run_form without a length.
constexpr uint16_t EXIT_KEYS[] = {KEY_ENTER, KEY_UP, KEY_DOWN, KEY_ESC, KEY_F10, KEY_F1, KEY_HOME, KEY_END, 0};

constexpr int LABEL_COLUMN = 8;
constexpr int HEADING_COLUMN = 6;
constexpr int FIELD_END = 72;
constexpr int REPORT_DEFAULTS_ROW = 11;
constexpr int FIRST_REPORT_ROW = 12;
constexpr int TITLE_START = 27;
constexpr int COMMAND_START = 43;
constexpr int PANEL_RULE_ROW = 18;
constexpr int PANEL_RULE_COLUMN = 4;
constexpr int PANEL_RULE_LENGTH = 72;
constexpr int PANEL_HEADING_COLUMN = 8;
constexpr int LEGEND_RIGHT_GROUP = 3;
// The row of the headings with a meter; without one the tracking rows
// move one row down.
constexpr int TOP_WITH_METER = 5;
// Both layouts end on row 9, as 5 + 4 with the idle time row and 6 + 3 without it, so the report
// rows below can stay fixed.
constexpr int TOP_WITHOUT_METER = 6;

constexpr int TEXT_OPTIONS = FILTER_UPPER | FILTER_LOWER | FILTER_DIGITS | FILTER_SPACE | FILTER_PUNCTUATION;
// A base name of the data directory: no dot, no folder.
constexpr int LOG_NAME_OPTIONS = FILTER_FILE_NAME_NO_EXT;

const std::vector<std::string> OFF_ON = {"Off", "On"};
const std::vector<std::string> NO_YES = {"No", "Yes"};
// The configuration stores the place in this list, not the minutes: 15 stands for 15 minutes, but
// 16 for 20 and 19 for 45. Moving or inserting entries would change the meaning of records already
// saved.
const std::vector<std::string> IDLE_TIMES = {"Off", "  1", "  2", "  3", "  4", "  5", "  6", "  7", "  8", "  9",
                                             " 10", " 11", " 12", " 13", " 14", " 15", " 20", " 25", " 30", " 45"};

// The numbers run without gaps, so that a place in the list plus FIRST_LINES_PER_PAGE is the
// number itself; building and collecting the form both convert by that rule.
std::vector<std::string> lines_per_page_entries() {
  std::vector<std::string> entries;
  for (int n = FIRST_LINES_PER_PAGE; n <= LAST_LINES_PER_PAGE; ++n) entries.push_back(std::to_string(n));
  return entries;
}

struct Labelled {
  int index;
  std::string_view label;
};

// The fields from top to bottom of the screen. The order matters, since the arrow key links are
// made from it as well as the labels. The idle time is left out when its index is -1.
std::vector<Labelled> labelled_fields(const UsageConfigForm& f) {
  std::vector<Labelled> rows = {{f.tracking, "Usage Tracking"},
                                {f.log_name, "Current Log File Name"},
                                {f.log_times, "Write Log On And Log Off Times To Usage Log File?"}};
  if (f.idle_time >= 0) rows.push_back({f.idle_time, "Idle Time (Device Driver Option)"});
  rows.push_back({f.main_title, "Main Title"});
  rows.push_back({f.sub_title, "Sub Title"});
  rows.push_back({f.before_command, "Execute Before Printing"});
  rows.push_back({f.after_command, "Execute After Printing"});
  rows.push_back({f.lines_per_page, "Lines Per Page (Default = 66)"});
  return rows;
}

std::string field_text(UsageConfigForm& f, int index) { return trimmed_text(get_form_item(f.form, index)->data.get()); }
int field_value(UsageConfigForm& f, int index) { return get_form_item(f.form, index)->value; }

// Only the given bit changes, so the other flags in the same word survive a save.
void set_flag(uint16_t& flags, uint16_t bit, bool on) {
  flags = static_cast<uint16_t>(on ? (flags | bit) : (flags & ~bit));
}

class UsageConfiguration {
 public:
  explicit UsageConfiguration(ScrollList& logs) : logs_(logs), work_(config()) {}
  uint16_t run();

 private:
  void draw();
  void show_panel();
  void make_current(int index);
  int first_field() const { return f_.tracking; }
  int last_field() const { return f_.lines_per_page; }
  int field_before_key() const;
  // Saves the working copy; false, with the log name current again, when
  // its new log cannot be used.
  bool saved();
  void refused_name() { make_current(f_.log_name); }

  ScrollList& logs_;
  // The copy being edited. Answering N to the save question simply drops it with the screen.
  ConfigRecord work_;
  UsageConfigForm f_;
  InputEvent event_{};
  // The log name whose status the panel shows, kept so that the log is looked up again only when
  // the typed name differs.
  std::string shown_name_;
};

void UsageConfiguration::show_panel() {
  const ColourScheme& c = config().colours;
  clear_row_span(2, 79, PANEL_RULE_ROW, c.selection_colour, c.background_colour);
  put_string(PANEL_RULE_COLUMN, PANEL_RULE_ROW, c.border_colour, c.background_colour,
             std::string(PANEL_RULE_LENGTH, '\xC4'));
  // The title is written over the middle of the rule, so it must follow it.
  center_text(PANEL_RULE_ROW, 2, 77, "  LOG FILE STATUS  ", c.title_colour, c.background_colour);
  clear_row_span(2, 79, LOG_STATUS_ROW, c.selection_colour, c.background_colour);
  put_string(PANEL_HEADING_COLUMN, LOG_STATUS_ROW, c.title_colour, c.background_colour,
             "Creation Date               Total Entries           Size");
  uint16_t version = 0;
  // What the name field holds, typed or not yet taken into the copy.
  shown_name_ = field_text(f_, f_.log_name);
  show_log_status(shown_name_, 0, version, logs_);
}

// Draws everything around the fields, with the frame first because the rest stands inside it. The
// form is not built again, so what has been typed survives the redraw after help.
void UsageConfiguration::draw() {
  draw_screen_frame(USAGE_CONFIGURATION_TITLE, SCREEN_LAYOUT_PANEL, 2);
  draw_usage_config_labels(f_);
  layout_key_legend(0, first_field(), LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0, LEGEND_RIGHT_GROUP);
  show_panel();
}

bool UsageConfiguration::saved() {
  // The 1 is right here because this is reached only after collect_usage_config has found a
  // change.
  if (save_usage_config(work_, 1, logs_) == 1) return true;
  refused_name();
  return false;
}

// The qualifier is needed: inside the class the plain name finds this member, which hides the free
// function.
int UsageConfiguration::field_before_key() const { return kv::field_before_key(event_, first_field()); }

void UsageConfiguration::make_current(int index) { make_field_current(f_.form, event_, index); }

uint16_t UsageConfiguration::run() {
  input_state().lock_indicators = LOCK_WATCH_ALL;
  init_input_event(event_, input_state().use_mouse);
  build_usage_config_form(f_, work_);
  draw();
  make_current(first_field());
  // This stays KEY_ESC even when the user leaves with Esc and answers Y, so KEY_F10 tells the
  // caller only of a save made with F10.
  uint16_t result = KEY_ESC;
  for (bool done = false; !done;) {
    int final_item = 0;
    const uint16_t code = run_form(f_.form, final_item, 0, EXIT_KEYS, event_);
    // Leaving the name field with another key brings the panel up to date at once. Esc and F10 are
    // passed over, as their cases below deal with the name themselves.
    if (event_.previous_item == f_.log_name && code != KEY_ESC && code != KEY_F10) {
      const std::string typed = field_text(f_, f_.log_name);
      if (!same_text_ignoring_case(typed, shown_name_)) {
        uint16_t version = 0;
        show_log_status(typed, 0, version, logs_);
        shown_name_ = typed;
      }
    }
    switch (code) {
      case KEY_ESC: {
        // The fields are collected first, so that text typed just before Esc counts as a change.
        const int changed = collect_usage_config(f_, work_);
        if (changed == 0) {
          // With 0 nothing is written to the configuration. The call still checks the log if there
          // is a name or tracking is on, but its result does not keep the screen open.
          save_usage_config(work_, 0, logs_);
          done = true;
          break;
        }
        const int field = field_before_key();
        // The field is made current before the question, which is given the same field to place
        // itself by.
        make_current(field);
        const int answer = ask_save_changes(field, SAVE_BELOW_ITEM);
        // N leaves without saving, Y leaves only if the save succeeds, and any other answer goes
        // back to the form.
        done = answer == 'N' || (answer == 'Y' && saved());
        break;
      }
      case KEY_F10:
        // The copy is passed by reference, so the save sees what collecting has put into it,
        // although both stand in one call. An unchanged form also ends the screen with KEY_F10,
        // unless its log is refused.
        if (save_usage_config(work_, collect_usage_config(f_, work_), logs_) == 1) {
          result = KEY_F10;
          done = true;
        } else {
          refused_name();
        }
        break;
      case KEY_F1:
        show_help(USAGE_HELP_FILE, CONFIGURATION_HELP_PAGE, 0);
        draw();
        input_state().lock_indicators = LOCK_WATCH_ALL;
        event_.current_item = field_before_key();
        break;
      case KEY_HOME:
        make_current(first_field());
        break;
      case KEY_END:
        make_current(last_field());
        break;
      default:
        // For Enter and the arrows the copy just follows the form. The result is not needed, since
        // nothing is saved here.
        collect_usage_config(f_, work_);
        break;
    }
    if (!done) make_current(field_before_key());
  }
  free_form(f_.form);
  input_state().lock_indicators = 0;
  return result;
}

}  // namespace

int build_usage_config_form(UsageConfigForm& f, const ConfigRecord& work) {
  // The form is emptied first, so that building it again does not add a second set of items to the
  // old one.
  free_form(f.form);
  add_standard_legend(f.form, 1);
  add_key_item(f.form, "", "", KEY_HOME, KEY_HOME, ITEM_HIDDEN);
  add_key_item(f.form, "", "", KEY_END, KEY_END, ITEM_HIDDEN);
  // Whether the meter is resident decides both the top row and whether there is an idle time
  // field, so it must be known before any field is placed.
  f.meter = resident_meter_present();
  f.top = f.meter ? TOP_WITH_METER : TOP_WITHOUT_METER;
  const int t = f.top;
  f.tracking = add_choice_field(f.form, t + 1, FIELD_END, OFF_ON, (work.log_on_flags & LOG_ON_USAGE_TRACKING) ? 1 : 0,
                                CODE_TRACKING);
  // The field is placed from its right end: a length of 8 would start at 72 - 8 + 1 = 65 and end
  // in column 72.
  f.log_name =
      add_text_field(f.form, t + 2, FIELD_END - static_cast<int>(USAGE_LOG_NAME_LENGTH) + 1, FIELD_END,
                     USAGE_LOG_NAME_LENGTH, text_of(work.usage_log_name), LOG_NAME_OPTIONS, CODE_LOG_NAME, ITEM_NOTIFY);
  f.log_times = add_choice_field(f.form, t + 3, FIELD_END, NO_YES, (work.log_on_flags & LOG_ON_LOG_TIMES) ? 1 : 0,
                                 CODE_LOG_TIMES);
  // An index of -1 marks the missing field; labelling and collecting test for it before they use
  // it.
  f.idle_time =
      f.meter ? add_choice_field(f.form, t + 4, FIELD_END, IDLE_TIMES, work.meter_idle_time, CODE_IDLE_TIME) : -1;
  // The report fields take rows 12 to 16, one after the other.
  int row = FIRST_REPORT_ROW;
  f.main_title = add_text_field(f.form, row++, TITLE_START, FIELD_END, REPORT_TITLE_LENGTH,
                                text_of(work.report_main_title), TEXT_OPTIONS, CODE_MAIN_TITLE);
  f.sub_title = add_text_field(f.form, row++, TITLE_START, FIELD_END, REPORT_TITLE_LENGTH,
                               text_of(work.report_sub_title), TEXT_OPTIONS, CODE_SUB_TITLE);
  f.before_command = add_text_field(f.form, row++, COMMAND_START, FIELD_END, REPORT_COMMAND_LENGTH,
                                    text_of(work.report_before_command), TEXT_OPTIONS, CODE_BEFORE_COMMAND);
  f.after_command = add_text_field(f.form, row++, COMMAND_START, FIELD_END, REPORT_COMMAND_LENGTH,
                                   text_of(work.report_after_command), TEXT_OPTIONS, CODE_AFTER_COMMAND);
  f.lines_per_page = add_choice_field(f.form, row, FIELD_END, lines_per_page_entries(),
                                      work.report_lines_per_page - FIRST_LINES_PER_PAGE, CODE_LINES_PER_PAGE);
  // One field a row: Up and Down, Left and Right (and Enter) go to the
  // row above and below.
  const std::vector<Labelled> rows = labelled_fields(f);
  for (size_t i = 0; i < rows.size(); ++i) {
    FormItem& item = *get_form_item(f.form, rows[i].index);
    // Links hold the item index plus one, so that 0 can mean no neighbour, as above the first row
    // and below the last. For an item with index 7 the link is 8. Without a meter the log times
    // field links straight to the main title.
    item.link_up = item.link_left = i > 0 ? rows[i - 1].index + 1 : 0;
    item.link_down = item.link_right = i + 1 < rows.size() ? rows[i + 1].index + 1 : 0;
  }
  // The context is shared, so building this form replaces the bounds that another form has set
  // there.
  FormContext& ctx = form_context();
  ctx.first_field = f.tracking;
  ctx.last_field = f.lines_per_page;
  return f.meter;
}

void draw_usage_config_labels(UsageConfigForm& f) {
  const ColourScheme& c = config().colours;
  put_string(HEADING_COLUMN, f.meter ? TOP_WITH_METER : TOP_WITHOUT_METER, c.title_colour, c.background_colour,
             "Usage Tracking Options");
  put_string(HEADING_COLUMN, REPORT_DEFAULTS_ROW, c.title_colour, c.background_colour, "Report Defaults");
  for (const Labelled& row : labelled_fields(f)) draw_field_row(f.form, row.index, LABEL_COLUMN, row.label);
}

// Puts every field back into the copy, with texts cut to their set lengths, and compares the whole
// copy with the live configuration. An edit that has been undone therefore counts as no change.
int collect_usage_config(UsageConfigForm& f, ConfigRecord& work) {
  set_flag(work.log_on_flags, LOG_ON_USAGE_TRACKING, field_value(f, f.tracking) != 0);
  set_flag(work.log_on_flags, LOG_ON_LOG_TIMES, field_value(f, f.log_times) != 0);
  set_text(work.usage_log_name, field_text(f, f.log_name).substr(0, USAGE_LOG_NAME_LENGTH));
  // Without a meter there is no field to read, and the stored idle time stays as it is.
  if (f.idle_time >= 0) work.meter_idle_time = static_cast<uint8_t>(field_value(f, f.idle_time));
  set_text(work.report_main_title, field_text(f, f.main_title).substr(0, REPORT_TITLE_LENGTH));
  set_text(work.report_sub_title, field_text(f, f.sub_title).substr(0, REPORT_TITLE_LENGTH));
  set_text(work.report_before_command, field_text(f, f.before_command).substr(0, REPORT_COMMAND_LENGTH));
  set_text(work.report_after_command, field_text(f, f.after_command).substr(0, REPORT_COMMAND_LENGTH));
  work.report_lines_per_page = static_cast<uint8_t>(field_value(f, f.lines_per_page) + FIRST_LINES_PER_PAGE);
  return work == config() ? 0 : 1;
}

int save_usage_config(ConfigRecord& work, int changed, ScrollList& logs) {
  const bool tracking = (work.log_on_flags & LOG_ON_USAGE_TRACKING) != 0;
  // This is read before the default name goes in. With tracking off and the name left blank, USAGE
  // is filled in but no log is looked at.
  const bool named = !text_of(work.usage_log_name).empty();
  // No log is ever made without a name of its own.
  if (!named) set_text(work.usage_log_name, "USAGE");
  if (tracking || named) {
    const std::string name = text_of(work.usage_log_name);
    uint16_t version = 0;
    if (show_log_status(name, 1, version, logs) == USAGE_LOG_UNUSABLE) {
      // The message comes in either case. If the log is the one already configured, the save still
      // goes on, so that the other settings are not lost.
      report_log_problem(name);
      // A new name whose log cannot be used is not taken: the log named
      // so far stays the current one.
      if (!same_text_ignoring_case(name, configured_usage_log_name())) return 0;
    }
  }
  if (changed) {
    // The live record is replaced first, because save_config_record is given no record of its own.
    config() = work;
    save_config_record();
  }
  return 1;
}

uint16_t usage_configuration(ScrollList& logs) {
  // The object lasts for one call, so each opening starts from the live configuration.
  UsageConfiguration screen(logs);
  return screen.run();
}

}  // namespace kv
