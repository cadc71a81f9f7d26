// The project-ID dialog of F4 and of options that change the project, its
// error line, and the password prompt of the shell's passwords.

#include <algorithm>
#include <string>

#include "common/valid_names_file.h"
#include "shell/log_on.h"
#include "shell/shell_strings.h"
#include "toolkit/field_editors.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_item.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_filter.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "toolkit/name_checks.h"
#include "toolkit/popup_box.h"
#include "usagelog/event_log.h"
#include "usagelog/event_record.h"

namespace kv {

namespace {

// Three rows are fixed by their offsets from the box's edges: the title at top + 1, the field at
// bottom - 3 and the legend at bottom - 1. Changing this count moves them apart or together.
constexpr int DIALOG_ROWS = 5;  // inside the frame
constexpr int DIALOG_MIN_WIDTH = 34;
constexpr int PASSWORD_ITEM_MAX = 23;

constexpr int NAME_FIELD_OPTIONS = FILTER_UPPER | FILTER_LOWER | FILTER_DIGITS | FILTER_PUNCTUATION;

// The row of the fields and of their error line: the third from the
// bottom edge, above the separator and the legend.
int field_row_of(int bottom) { return bottom - 3; }

// The range leaves out blanks, control codes and key codes too large for one byte, so the cast to
// char loses nothing. For a name the single character must also be a valid log-on name by itself.
bool may_start_next_try(uint16_t key, bool name_field) {
  if (key < 0x21 || key > 0xFE) return false;
  return !name_field || is_log_on_name(std::string(1, static_cast<char>(key)));
}

// One run of the dialog. Both fields lie on the same row of one form, and show_field decides which
// of them is visible; the row also carries the error line between tries.
class ProjectDialog {
 public:
  ProjectDialog(UserRecord& user, std::string_view item) : user_(user), item_(item) {}
  int run();

 private:
  void build();
  void show_title(const std::string& title);
  void show_field(int index);
  // Up to three tries of one field; the entered text in `text`. 1 when
  // accepted, 0 given up, 27 Esc, KEY_IDLE_TIMEOUT.
  template <typename Check>
  int tries(int field, uint16_t event_code, std::string_view item, bool name_field, Check check,
            std::string& text);

  UserRecord& user_;
  std::string item_;
  Form form_;
  PopupBox box_;
  // Shared by both fields' tries, so tries sets its current item again before each run of the
  // form.
  InputEvent event_{};
  int project_field_ = 0;
  int password_field_ = 0;
  int legend_count_ = 0;
};

// Needs the pop-up to be open, because rows and columns are taken from box_. The key items go in
// before the fields so that the legend can be laid out from item 0.
void ProjectDialog::build() {
  const ConfigRecord& cfg = config();
  auto add = [&](const FormItemSetup& s) { return add_form_item(form_, form_.size() == 0, s) - 1; };
  FormItemSetup esc;
  esc.row = esc.row2 = esc.col = esc.col2 = esc.hit_left = esc.hit_right = UNPLACED;
  esc.hot_key1 = esc.return_code = KEY_ESC;
  esc.label = "Esc";
  esc.data = "Cancel";
  esc.flags = ITEM_TITLE | ITEM_PAD;
  add(esc);
  // Enter copies the unplaced Esc item but loses its label and is hidden, so it works as a key
  // without legend text.
  FormItemSetup enter = esc;
  enter.hot_key1 = enter.return_code = KEY_ENTER;
  enter.label = "";
  enter.data = "";
  enter.flags = ITEM_HIDDEN;
  add(enter);
  if (cfg.log_on_flags & LOG_ON_LOGGED_ON) {
    FormItemSetup timeout = enter;
    timeout.hot_key1 = timeout.return_code = KEY_IDLE_TIMEOUT;
    add(timeout);
  }
  // Counted before the fields are added: 2 key items, or 3 with the time-out. The legend layout
  // below must not take in the fields.
  legend_count_ = form_.size();

  const int row = field_row_of(box_.bottom);
  auto field = [&](int length, int options) {
    FormItemSetup f;
    f.row = f.row2 = row;
    // Centres the field on column 40: a length of 16 takes columns 32 to 47, and show_field puts
    // its brackets at 31 and 48.
    f.col = f.hit_left = 40 - length / 2;
    f.col2 = f.hit_right = f.col + length - 1;
    f.max_length = length;
    f.value = options;
    f.type = ITEM_TYPE_TEXT;
    f.flags = ITEM_WINDOW | ITEM_HIDDEN;
    return add(f);
  };
  const int masked = (cfg.log_on_flags & LOG_ON_SHOW_PROJECT) ? 0 : FIELD_MASKED;
  project_field_ = field(NAME_LENGTH, NAME_FIELD_OPTIONS | masked);
  password_field_ = field(PASSWORD_LENGTH, FILTER_ANY | FIELD_MASKED);
  FormContext& ctx = form_context();
  // The form context is shared state; run saves it before this and puts it back at the end.
  ctx.first_field = project_field_;
  ctx.last_field = password_field_;

  const ColourScheme& c = cfg.colours;
  // The frame stands one column inside the box's edges.
  draw_hline(box_.bottom - 2, box_.left + 1, 0xC7, 0xC4, 0xB6, box_.right - box_.left - 3,
             c.greeting_border_colour, c.greeting_background_colour);
  layout_key_legend(0, legend_count_, box_.bottom - 1, box_.left + 2, box_.right - 1, 0, 0, 0, 0);
}

void ProjectDialog::show_title(const std::string& title) {
  const ColourScheme& c = config().colours;
  // The title changes from the project to its password while the box stays open, so the row is
  // wiped before the new text is centred.
  clear_row_span(box_.left + 2, box_.right, box_.top + 1, c.greeting_text_colour,
                 c.greeting_background_colour);
  center_text(box_.top + 1, box_.left + 2, box_.right - 2, title, c.title_colour,
              c.greeting_background_colour);
}

// Shows one field in its brackets; the other one is hidden.
void ProjectDialog::show_field(int index) {
  const ColourScheme& c = config().colours;
  for (int i : {project_field_, password_field_}) {
    FormItem& f = *get_form_item(form_, i);
    if (i == index) f.flags &= static_cast<uint16_t>(~ITEM_HIDDEN);
    else f.flags |= ITEM_HIDDEN;
  }
  FormItem& f = *get_form_item(form_, index);
  // The row may still hold the other field or an error line, so it is cleared before the brackets
  // and the field are drawn.
  clear_row_span(box_.left + 2, box_.right, f.row, c.greeting_text_colour,
                 c.greeting_background_colour);
  put_string(f.col - 1, f.row, c.greeting_text_colour, c.greeting_background_colour, "[");
  put_string(f.col2 + 1, f.row, c.greeting_text_colour, c.greeting_background_colour, "]");
  draw_form_item(form_, index, 0, 0);
}

// Starts with an empty field and runs the form until an entry passes `check`, the tries are used
// up, or Esc or the time-out ends it. `text` holds the last entry checked, even a refused one, so
// callers use it only after 1.
template <typename Check>
int ProjectDialog::tries(int field, uint16_t event_code, std::string_view item, bool name_field,
                         Check check, std::string& text) {
  static constexpr uint16_t EXIT_KEYS[] = {KEY_ESC, KEY_ENTER, KEY_IDLE_TIMEOUT, 0};
  FormItem& f = *get_form_item(form_, field);
  f.data.set("");
  show_field(field);
  int failures = 0;
  for (;;) {
    event_.current_item = field;
    int final_item = 0;
    const uint16_t r =
        run_form(form_, final_item, FORM_RAW_FIELD_KEYS | FORM_NO_NAVIGATION, EXIT_KEYS, event_);
    if (r == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
    if (r == KEY_ESC) return KEY_ESC;
    // Any other exit code goes back into the form with the text typed so far.
    if (r != KEY_ENTER) continue;
    text = trim_trailing_blanks(f.data.get());
    if (check(text)) return 1;
    std::string next;
    const int given_up = show_invalid_entry(next, event_code, item, failures, box_.bottom, box_.left,
                                            box_.right, user_, name_field);
    if (given_up == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
    // `next` is empty or the key that dismissed the error line, so the user can simply type on.
    // The field is drawn again because the error line used its row.
    f.data.set(next);
    show_field(field);
    if (given_up != 0) return 0;
  }
}

// The order matters: the form context is saved before build changes it, and the box is opened
// before build reads its edges. Once the box is open, every outcome reaches the clean-up at the
// end.
int ProjectDialog::run() {
  const SavedForm saved = save_form_context();
  const std::string title = "Enter '" + item_ + "'";
  const int width = std::max(static_cast<int>(title.size()), DIALOG_MIN_WIDTH);
  // The top row counts the frame's two rows: (25 - 7) / 2 = 9.
  open_popup(DIALOG_ROWS, width, POPUP_CENTRED, (25 - (DIALOG_ROWS + 2)) / 2, 0, box_, 0);
  init_input_event(event_, input_state().use_mouse);
  build();
  ValidNameList list;
  read_log_on_list(list, VALID_PROJECTS);

  int result = 0;
  show_title(title);
  std::string id;
  // find_valid_name reports the matching entry here. If it is still -1 after an accepted name, no
  // password is asked for.
  int index = -1;
  const int r = tries(project_field_, EVENT_INVALID_PROJECT, item_, true,
                      [&](const std::string& text) {
                        // The list is searched only when the text has the form of a log-on name.
                        return is_log_on_name(text) && find_valid_name(text, list, index) == 0;
                      },
                      id);
  if (r == KEY_IDLE_TIMEOUT) {
    result = KEY_IDLE_TIMEOUT;
  } else if (r == 1) {
    const std::string stored =
        index >= 0 ? entry_password(list.table.entries[static_cast<size_t>(index)]) : std::string();
    // An entry without a password is accepted on its name alone.
    if (stored.empty()) {
      set_text(user_.project_id, id);
      result = 1;
    } else {
      show_title("Enter '" + item_ + " Password'");
      std::string typed;
      const int p = tries(password_field_, EVENT_INVALID_PROJECT_PASSWORD, "Password", false,
                          [&](const std::string& text) { return match_password(stored, text) == 1; },
                          typed);
      if (p == KEY_IDLE_TIMEOUT) {
        result = KEY_IDLE_TIMEOUT;
      } else if (p == 1) {
        // The ID is stored only now, so Esc, a time-out or failed passwords leave the user's
        // former project in place.
        set_text(user_.project_id, id);
        result = 1;
      }
    }
  }
  hide_cursor();
  close_popup(box_, 1);
  free_form(form_);
  restore_form_context(saved);
  return result;
}

}  // namespace

int project_id_dialog(UserRecord& user, std::string_view item) { return ProjectDialog(user, item).run(); }

// Reports one refused entry: 0 for another try, 1 when given up, or KEY_IDLE_TIMEOUT. The caller
// keeps `tries` between calls and must redraw its field after 0, since the error line is written
// over that row.
int show_invalid_entry(std::string& field, uint16_t event_code, std::string_view item, int& tries,
                       int bottom_row, int left, int right, UserRecord& user, bool name_field) {
  error_beep(1, 1);
  field.clear();
  // The last allowed failure shows no error line. It logs the event and resets the counter, so the
  // same variable can serve a new round.
  if (++tries >= LOG_ON_TRIES) {
    tries = 0;
    EventRecord record;
    build_event_record(record, user, event_code);
    append_event_record(record, EXCEPTION_LOG_NAME);
    return 1;
  }
  const ColourScheme& c = config().colours;
  const int row = field_row_of(bottom_row);
  clear_row_span(left + 2, right, row, c.greeting_text_colour, c.greeting_background_colour);
  center_text(row, left + 2, right - 2, " Invalid " + std::string(item) + " - Try Again ",
              c.contrast_colour, c.greeting_background_colour);
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  while (poll_input(event) == 0) {
  }
  clear_row_span(left + 2, right, row, c.greeting_text_colour, c.greeting_background_colour);
  if (event.code == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
  if (event.code == KEY_ESC) return 1;
  // The key that ends the wait is not lost: a usable character becomes the first of the next
  // entry. Others, such as Enter, just remove the error line.
  if (may_start_next_try(event.code, name_field)) field = std::string(1, static_cast<char>(event.code));
  return 0;
}

// 0 means the user may go on, which includes an empty stored password, where no box is shown. 1 is
// a wrong password; other values are the key that ended the box.
int ask_password(std::string_view stored, std::string_view item, int length) {
  if (stored.empty()) return 0;
  std::string name = trim_blanks(item);
  if (name.size() > PASSWORD_ITEM_MAX) name.resize(PASSWORD_ITEM_MAX);
  const std::string text = "   " + std::string(ENTER_PASSWORD_LINE) + "   \n\"" + name + "\"";
  // The box gets the stored password through its answer argument. Its result is then turned round:
  // 1 becomes 0 and 0 becomes 1.
  std::string answer(stored);
  const int r = message_box(text, MB_PASSWORD, 0, FILTER_ANY, length, &answer);
  switch (r) {
    case 1: return 0;
    case 0: return 1;
    default: return r;  // Esc, or the automatic log-off
  }
}

}  // namespace kv
