/*
 * Lets the user tag logs in a pop-up list, or takes the only log directly, and leaves the choice
 * as tags and totals in the caller's list. The list runner handles movement and tagging and
 * reports back through event codes, on which the loop refreshes the status, shows help or ends.
 * Before a log may be tagged, it is checked and, if older, offered for conversion. The pop-up uses
 * its own form, so the caller's form context is saved first and restored at the end.
 */
#include "usage/log_selection.h"

#include "platform/crt.h"
#include "toolkit/form_context.h"
#include "toolkit/form_navigation.h"
#include "toolkit/frames.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/list_draw.h"
#include "toolkit/list_run.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/popup_box.h"
#include "usage/criteria_form.h"
#include "usage/log_discovery.h"
#include "usage/log_status.h"
#include "usage/usage_help.h"
#include "usagelog/usage_log_check.h"
#include "usagelog/usage_log_versions.h"

namespace kv {

namespace {

// The pop-up of the list: 10 rows by 29 columns from row 5, the entries
// below three rows of headings.
constexpr int POPUP_ROWS = 10;
constexpr int POPUP_COLUMNS = 29;
constexpr int POPUP_TOP = 5;
constexpr int LIST_TOP_OFFSET = 4;
constexpr int LEGEND_RIGHT_GROUP = 3;

// The box of a single log that must be converted first.
constexpr int SINGLE_TOP = 6;
constexpr int SINGLE_BOTTOM = 10;
constexpr int SINGLE_LEFT = 14;
constexpr int SINGLE_RIGHT = 64;

// One run of the pop-up. The tags live in the caller's list, while the form and the box belong to
// this object.
class LogSelection {
 public:
  LogSelection(int print, ScrollList& logs) : print_(print), logs_(logs) {}
  int run();

 private:
  void build();
  void draw();
  void show_status();
  // The item under a press outside the entries: its code goes to the loop.
  int legend_under_pointer(InputEvent& event);

  int print_;
  ScrollList& logs_;
  Form form_;
  PopupBox box_;
  int f2_item_ = -1;
};

// The order of items matters: the legend entries come first with F2 last among them, and the list
// area follows. So f2_item_ marks the end of the legend for both its layout and the mouse test.
void LogSelection::build() {
  add_standard_legend(form_, 1);
  FormItemSetup f2;
  f2.row = f2.row2 = f2.col = f2.col2 = f2.hit_left = f2.hit_right = UNPLACED;
  f2.label = "F2";
  f2.data = "Continue";
  f2.hot_key1 = KEY_F2;
  f2.return_code = KEY_F2;
  f2.flags = ITEM_TITLE | ITEM_PAD;
  f2_item_ = add_form_item(form_, 0, f2) - 1;
  // The list's own item, which the scroll bar set-up places over it.
  FormItemSetup area;
  area.type = ITEM_TYPE_AREA;
  area.flags = ITEM_HIDDEN | ITEM_NO_BAR;
  const int area_item = add_form_item(form_, 0, area) - 1;
  FormContext& ctx = form_context();
  // The list area is the form's only field, hence both first and last.
  ctx.first_field = ctx.last_field = area_item;
}

void LogSelection::show_status() {
  const ColourScheme& c = config().colours;
  const int row = box_.bottom + 1;
  // The row is cleared first because a new status text can be shorter than the one it replaces.
  clear_row_span(2, 79, row, c.selection_colour, c.background_colour);
  put_string(-1, row, c.title_colour, c.background_colour,
             selection_status_text(logs_.tagged_count, logs_.tagged_size));
  FormItem& f2 = *get_form_item(form_, f2_item_);
  // F2 depends on the number of records, not of files: tagging only empty logs keeps it hidden.
  if (logs_.tagged_size > 0) {
    f2.flags &= static_cast<uint16_t>(~ITEM_HIDDEN);
  } else {
    f2.flags |= ITEM_HIDDEN;
  }
  // The legend is laid out again each time, since hiding or showing F2 changes which entries need
  // a place.
  layout_key_legend(0, f2_item_ + 1, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0, LEGEND_RIGHT_GROUP);
}

void LogSelection::draw() {
  const ColourScheme& c = config().colours;
  open_popup(POPUP_ROWS, POPUP_COLUMNS, POPUP_CENTRED, POPUP_TOP, 0, box_, 0);
  // The list takes its window from the box that open_popup has just filled in, and the scroll bar
  // is set up after that.
  logs_.window = {box_.top, box_.left, box_.bottom, box_.right};
  init_scroll_bar(logs_, 1, LIST_TOP_OFFSET, 0);
  const int left = box_.left + 1;
  const int right = box_.right - 1;
  center_text(box_.top + 1, left, right, "Select Usage Log Files", c.title_colour, c.greeting_background_colour);
  center_text(box_.top + 3, left, right, "Log File     # Records ", c.greeting_text_colour,
              c.greeting_background_colour);
  center_text(box_.top + 4, left, right, "--------    ---------- ", c.greeting_text_colour,
              c.greeting_background_colour);
  draw_list_entries(logs_);
  show_status();
  const std::string help = crt::format("%s %s%s", "Use", input_state().use_mouse ? "Mouse Or " : "",
                                       "Spacebar To Select Or De-Select Files");
  clear_row_span(2, 79, box_.bottom + 3, c.selection_colour, c.background_colour);
  put_string(-1, box_.bottom + 3, c.selection_colour, c.background_colour, help);
}

int LogSelection::legend_under_pointer(InputEvent& event) {
  // The result is one more than the item index, with 0 or less for no item. If F2 is item 5, the
  // list area is 6 and is found as 7; 7 - 1 > 5 leaves it to the list.
  const int found = find_field_at_mouse(event);
  if (found <= 0 || found - 1 > f2_item_) return 0;
  const FormItem& item = *get_form_item(form_, found - 1);
  if ((item.flags & ITEM_HIDDEN) != 0) return 0;
  // A click on a legend entry yields the same code as its key, so the loop needs no separate mouse
  // handling.
  event.code = item.return_code;
  return 1;
}

int LogSelection::run() {
  const SavedForm saved = save_form_context();
  build();
  // The test looks at the list's current node rather than the one passed in, and refuses when
  // there is none. It can bring up the conversion question in the middle of tagging.
  logs_.may_tag = [this](const TreeNode&) { return logs_.current != nullptr ? check_selected_log(*logs_.current) : 0; };
  draw();
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  // Negative means still running, because 0 is itself a result: the choice was confirmed.
  int result = -1;
  while (result < 0) {
    event.code = 0;
    run_scroll_list(logs_, event, [this](InputEvent& e) { return legend_under_pointer(e); });
    switch (event.code) {
      case KEY_ENTRY_TAGGED:
      case KEY_ENTRY_UNTAGGED:
        show_status();
        break;
      case KEY_F1:
      case KEY_ALT_H:
        // Help takes over the screen, so the box is closed first; then frame, list and status are
        // drawn anew and the event is reset. Tags survive, being kept in the list.
        close_popup(box_, 1);
        show_help(USAGE_HELP_FILE, SELECTION_HELP_PAGE, 0);
        draw_criteria_frame(print_);
        draw();
        init_input_event(event, input_state().use_mouse);
        break;
      case KEY_ESC:
      case KEY_F10:
        result = event.code;
        break;
      case KEY_F2:
        // The key still arrives while its legend entry is hidden, so the record count is tested
        // again here; with no records it does nothing.
        if (logs_.tagged_size > 0) result = 0;
        break;
      case 0:
      case KEY_LIST_MOVED:
        break;
      default:
        sound_error_beep(1, 1);
        break;
    }
  }
  // The test holds a pointer to this object, which ends with select_usage_logs, while the list
  // lives on in the caller.
  logs_.may_tag = nullptr;
  close_popup(box_, 1);
  free_form(form_);
  restore_form_context(saved);
  return result;
}

// A single log is taken as it is, once it is in the current format.
int select_only_log(ScrollList& logs) {
  // Needs a list with exactly one node, which select_usage_logs has checked.
  TreeNode& node = *logs.head;
  if ((node.flags & NODE_CURRENT_LOG) == 0) {
    const ColourScheme& c = config().colours;
    draw_window(SINGLE_TOP, SINGLE_LEFT, SINGLE_BOTTOM, SINGLE_RIGHT, c.greeting_border_colour,
                c.greeting_background_colour, WINDOW_DOUBLE, 0);
    put_string(18, 8, c.greeting_text_colour, c.greeting_background_colour, "Usage Log Filename: " + log_name_of(node));
    // A log that was not brought to the current format counts as leaving with Esc.
    if (check_selected_log(node) == 0) return KEY_ESC;
  }
  // Tagged by hand, as no list runs here. The totals are set, not added to, so choosing the same
  // log again does not count it twice.
  node.flags |= NODE_TAGGED;
  logs.tagged_count = 1;
  logs.tagged_size = node.size;
  return 0;
}

}  // namespace

std::string selection_status_text(int files, uint32_t records) {
  // For 2 files and 37 records the text reads "2 Files,   37 Records Selected" between its outer
  // blanks; just a count of 1 drops the "s", so 0 takes it.
  return crt::format("  %u %s%s, %4lu %s%s %s  ", static_cast<unsigned>(files), "File", files == 1 ? "" : "s",
                     static_cast<unsigned long>(records), "Record", records == 1 ? "" : "s", "Selected");
}

int check_selected_log(TreeNode& node) {
  // A log marked current is accepted without opening the file again.
  if ((node.flags & NODE_CURRENT_LOG) != 0) return 1;
  std::string name = log_name_of(node);
  uint32_t count = 0;
  uint16_t version = 0;
  const int checked = check_usage_log(count, name, true, false, true, LOG_MESSAGE_ROW, false, version);
  if (checked == USAGE_LOG_NOT_CONVERTED) report_failed_conversion(name);
  // A log that is usable but still of an older version is refused as well. The mark set below
  // saves later calls the check.
  if (checked != USAGE_LOG_USABLE || version != USAGE_LOG_VERSION_51) return 0;
  node.flags |= NODE_CURRENT_LOG;
  return 1;
}

int select_usage_logs(int print, ScrollList& logs) {
  // An empty list also goes to the pop-up, where F2 has no records to continue with.
  if (logs.count == 1) return select_only_log(logs);
  LogSelection selection(print, logs);
  return selection.run();
}

}  // namespace kv
