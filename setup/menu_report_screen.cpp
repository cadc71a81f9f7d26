/*
 * Shows a form over a working copy of the configuration, prints from that copy and stores it only
 * on leaving. Text fields are bound to the copy's own character arrays, so typing changes it
 * directly, while choice fields keep their values in the form items until the loop or
 * collect_print_options copies them over. The loop in run hands keys and field codes to print and
 * leave, and ends once leave gives a nonzero code. A report to a file first passes
 * check_report_file_name, which may alter the name in the copy; the live configuration changes
 * only after a successful save.
 */
#include "setup/menu_report_screen.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "common/path_building.h"
#include "setup/config_save.h"
#include "setup/menu_report.h"
#include "setup/setup_form_parts.h"
#include "setup/system_files.h"
#include "toolkit/form_context.h"
#include "toolkit/form_layout.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_filter.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr std::string_view HELP_FILE = "KVSETUP.HLP";
constexpr int TITLE_ROW = 3;
constexpr int FRAME_TOP = 6, FRAME_LEFT = 10, FRAME_BOTTOM = 16, FRAME_RIGHT = 69;
constexpr uint8_t LOCK_WATCH_NUM_SHOWN = 0x0D;
constexpr int FILE_NAME_OPTIONS = FILTER_PATH | FILTER_UPPER;
constexpr int TEXT_OPTIONS = FILTER_ANY;
// More than the screen shows at once: the title field is 36 columns wide (30 to 65) and the two
// command fields are 26 (40 to 65).
constexpr int TEXT_LENGTH = 60;
constexpr int DIRECTORY_ATTRIBUTE = 0x10;
constexpr int FIELD_COUNT = 7;
// The fields in their order on the screen.
enum Field : int { PASSWORDS, DEVICE, FILE_NAME, TITLE, BEFORE, AFTER, LINES };

// The field covers col to col2 with both ends included, so Output Device at 59 to 65 is seven
// columns wide.
struct FieldRow {
  int row;
  std::string_view label;
  int label_col;
  int col;
  int col2;
};

// Indexed by Field, so the rows must stay in the order of that enum.
constexpr std::array<FieldRow, FIELD_COUNT> ROWS = {{
    {8, "Print Passwords", 13, 63, 65},
    {9, "Output Device", 13, 59, 65},
    {10, "Filename:", 15, 30, 65},
    {11, "Report Title", 13, 30, 65},
    {12, "Execute Before Printing", 13, 40, 65},
    {13, "Execute After Printing", 13, 40, 65},
    {14, "Lines Per Page (Default = 66)", 13, 64, 65},
}};

// The position of a text in this list is the number kept in lines_per_page, so the list must rise
// by one without gaps: index 16 is the text for 66 lines.
std::vector<std::string> page_lengths() {
  std::vector<std::string> texts;
  for (int n = MENU_REPORT_FIRST_PAGE_LENGTH; n < MENU_REPORT_FIRST_PAGE_LENGTH + 50; ++n) texts.push_back(std::to_string(n));
  return texts;
}

// The item gets no text of its own: with ITEM_SHARED_DATA set the caller must bind a buffer to it.
// It starts hidden and disabled, and draw_print_labels decides through set_field_enabled whether
// it can be used. The hit area begins at the label, not at the field.
FormItemSetup text_field(const FieldRow& r, int length, int options, uint16_t code) {
  FormItemSetup s;
  s.row = s.row2 = r.row;
  s.col = r.col;
  s.col2 = s.hit_right = r.col2;
  s.hit_left = r.label_col;
  s.return_code = code;
  s.max_length = length;
  s.value = options;
  s.flags = ITEM_SHARED_DATA | ITEM_END_MARK_OUTSIDE | ITEM_HIDDEN | ITEM_DISABLED;
  s.type = ITEM_TYPE_TEXT;
  return s;
}

void failed_check(std::string_view text) {
  error_beep(1, 1);
  message_box(text, MB_OK, 1, 0, 0, nullptr);
}

// Clears the whole field first, so a shorter name leaves no tail of the previous one. The name
// must fit the field; check_report_file_name tests the length before it calls this.
void set_file_name(ConfigRecord& working, std::string_view name) {
  auto& field = working.menu_report_settings.output_file;
  field.fill('\0');
  std::copy(name.begin(), name.end(), field.begin());
}

class PrintMenuScreen {
 public:
  uint16_t run();

 private:
  // The key legend entries come first in the form, so a Field value is an offset from
  // first_field_. This holds only while build_print_form adds the fields in the order of the enum.
  int index_of(Field f) const { return first_field_ + f; }
  FormItem& item(Field f) { return *form_.items[static_cast<size_t>(index_of(f))]; }
  // Reads the flag in the working copy, not the Output Device item; after a change of the item the
  // flag must be set before this is asked.
  bool to_file() const { return (working_.menu_report_settings.flags & MENU_REPORT_TO_FILE) != 0; }
  void build_print_form();
  void draw_print_labels();
  void draw_screen();
  void layout_legend() {
    layout_key_legend(0, first_field_, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0, STANDARD_LEGEND_COUNT);
  }
  int collect_print_options();
  void print();
  // Esc or F10: the code the screen ends with, or 0 to stay.
  uint16_t leave(uint16_t code);

  // The text items point into this record, so it has to live as long as the form is in use.
  ConfigRecord working_;
  Form form_;
  InputEvent event_;
  int first_field_ = 0;
};

void PrintMenuScreen::build_print_form() {
  add_standard_legend(form_, 1);
  add_form_item(form_, 0, legend_entry("F2", "Print Report", KEY_F2));
  for (uint16_t key : {KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN}) add_form_item(form_, 0, legend_entry("", "", key, ITEM_HIDDEN));
  // Only legend entries have been added so far, so the size is the index of the first field.
  first_field_ = form_.size();
  MenuReportSettings& m = working_.menu_report_settings;
  // ITEM_NOTIFY is what lets a choice field report its code to the loop in run, where the flags
  // and the page length are brought up to date.
  const auto choice = [&](Field f, std::vector<std::string> texts, int value, uint16_t code, uint16_t flags) {
    const FieldRow& r = ROWS[static_cast<size_t>(f)];
    FormItemSetup s = choice_field(r.row, r.col, r.col2, r.label_col, texts, value, code);
    s.flags |= static_cast<uint16_t>(ITEM_NOTIFY | flags);
    add_form_item(form_, 0, s);
  };
  // Binds the item just added, hence back(); the edits land in the working copy and need no
  // collecting later.
  const auto text = [&](Field f, std::span<char> field, int length, int options, uint16_t code) {
    add_form_item(form_, 0, text_field(ROWS[static_cast<size_t>(f)], length, options, code));
    form_.items.back()->data = ItemText::bound(field);
  };
  choice(PASSWORDS, {"No", "Yes"}, (m.flags & MENU_REPORT_PASSWORDS) ? 1 : 0, CODE_PRINT_PASSWORDS, ITEM_RIGHT_ALIGN);
  choice(DEVICE, {"Printer", "File"}, to_file() ? 1 : 0, CODE_OUTPUT_DEVICE, ITEM_RIGHT_ALIGN);
  text(FILE_NAME, std::span<char>(m.output_file.data(), REPORT_FILE_NAME_LENGTH), REPORT_FILE_NAME_LENGTH,
       FILE_NAME_OPTIONS, CODE_REPORT_FILE);
  text(TITLE, m.report_title, TEXT_LENGTH, TEXT_OPTIONS, CODE_REPORT_TITLE);
  text(BEFORE, m.before_command, TEXT_LENGTH, TEXT_OPTIONS, CODE_BEFORE_PRINTING);
  text(AFTER, m.after_command, TEXT_LENGTH, TEXT_OPTIONS, CODE_AFTER_PRINTING);
  // Goes through report_page_length so that a stored index out of range still selects a valid
  // entry: an index of 200 gives 66 lines, and 66 - 50 selects entry 16.
  choice(LINES, page_lengths(), report_page_length(working_) - MENU_REPORT_FIRST_PAGE_LENGTH, CODE_LINES_PER_PAGE, 0);
  chain_fields(form_, first_field_, first_field_ + FIELD_COUNT - 1);
  FormContext& ctx = form_context();
  ctx.first_field = first_field_;
  ctx.last_field = first_field_ + FIELD_COUNT - 1;
}

void PrintMenuScreen::draw_print_labels() {
  const ColourScheme& c = config().colours;
  for (int f = 0; f < FIELD_COUNT; ++f) {
    const FieldRow& r = ROWS[static_cast<size_t>(f)];
    const int index = first_field_ + f;
    // The file name is asked for only while the report goes to a file.
    if (f == FILE_NAME && !to_file()) {
      set_field_enabled(index, 0);
      clear_row_span(r.label_col, r.col2 + 4, r.row, c.selection_colour, c.background_colour);
      continue;
    }
    set_field_enabled(index, 1);
    std::string row(r.label);
    std::string placeholder;
    // The first count is the gap between label and field less two columns, the second the field's
    // width: for Print Passwords 63 - 13 - 15 - 2 = 33 and 65 - 63 + 1 = 3.
    build_field_placeholder(placeholder, r.col - r.label_col - static_cast<int>(r.label.size()) - 2, r.col2 - r.col + 1);
    put_string(r.label_col, r.row, c.selection_colour, c.background_colour, row + placeholder);
    draw_field(event_, index, index == event_.current_item ? 1 : 0);
  }
}

void PrintMenuScreen::draw_screen() {
  const ColourScheme& c = config().colours;
  draw_screen_frame(PRINT_MENU_TITLE, SCREEN_LAYOUT_LOWER, TITLE_ROW);
  draw_window(FRAME_TOP, FRAME_LEFT, FRAME_BOTTOM, FRAME_RIGHT, c.border_colour, c.background_colour, WINDOW_DOUBLE, 0);
  draw_print_labels();
  layout_legend();
}

// Brings the choice fields into the working copy and returns 1 when the copy now differs from the
// live configuration, else 0. The flags are rebuilt from the two choices alone, so a further flag
// would have to be added here to survive.
int PrintMenuScreen::collect_print_options() {
  MenuReportSettings& m = working_.menu_report_settings;
  m.flags = static_cast<uint16_t>((item(PASSWORDS).value != 0 ? MENU_REPORT_PASSWORDS : 0) |
                                  (item(DEVICE).value != 0 ? MENU_REPORT_TO_FILE : 0));
  m.lines_per_page = static_cast<uint8_t>(item(LINES).value);
  return working_ == config() ? 0 : 1;
}

// Prints with the settings as they stand on the screen, saved or not. The choices are collected
// first because both to_file and the report read them from the working copy.
void PrintMenuScreen::print() {
  draw_lower_frame(0, 0, 0, 0);
  collect_print_options();
  const bool checked = !to_file() || check_report_file_name(working_);
  // The check may have put a backslash into the name.
  draw_print_labels();
  // After a refused name the cursor moves to the file name field; the loop in run then draws it as
  // the current one.
  if (!checked) {
    draw_field(event_, event_.current_item, 0);
    event_.current_item = index_of(FILE_NAME);
  } else if (run_menu_report(working_) == 1) {
    draw_screen();
  }
  layout_legend();
}

// Unchanged settings leave at once without a write. F10 saves without asking; with Esc, N drops
// the working copy, Y saves and turns the result into 'Y', and another answer returns 0, which
// keeps the loop in run going.
uint16_t PrintMenuScreen::leave(uint16_t code) {
  draw_field(event_, event_.current_item, 0);
  if (collect_print_options() == 0) return code;
  if (code == KEY_ESC) {
    const int answer = ask_save_changes(event_.current_item, SAVE_QUESTION_ROW);
    if (answer == 'N') return KEY_ESC;
    if (answer != 'Y') return 0;
    code = 'Y';
  }
  // The settings take effect only once they are in MENU.CNF; a failed
  // write leaves the screen open with them.
  if (save_config_record(working_) != 0) return 0;
  config() = working_;
  return code;
}

uint16_t PrintMenuScreen::run() {
  working_ = config();
  input_state().lock_indicators = LOCK_WATCH_NUM_SHOWN;
  init_input_event(event_, input_state().use_mouse);
  build_print_form();
  event_.current_item = first_field_;
  draw_screen();

  static constexpr uint16_t EXIT_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_UP, KEY_DOWN, KEY_HOME, KEY_END, KEY_F1, KEY_F2, KEY_F10, 0};
  uint16_t result = 0;
  while (result == 0) {
    draw_field(event_, event_.current_item, 1);
    int final_item = 0;
    const uint16_t code = run_form(form_, final_item, FORM_ENTER_DOWN, EXIT_KEYS, event_);
    back_to_field(event_);
    switch (code) {
      case CODE_LINES_PER_PAGE:
        working_.menu_report_settings.lines_per_page = static_cast<uint8_t>(item(LINES).value);
        break;
      case CODE_OUTPUT_DEVICE: {
        const bool file = item(DEVICE).value != 0;
        // Redraws only on a real change, since that is when the file name row has to appear or
        // vanish.
        if (file != to_file()) {
          set_flag(working_.menu_report_settings.flags, MENU_REPORT_TO_FILE, file);
          draw_print_labels();
        }
        break;
      }
      case CODE_PRINT_PASSWORDS:
        set_flag(working_.menu_report_settings.flags, MENU_REPORT_PASSWORDS, item(PASSWORDS).value != 0);
        break;
      case KEY_F1:
        draw_lower_frame(0, 0, 0, 0);
        show_help(HELP_FILE, PRINT_MENU_HELP_PAGE, 0);
        layout_legend();
        break;
      case KEY_HOME:
      case KEY_END:
        move_to_end_field(event_, code == KEY_END);
        break;
      case KEY_F2:
        print();
        break;
      case KEY_ESC:
      case KEY_F10:
        result = leave(code);
        break;
      default:
        break;
    }
  }
  free_form(form_);
  return result;
}

}  // namespace

bool check_report_file_name(ConfigRecord& working) {
  std::string name = report_file_name(working);
  // A name ending in a backslash, such as "C:\REPORTS\", names a directory and no file, so it is
  // refused like an empty one.
  if (name.empty() || name.back() == '\\') {
    failed_check(FILE_NAME_REQUIRED);
    return false;
  }
  const size_t slash = name.find_last_of('\\');
  // A name without a backslash has no directory to look for and goes straight to the test for an
  // existing file.
  if (slash != std::string::npos) {
    std::string directory = name.substr(0, slash);
    FindData found;
    if (find_first_file(directory + "\\*.*", DIRECTORY_ATTRIBUTE, found) != 0) {
      // "C:REPORTS" names a directory below the drive's current one; the
      // path to create is taken from the root.
      if (directory.size() >= 2 && directory[1] == ':' && (directory.size() == 2 || directory[2] != '\\')) {
        // The backslash makes the name one character longer: 63 characters grow to the permitted
        // 64, while a name of 64 is refused.
        if (name.size() + 1 > REPORT_FILE_NAME_LENGTH) {
          failed_check(FILE_NAME_TOO_LONG);
          return false;
        }
        // Both strings change together: "C:REPORTS\MENU.TXT" becomes "C:\REPORTS\MENU.TXT" and its
        // directory "C:\REPORTS". The name is stored before the question is asked, so it keeps the
        // backslash even when the answer is no.
        directory.insert(2, "\\");
        name.insert(2, "\\");
        set_file_name(working, name);
      }
      error_beep(1, 1);
      if (message_box(directory + std::string(CREATE_PATH_QUESTION), MB_YES_NO, 1, 0, 0, nullptr) != 'Y') return false;
      make_directory_path(directory);
    }
  }
  if (file_exists(name) != 0) {
    // Comes before the overwrite question, so the user is never offered the replacement of a
    // system file.
    if (refuse_system_file(name)) return false;
    error_beep(1, 1);
    if (message_box(OVERWRITE_QUESTION, MB_YES_NO, 1, 0, 0, nullptr) != 'Y') return false;
  }
  return true;
}

uint16_t print_menu_structure() {
  PrintMenuScreen screen;
  return screen.run();
}

}  // namespace kv
