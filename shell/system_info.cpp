/*
 * Runs the information screen and its hardware sub-screen as nested forms. show_system_information
 * owns the visit: it saves the form context, builds the box, runs its form and hands F2 and F3 to
 * the sub-screens, whose closing key decides whether the box is built again or the visit ends.
 * Both loops here open help through the hook on F1 and pass KEY_IDLE_TIMEOUT up to their caller at
 * once. The form context is shared by the nested screens, so it is restored at the end of the
 * visit.
 */
#include "shell/system_info.h"

#include <array>
#include <cstdio>
#include <string>

#include "toolkit/date_time.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

// F2 and F3 are not listed; add_button gives them to the buttons as hot key and return code.
constexpr std::array<uint16_t, 4> EXIT_KEYS = {KEY_ENTER, KEY_ESC, KEY_F10, 0};
constexpr int LEGEND_RIGHT_GROUP = 3;
// Holds as long as draw_information_box adds the buttons right after the standard legend.
constexpr int FIRST_BUTTON = STANDARD_LEGEND_COUNT;

// The box's heading, nine rows: the first stands out.
constexpr std::array<std::string_view, 9> HEADING = {
    "KELVARA MENU SYSTEM",
    "",
    "System Information",
    "",
    "Press F2 for the processor, memory,",
    "ports and display adapters of this",
    "computer, or F3 for the capacity and",
    "free space of its drives.",
    "",
};

// Places items 0 to count - 1 on the legend row. The box passes its whole form, so its F2 and F3
// buttons are laid out together with the standard keys.
void lay_out_legend(int count) {
  layout_key_legend(0, count, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0,
                    LEGEND_RIGHT_GROUP);
}

// A field of the user record as shown: at most 10 characters, trailing
// blanks dropped, "None" for nothing.
std::string signed_on_text(const std::array<char, 10>& field) {
  std::string text;
  // A name of ten characters fills the field and leaves no NUL, so the loop is bounded by the
  // array as well. A field of blanks alone is trimmed to nothing and shows "None" too.
  for (char c : field) {
    if (c == '\0') break;
    text += c;
  }
  filter_string(text, text, STRING_TRIM_END);
  return text.empty() ? "None" : text;
}

void add_button(Form& form, std::string_view label, std::string_view text, uint16_t key) {
  FormItemSetup s;
  // The position stays open until lay_out_legend runs, so a button must be added before that call.
  s.row = s.row2 = UNPLACED;
  s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.label = label;
  s.data = text;
  s.hot_key1 = key;
  s.return_code = key;
  s.flags = ITEM_PAD | ITEM_TITLE;
  s.type = ITEM_TYPE_BUTTON;
  add_form_item(form, 0, s);
}

uint16_t call_help() {
  const auto& help = system_info_hooks().show_help;
  // With no viewer set the result is 0, and the screens carry on as after a help page closed
  // normally.
  return help ? help(SYSTEM_INFO_HELP_FILE, SYSTEM_INFO_HELP_PAGE) : 0;
}

void dos_version(int& major, int& minor) {
  RegisterBlock r;
  // Function 30h of int 21h returns the major version in AL and the minor in AH, so the one
  // register block serves for request and answer: AL 3 and AH 30 are shown as "DOS 3.30".
  r.ah = 0x30;
  call_interrupt(0x21, r, r);
  major = r.al;
  minor = r.ah;
}

// The format must take exactly one string, and a result over 63 characters is cut. With the number
// form below, "%6d K" and 640 give "   640 K".
std::string formatted(const char* format, const std::string& text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, text.c_str());
  return buffer;
}

std::string formatted(const char* format, int value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

namespace {

SystemInfoHooks default_hooks() {
  SystemInfoHooks hooks;
  hooks.show_help = [](std::string_view file, int page) {
    return static_cast<uint16_t>(show_help(file, page, 0));
  };
  return hooks;
}

}  // namespace

SystemInfoHooks& system_info_hooks() {
  static SystemInfoHooks hooks = default_hooks();
  return hooks;
}

void reset_system_info_hooks() { system_info_hooks() = default_hooks(); }

void draw_information_box(Form& form, int& first_body) {
  const ConfigRecord& cfg = config();
  const ColourScheme& c = cfg.colours;
  const bool show_user = (cfg.log_on_flags & LOG_ON_SHOW_USER) != 0;
  const bool show_project = (cfg.log_on_flags & LOG_ON_SHOW_PROJECT) != 0;
  const int shown = (show_user ? 1 : 0) + (show_project ? 1 : 0);
  // The top moves up to make room for the user lines. With both shown, the heading fills rows 5 to
  // 13, the rule is on 14, the lines on 15 and 16 and the frame ends on 17. With one, the top is 5
  // and the line is on 16; with none, the heading ends on 15, just above the bottom at 16.
  const int top = shown == 2 ? 4 : (shown == 1 ? 5 : 6);
  const int bottom = shown > 0 ? 17 : 16;
  draw_frame(17, top, 62, bottom, 'd', 'd', c.greeting_border_colour, c.greeting_background_colour);

  add_standard_legend(form, 1);
  add_button(form, "F2", "Hardware Info", KEY_F2);
  add_button(form, "F3", "Hard Disk Info", KEY_F3);
  // The box has no items behind its buttons, so this index is one past the end of the form, and
  // first and last field both take it.
  first_body = form.size();
  form_context().first_field = first_body;
  form_context().last_field = first_body;
  lay_out_legend(form.size());

  for (int i = 0; i < static_cast<int>(HEADING.size()); ++i) {
    center_text(top + 1 + i, 19, 60, HEADING[static_cast<size_t>(i)],
                i == 0 ? c.contrast_colour : c.selection_colour, c.background_colour);
  }
  if (shown == 0) return;
  draw_hline(top + 10, 17, 0xC7, 0xC4, 0xB6, 44, c.border_colour, c.background_colour);
  int row = top + 11;
  const UserRecord& u = user();
  if (show_user) {
    put_string(22, row, c.contrast_colour, c.background_colour, "User Name:");
    put_string(35, row, c.selection_colour, c.background_colour, signed_on_text(u.user_name));
    ++row;
  }
  if (show_project) {
    put_string(22, row, c.contrast_colour, c.background_colour, "Project Id:");
    put_string(35, row, c.selection_colour, c.background_colour, signed_on_text(u.project_id));
  }
}

uint16_t show_system_information() {
  const SavedForm saved = save_form_context();
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  SystemInfoState& state = system_info_state();
  state.drive_count = -1;  // the drive list is built again in every visit
  state.drives.clear();
  SystemInfoStorage storage;

  Form form;
  bool built = false;
  int first_body = 0;
  int current = FIRST_BUTTON;
  uint16_t code = 0;
  for (;;) {
    // A sub-screen's closing key comes back to this test. After Esc the box is built and run
    // again; after F10 the block is skipped and the visit ends below, so F10 leaves both screens
    // at once.
    if (code != KEY_F10 && code != KEY_IDLE_TIMEOUT) {
      if (!built) {
        draw_screen_frame("", SCREEN_LAYOUT_LOWER, 3);
        draw_information_box(form, first_body);
        built = true;
      }
      draw_form_item(form, current, 1, 0);
      event.current_item = current;
      int final_item = current;
      code = run_form(form, final_item, 0, EXIT_KEYS, event);
      current = final_item;
      draw_form_item(form, current, 0, 0);
      // F1 keeps the form, as the help viewer restores the screen over which it opened. For other
      // keys the form is freed here, and the next pass through this block builds it anew.
      if (code != KEY_F1) {
        free_form(form);
        built = false;
      }
    }
    if (code == KEY_ESC || code == KEY_F10 || code == KEY_IDLE_TIMEOUT) break;
    if (code == KEY_F1) {
      if (call_help() == KEY_IDLE_TIMEOUT) {
        free_form(form);
        built = false;
        code = KEY_IDLE_TIMEOUT;
        break;
      }
      // The highlight goes back to the item that was current before F1, not to the one run_form
      // ended on. Code 0 then lets the loop run the form that is still standing.
      current = event.previous_item;
      lay_out_legend(form.size());
      draw_form_item(form, current, 1, 0);
      code = 0;
      continue;
    }
    if (code == KEY_F2 || code == KEY_F3) {
      // The key that closed the sub-screen replaces F2 or F3; otherwise the loop would open the
      // same screen again.
      code = code == KEY_F2 ? show_hardware_information(storage.hardware)
                            : show_disk_information(storage.drive_space);
      init_input_event(event, input_state().use_mouse);
      if (code == KEY_IDLE_TIMEOUT) break;
      continue;
    }
    code = 0;
  }
  if (built) free_form(form);
  // The box and the hardware screen set first_field and last_field for themselves; the menu's form
  // needs its own values back.
  restore_form_context(saved);
  return code;
}

// Fills the record, draws it once from row 6 down, then waits for a closing key. It sets the
// shared form context without saving it, so a caller needs its own save, as
// show_system_information makes.
uint16_t show_hardware_information(HardwareRecord& record) {
  draw_screen_frame("", 0, 2);
  collect_hardware_info(record);
  draw_screen_frame("Hardware Information", SCREEN_LAYOUT_PANEL, 2);
  Form form;
  add_standard_legend(form, 1);
  form_context().first_field = form.size();
  form_context().last_field = form.size();
  lay_out_legend(form.size());

  const ColourScheme& c = config().colours;
  const int label = c.contrast_colour, value = c.selection_colour, bg = c.background_colour;
  std::string text, date;
  int row = 6;
  get_machine_type_name(text, date);
  put_string(5, row, label, bg, "Machine Type:");
  put_string(19, row, value, bg, text);
  ++row;
  put_string(5, row, label, bg, "CPU Type:");
  get_cpu_name(record.cpu_code, text);
  put_string(15, row, value, bg, text);
  put_string(45, row, label, bg, "Math Co-Processor:");
  get_fpu_name(record.cpu_code, text);
  put_string(64, row, value, bg, text);
  ++row;
  int major = 0, minor = 0;
  dos_version(major, minor);
  put_string(5, row, label, bg, "Operating System:");
  char dos_text[24];
  std::snprintf(dos_text, sizeof dos_text, "DOS %d.%d", major, minor);
  put_string(23, row, value, bg, dos_text);
  ++row;
  int year = 0, month = 0, day = 0;
  // The date comes from get_machine_type_name above. If it cannot be parsed, the line is left out
  // and all later rows move up one: the secondary adapter is on row 18 with the date and on row 17
  // without it.
  if (parse_bios_date(date, year, month, day) == 0) {
    std::string shown;
    format_date(shown, year, month, day, DATE_MONTH_D_YYYY);
    filter_string(shown, shown, STRING_TRIM_START | STRING_TRIM_END);
    put_string(5, row, label, bg, "BIOS Date:");
    put_string(16, row, value, bg, shown);
    ++row;
  }
  draw_hline(row++, 1, 0xC7, 0xC4, 0xB6, 76, c.border_colour, bg);

  std::string number;
  // Line holds plain pointers for its labels, so this string must live as long as the table below.
  const std::string serial_label = formatted("%s    ", std::string("Serial Ports:"));
  struct Line {
    const char* left_label;
    std::string left_value;
    const char* right_label;
    int right_value;
  };
  // The entries are built in order, and formatted copies its digits into a new string, so number
  // can be used again for the next entry.
  const std::array<Line, 4> lines = {{
      {"Total Main Memory:", formatted("%6d K", record.total_main_memory), serial_label.c_str(),
       record.serial_ports},
      {"Main Memory Available:",
       formatted("%6s K", format_thousands(number, record.main_memory_available)), "Parallel Ports:",
       record.parallel_ports},
      {"Expanded Memory Available:", formatted("%6s K", format_thousands(number, record.expanded_memory)),
       "Diskette Drives:", record.diskette_drives},
      {"Extended Memory Available:", formatted("%6s K", format_thousands(number, record.extended_memory)),
       "Fixed Drives:", record.fixed_drives},
  }};
  for (const Line& line : lines) {
    put_string(5, row, label, bg, line.left_label);
    put_string(32, row, value, bg, line.left_value);
    put_string(45, row, label, bg, line.right_label);
    put_string(63, row, value, bg, formatted("%2d", line.right_value));
    ++row;
  }
  draw_hline(row++, 1, 0xC7, 0xC4, 0xB6, 76, c.border_colour, bg);
  put_string(5, row++, label, bg, "Video Display Adapter");
  put_string(7, row, label, bg, "Primary:");
  get_video_name(record.primary_video, text);
  put_string(16, row++, value, bg, text);
  put_string(7, row, label, bg, "Secondary:");
  get_video_name(record.secondary_video, text);
  put_string(18, row, value, bg, text);

  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  int current = 1;  // Esc Exit
  draw_form_item(form, current, 1, 0);
  uint16_t code = 0;
  for (;;) {
    if (code != KEY_IDLE_TIMEOUT) {
      event.current_item = current;
      int final_item = current;
      code = run_form(form, final_item, 0, EXIT_KEYS, event);
      current = final_item;
      if (code != KEY_IDLE_TIMEOUT) draw_form_item(form, current, 0, 0);
    }
    if (code == KEY_ESC || code == KEY_F10 || code == KEY_IDLE_TIMEOUT) break;
    if (code == KEY_F1) {
      if (call_help() == KEY_IDLE_TIMEOUT) {
        code = KEY_IDLE_TIMEOUT;
        break;
      }
      current = event.previous_item;
      lay_out_legend(form.size());
      // Esc, F10 and the idle code have left the loop by now. Any other key, F1 included,
      // highlights the current item again and runs the same form, without collecting the data
      // anew.
      code = 0;
    }
    draw_form_item(form, current, 1, 0);
    code = 0;
  }
  free_form(form);
  return code;
}

}  // namespace kv
