// The message box: a centred pop-up with the caller's lines, a bar of
// buttons and, by kind, a field for the answer, run as a form of its own
// over the caller's.

#include "toolkit/message_box.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "toolkit/drive_ready.h"
#include "toolkit/field_input.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_item.h"
#include "toolkit/form_layout.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box_parts.h"
#include "toolkit/name_checks.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

constexpr int PASSWORD_TRIES = 3;
constexpr int LARGEST_NUMBER = 120;
constexpr uint16_t NUMBER_OFFSET = 128;
// Editor options of the one-letter and the two-digit field: capitals, or
// digits, and leaving sideways into the buttons.
constexpr int LETTER_FIELD_OPTIONS = 0x0401;
constexpr int NUMBER_FIELD_OPTIONS = 0x0404;

bool is_field_kind(int kind) {
  return kind == MB_LETTER || kind == MB_NUMBER || kind == MB_PASSWORD || kind == MB_INPUT ||
         kind == MB_INPUT_NO_ESC;
}
bool is_text_kind(int kind) {
  return kind == MB_PASSWORD || kind == MB_INPUT || kind == MB_INPUT_NO_ESC;
}

void beep() { sound_error_beep(1, 1); }

// The box on the screen and its form, with what the kind needs to run.
class MessageBox {
 public:
  MessageBox(std::string_view text, int kind, int reserve_shadow, int option, int length,
             std::string* buffer, std::string_view proposed);
  int run();

 private:
  void open();
  void build_form();
  void place_letter_or_number_field();
  void place_text_field();
  void write_line(int index, std::string_view line);
  int run_buttons();
  int run_disk_prompt();
  int run_field();
  // The answer of a field kind once its field ended with `code`; -1 runs
  // the field again.
  int answer(uint16_t code);
  int wrong_password();
  ExitKeyList exit_keys() const { return {exit_keys_.data(), exit_keys_.size()}; }

  std::vector<std::string> lines_;
  int kind_;
  int reserve_shadow_;
  int option_;
  int length_;
  std::string* buffer_;
  std::string proposed_;
  bool timeout_ = false;
  std::vector<uint16_t> exit_keys_;
  PopupBox box_;
  Form form_;
  InputEvent e_;
  int first_button_ = 0;
  int button_count_ = 0;
  int field_ = -1;
  int tries_ = 0;
};

MessageBox::MessageBox(std::string_view text, int kind, int reserve_shadow, int option, int length,
                       std::string* buffer, std::string_view proposed)
    : lines_(split_message_lines(text)),
      kind_(kind),
      reserve_shadow_(reserve_shadow),
      option_(option),
      length_(is_text_kind(kind) ? std::clamp(length, 1, MESSAGE_MAX_INPUT) : length),
      buffer_(buffer),
      proposed_(proposed.substr(0, static_cast<size_t>(std::max(length_, 0)))) {
  // The automatic log-off watches a signed-on user.
  timeout_ = (config().log_on_flags & LOG_ON_LOGGED_ON) != 0;
  const bool letter_or_number = kind == MB_LETTER || kind == MB_NUMBER;
  exit_keys_ = {KEY_ESC, KEY_ENTER};
  if (letter_or_number) exit_keys_.insert(exit_keys_.end(), {KEY_UP, KEY_DOWN});
  if (timeout_) exit_keys_.push_back(KEY_IDLE_TIMEOUT);
  exit_keys_.push_back(0);
}

void MessageBox::write_line(int index, std::string_view line) {
  const ColourScheme& c = config().colours;
  const int row = box_.top + 1 + index;
  clear_row_span(box_.left + 2, box_.right - 1, row, c.contrast_colour,
                 c.greeting_background_colour);
  center_text(row, box_.left + 2, box_.right - 2, line, c.contrast_colour,
              c.greeting_background_colour);
}

void MessageBox::open() {
  const MessageBoxGeometry g = message_box_geometry(lines_, kind_, length_);
  const int n = static_cast<int>(lines_.size());
  open_popup(g.rows + 2, g.width + 2, POPUP_CENTRED, g.top, n + 1, box_, reserve_shadow_);
  for (int i = 0; i < n; ++i) write_line(i, lines_[static_cast<size_t>(i)]);
}

void MessageBox::build_form() {
  std::vector<MessageButton> buttons = message_box_buttons(kind_);
  int added = 0;
  auto add = [&](const FormItemSetup& s) { added = add_form_item(form_, added == 0, s); };
  if (is_text_kind(kind_)) {
    // The text kinds start with their Cancel button, which also ends the
    // field when clicked.
    add(button_setup(buttons.back(), ITEM_TYPE_BUTTON, ITEM_NOTIFY));
    buttons.pop_back();
  } else {
    add(hidden_key_setup(KEY_ESC));
  }
  if (timeout_) add(hidden_key_setup(KEY_IDLE_TIMEOUT));
  first_button_ = added;
  if (kind_ == MB_LETTER || kind_ == MB_NUMBER) {
    // Placed by the bar as its bracketed text; its length is set once it
    // is placed, so the text is kept whole until then.
    FormItemSetup f = button_setup({kind_ == MB_LETTER ? "[ ]" : "[  ]", "", 0, 0, 0, false},
                                   ITEM_TYPE_TEXT, 0);
    f.flags = ITEM_END_MARK_OUTSIDE | ITEM_WINDOW;
    f.value = kind_ == MB_LETTER ? LETTER_FIELD_OPTIONS : NUMBER_FIELD_OPTIONS;
    add(f);
    field_ = added - 1;
  }
  for (const MessageButton& b : buttons) add(button_setup(b, ITEM_TYPE_BOX_BUTTON, 0));
  button_count_ = added - first_button_;
  link_in_a_ring(form_, first_button_, button_count_);
  if (field_ >= 0) {
    // Up and Down are the field's to hand back: they answer the box.
    FormItem& item = *get_form_item(form_, field_);
    item.link_up = item.link_down = 0;
  }

  FormContext& ctx = form_context();
  if (is_text_kind(kind_)) {
    FormItemSetup f;
    f.row = f.row2 = f.col = f.col2 = f.hit_left = f.hit_right = UNPLACED;
    f.type = ITEM_TYPE_TEXT;
    f.flags = ITEM_END_MARK_OUTSIDE | ITEM_NOTIFY | ITEM_WINDOW;
    f.value = option_ | (kind_ == MB_PASSWORD ? FIELD_MASKED : 0);
    f.max_length = length_;
    add(f);
    field_ = added - 1;
    FormItem& item = *get_form_item(form_, field_);
    item.link_up = item.link_down = item.link_left = item.link_right = field_ + 1;
  }
  ctx.first_field = ctx.last_field = added;
  const int bar_count = is_text_kind(kind_) ? added - 1 : added;
  const int start = box_.left + (kind_ == MB_LETTER ? 3 : 2);
  layout_button_bar(bar_count, form_, box_.bottom - 1, start, box_.right - 2);
  if (kind_ == MB_LETTER || kind_ == MB_NUMBER) place_letter_or_number_field();
  if (is_text_kind(kind_)) place_text_field();
  if (field_ >= 0) {
    FormItem& item = *get_form_item(form_, field_);
    item.data.set(is_text_kind(kind_) ? proposed_ : std::string());
    draw_form_item(form_, field_, 0, 0);
  }
}

// The one-letter and two-digit fields stand in the button bar: the place
// the bar gave their bracketed text becomes the brackets, and the field's
// value area is what lies inside them.
void MessageBox::place_letter_or_number_field() {
  FormItem& f = *get_form_item(form_, field_);
  const int n = kind_ == MB_LETTER ? 1 : 2;
  f.max_length = n;
  const int start = f.col;
  const ColourScheme& c = config().colours;
  put_string(start, f.row, c.greeting_text_colour, c.greeting_background_colour,
             " [" + std::string(static_cast<size_t>(n), ' ') + "]");
  f.col = f.hit_left = start + 2;
  f.col2 = f.hit_right = start + 1 + n;
}

void MessageBox::place_text_field() {
  const ColourScheme& c = config().colours;
  const int n = std::min(length_, MESSAGE_MAX_FIELD_WIDTH);
  const int inner = box_.right - box_.left - 3;  // columns between the frame's sides
  draw_hline(box_.bottom - 2, box_.left + 1, 0xC7, 0xC4, 0xB6, inner, c.greeting_border_colour,
             c.greeting_background_colour);
  const std::string brackets = " [" + std::string(static_cast<size_t>(n), ' ') + "]";
  const int row = box_.bottom - 3;
  const int start = center_text(row, box_.left + 2, box_.right - 2, brackets,
                                c.greeting_text_colour, c.greeting_background_colour);
  FormItem& f = *get_form_item(form_, field_);
  f.row = f.row2 = row;
  f.col = f.hit_left = start + 2;
  f.col2 = f.hit_right = start + 1 + n;
}

int MessageBox::run_buttons() {
  const int start = first_button_ + std::clamp(option_, 0, std::max(button_count_ - 1, 0));
  for (;;) {
    // The button Enter answers with is shown in the bar colours from the
    // start; the form itself only redraws the highlight when it moves.
    if (e_.current_item != start) draw_form_item(form_, e_.current_item, 0, 0);
    e_.current_item = start;
    draw_form_item(form_, start, 1, 0);
    int final_item = 0;
    const uint16_t r = run_form(form_, final_item, 0, exit_keys(), e_);
    if (r == KEY_IDLE_TIMEOUT || r == KEY_ESC || r == 'O' || r == 'Y' || r == 'N') return r;
  }
}

int MessageBox::run_disk_prompt() {
  for (;;) {
    const int r = run_buttons();
    if (r == KEY_ESC || r == KEY_IDLE_TIMEOUT) return r;
    char drive = static_cast<char>(length_);
    if (check_drive_ready(drive, 1) == DRIVE_READY) return r;
    beep();
  }
}

int MessageBox::wrong_password() {
  FormItem& f = *get_form_item(form_, field_);
  f.data.set("");
  write_line(0, INVALID_PASSWORD_LINE);
  draw_form_item(form_, field_, 1, 0);
  set_cursor_position(f.col, f.row);
  show_cursor_for_insert_lock();
  const bool mouse = (e_.flags & INPUT_MOUSE) != 0;
  if (mouse) show_mouse_cursor();
  while (!poll_input(e_)) {
  }
  e_.ready = 0;
  if (mouse) hide_mouse_cursor();
  hide_cursor();
  if (e_.code == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
  // The key that put the message away starts the next try.
  if (e_.code >= 0x20 && e_.code <= 0xFE) f.data.set(std::string(1, static_cast<char>(e_.code)));
  write_line(0, lines_.empty() ? ENTER_PASSWORD_LINE : std::string_view(lines_[0]));
  return -1;
}

int MessageBox::answer(uint16_t code) {
  FormItem& f = *get_form_item(form_, field_);
  const std::string typed = f.data.get();
  switch (kind_) {
    case MB_LETTER:
      if (typed.empty()) return -1;
      return static_cast<uint8_t>(typed[0]);
    case MB_NUMBER: {
      if (typed.empty()) return -1;
      const int number = parse_small_number(typed);
      if (number >= 1 && number <= LARGEST_NUMBER) return number + NUMBER_OFFSET;
      f.data.set("");
      draw_form_item(form_, field_, 0, 0);
      beep();
      return -1;
    }
    case MB_PASSWORD:
      if (code != KEY_ENTER || typed.empty()) return -1;
      if (buffer_ != nullptr && match_password(*buffer_, typed) == 1) return 1;
      if (++tries_ >= PASSWORD_TRIES) {
        beep();
        return 0;
      }
      beep();
      return wrong_password();
    default:  // the text kinds
      if (typed.empty() && !(kind_ == MB_INPUT && (option_ & MESSAGE_EMPTY_ANSWER_ENDS)))
        return -1;
      if (buffer_ != nullptr) *buffer_ = typed.substr(0, static_cast<size_t>(length_));
      return code;
  }
}

int MessageBox::run_field() {
  int options = FORM_RAW_FIELD_KEYS;
  if (kind_ == MB_LETTER || kind_ == MB_NUMBER) options |= FORM_AUTO_ENTER;
  if (kind_ == MB_PASSWORD) options |= FORM_EVERY_EVENT;
  e_.current_item = field_;
  for (;;) {
    int final_item = 0;
    const uint16_t r = run_form(form_, final_item, options, exit_keys(), e_);
    // A click that ended the field on nothing in the box is no answer; the
    // form goes on from the item the click highlighted.
    if (r == 0 || r == KEY_MOUSE_OUTSIDE) continue;
    if (r == KEY_IDLE_TIMEOUT) return r;
    if (r == KEY_ESC) {
      if (kind_ != MB_INPUT_NO_ESC) return r;
      beep();
      e_.current_item = field_;
      continue;
    }
    const int a = answer(r);
    if (a >= 0) return a;
    e_.current_item = field_;
  }
}

int MessageBox::run() {
  init_input_event(e_, input_state().use_mouse);
  if (e_.flags & INPUT_MOUSE) e_.flags |= INPUT_AWAIT_RELEASE;
  const SavedForm saved = save_form_context();
  open();
  build_form();
  int result = 0;
  if (is_field_kind(kind_)) {
    result = run_field();
  } else if (kind_ == MB_DISK_PROMPT) {
    result = run_disk_prompt();
  } else {
    result = run_buttons();
  }
  free_form(form_);
  // After the time-out the screen may have been blanked; what lay under
  // the box is not put back over the blank screen.
  const uint8_t blank = config().blanking_time;
  const bool blanked =
      result == KEY_IDLE_TIMEOUT && blank != 0 && blank <= config().auto_log_off_time;
  close_popup(box_, blanked ? 0 : 1);
  restore_form_context(saved);
  return result;
}

}  // namespace

int message_box(std::string_view text, int kind, int reserve_shadow, int option, int length,
                std::string* buffer, std::string_view proposed) {
  if (kind < MB_OK_CANCEL || kind > MB_CONTINUE_CANCEL) return KEY_ESC;
  MessageBox box(text, kind, reserve_shadow, option, length, buffer, proposed);
  return box.run();
}

}  // namespace kv
