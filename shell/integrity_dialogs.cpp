/*
 * Draws the popups of the file check and turns the user's answers into result codes. For the
 * alarm, ask_failed_detection opens one large box, draw_alarm fills it, and run_alarm_questions
 * puts its questions one after another on the box's last row, with the detection password between
 * them. The caller gets a single code and does the erasing or recording itself. KEY_IDLE_TIMEOUT
 * is passed up from every question without asking anything further. The alarm and saving boxes are
 * closed here, whereas the checking box stays open for the caller to put progress dots in and
 * close.
 */
#include "shell/integrity_dialogs.h"

#include <algorithm>
#include <string>

#include "platform/crt.h"
#include "shell/run_selection.h"
#include "toolkit/drive_ready.h"
#include "toolkit/form_context.h"
#include "toolkit/form_item.h"
#include "toolkit/form_layout.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/message_box.h"
#include "toolkit/message_box_parts.h"

namespace kv {

namespace {

constexpr int ALARM_ROWS = 19;
constexpr int ALARM_COLUMNS = 56;  // 60 with the frame and its blank columns
constexpr int ALARM_TEXT_COLUMN = 8;
constexpr int ALARM_CAUSE_COLUMN = 11;
// The last row inside the frame. draw_alarm leaves it empty, because each question overwrites the
// one before it there.
constexpr int ALARM_QUESTION_ROW = 19;
constexpr int SAVING_ROWS = 5;
constexpr int SAVING_MIN_COLUMNS = 30;  // 34 wide
constexpr int CHECKING_ROWS = 5;
constexpr int CHECKING_PROGRESS_OFFSET = 5;
constexpr std::string_view CHECKING_TITLE = "Checking File Integrity";
constexpr std::string_view SAVING_TITLE = "Saving File Statistics";

// The flag belongs to the caller and is shared by successive dialogs: the first one draws the
// frame and sets it, and later ones put their box on the screen as it stands.
void frame_unless_drawn(int layout, int& drawn) {
  if (drawn != 0) return;
  draw_screen_frame("", layout, 0);
  drawn = 1;
}

void put_alarm_text(const PopupBox& box, int row, int column, std::string_view text) {
  const ColourScheme& c = config().colours;
  put_string(box.left + column, box.top + row, c.contrast_colour, c.greeting_background_colour, text);
}

void centre_alarm_text(const PopupBox& box, int row, std::string_view text) {
  const ColourScheme& c = config().colours;
  center_text(box.top + row, box.left + 2, box.right - 2, text, c.contrast_colour, c.greeting_background_colour);
}

void alarm_separator(const PopupBox& box, int row) {
  const ColourScheme& c = config().colours;
  draw_hline(box.top + row, box.left + 1, 0xC7, 0xC4, 0xB6, ALARM_COLUMNS, c.border_colour,
             c.greeting_background_colour);
}

void draw_alarm(const PopupBox& box, int level, std::string_view name, std::string_view second_name) {
  const std::string n(name);
  centre_alarm_text(box, 1, crt::format("%s %d", "Failed Detection Level", level));
  centre_alarm_text(box, 2, crt::format("%s: %s %s", "Warning", n.c_str(), "has been changed!"));
  put_alarm_text(box, 5, ALARM_TEXT_COLUMN, "Possible Causes:");
  // The warning line keeps the file's own name; only this cause line can carry a different one.
  const std::string version(second_name.empty() ? name : second_name);
  put_alarm_text(box, 6, ALARM_CAUSE_COLUMN, crt::format("* %s '%s'", "New Version of", version.c_str()));
  put_alarm_text(box, 7, ALARM_CAUSE_COLUMN, crt::format("* %s", "Corrupted File"));
  put_alarm_text(box, 8, ALARM_CAUSE_COLUMN, crt::format("* %s", "Virus"));
  put_alarm_text(box, 10, ALARM_TEXT_COLUMN, "If you have installed a new version of this");
  put_alarm_text(box, 11, ALARM_TEXT_COLUMN, "program you may continue.");
  alarm_separator(box, 13);
  centre_alarm_text(box, 15, "*** IMPORTANT ***");
  put_alarm_text(box, 16, ALARM_TEXT_COLUMN, "Please see your manual for more complete details.");
  alarm_separator(box, 18);
}

// One question on the alarm's last row: 'Y', 'N' or KEY_IDLE_TIMEOUT.
int ask_on_alarm(const PopupBox& box, std::string_view question, std::string_view name, int default_yes) {
  const ColourScheme& c = config().colours;
  // Blanks the whole row first, since the next question may be shorter and would leave the end of
  // the old text or its buttons showing.
  put_string(box.left + 2, box.top + ALARM_QUESTION_ROW, c.contrast_colour, c.greeting_background_colour,
             std::string(static_cast<size_t>(ALARM_COLUMNS), ' '));
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  ask_yes_no_about_file(question, name, box.left + 3, box.right - 2, box.top + ALARM_QUESTION_ROW, default_yes,
                        event);
  return event.code;
}

// The detection password: 0 given, else refused; KEY_IDLE_TIMEOUT.
int ask_detection_password(UserRecord& user) {
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  const std::string stored = text_of(config().detection_password);
  const int answer = check_maintenance_password(user, event, DETECTION_ACTIVITY, stored, -1);
  return answer == KEY_IDLE_TIMEOUT ? KEY_IDLE_TIMEOUT : answer;
}

// With both mode bits set, answering No to either the continue or the re-calculate question leads
// on to the erase question. For example, Yes, password given, No, then Yes to erasing asks for the
// password a second time and ends in ALARM_ERASE_FILE. A refused password ends the alarm at once,
// without offering to erase.
int run_alarm_questions(const PopupBox& box, std::string_view name, int mode, UserRecord& user) {
  int last = 'N';
  if ((mode & ALARM_CONTINUE) != 0) {
    last = ask_on_alarm(box, "Do You Wish To Continue?", "", 1);
    if (last == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
    if (last == 'Y') {
      const int password = ask_detection_password(user);
      if (password == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
      if (password != 0) return ALARM_PASSWORD_REFUSED;
      last = ask_on_alarm(box, "Re-Calculate File Statistics?", "", 1);
      if (last == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
      if (last == 'Y') return ALARM_ACCEPTED;
    }
  }
  // Erasing is offered only where the mode allows it: never for the
  // command interpreter, which the system cannot run without.
  if ((mode & ALARM_ERASE) == 0) return ALARM_REFUSED;
  // The last argument starts the highlight on No, unlike the other two questions, so that deleting
  // a file takes a deliberate choice.
  const int erase = ask_on_alarm(box, "Do You Want To Erase", name, 0);
  if (erase == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
  if (erase != 'Y') return ALARM_REFUSED;
  const int password = ask_detection_password(user);
  if (password == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
  return password == 0 ? ALARM_ERASE_FILE : ALARM_PASSWORD_REFUSED;
}

}  // namespace

void ask_yes_no_about_file(std::string_view question, std::string_view name, int left, int right, int row,
                           int default_yes, InputEvent& event) {
  const std::string q(question);
  const std::string n(name);
  // With a name the quotes and question mark are added here, so that question is passed without
  // its own; a question without a name must bring its question mark along.
  const std::string text = name.empty() ? q : crt::format("%s '%s'?", q.c_str(), n.c_str());
  const ColourScheme& c = config().colours;
  put_string(left, row, c.contrast_colour, c.greeting_background_colour, text);

  Form form;
  const MessageButton buttons[] = {{"Yes", "", 'Y', 'y', 'Y', true}, {"No", "", 'N', 'n', 'N', true}};
  int count = 0;
  for (const MessageButton& b : buttons) count = add_form_item(form, count == 0, button_setup(b, ITEM_TYPE_BUTTON, 0));
  // The ring is made before the Esc item is added, so it links the two buttons only and the hidden
  // item is not part of it.
  link_in_a_ring(form, 0, 2);
  add_form_item(form, 0, hidden_key_setup(KEY_ESC));
  // These fields are in the shared form context, not in the local form. A caller with a form of
  // its own on the screen has to save the context around this call, as ask_failed_detection does.
  FormContext& ctx = form_context();
  ctx.first_field = 0;
  ctx.last_field = 1;
  // The buttons start one blank after the text. "Do You Wish To Continue?" has 24 characters, so
  // with `left` at column 15 they begin at column 40.
  layout_button_bar(2, form, row, left + static_cast<int>(text.size()) + 1, right);

  event.current_item = default_yes != 0 ? 0 : 1;
  const uint16_t exit_keys[] = {KEY_ENTER, KEY_ESC, 0};
  uint16_t r = 0;
  // Only the two letters, Esc and the time-out end the question; for any other code the form is
  // run again with the same event, so the highlight is not reset here.
  do {
    int final_item = 0;
    r = run_form(form, final_item, 0, exit_keys, event);
  } while (r != 'Y' && r != 'N' && r != KEY_ESC && r != KEY_IDLE_TIMEOUT);
  free_form(form);
  // Esc is folded into 'N', so callers need to tell apart just three values.
  event.code = r == KEY_ESC ? 'N' : r;
}

// The questions and the password run forms of their own, so the context of the form underneath is
// saved first and put back last. Every outcome, time-outs included, comes back through this one
// place, which is what guarantees that the box is closed and the context restored.
int ask_failed_detection(int level, std::string_view name, std::string_view second_name, int mode,
                         UserRecord& user) {
  const SavedForm saved = save_form_context();
  config().idle_timers_active = 0;
  PopupBox box;
  // The box takes 21 rows with its frame, so on a 25-row screen it starts at (25 - 21) / 2 = 2.
  open_popup(ALARM_ROWS, ALARM_COLUMNS, POPUP_CENTRED, (25 - (ALARM_ROWS + 2)) / 2, 0, box, 0);
  draw_alarm(box, level, name, second_name);
  const int result = run_alarm_questions(box, name, mode, user);
  close_popup(box, 1);
  restore_form_context(saved);
  return result;
}

// The drive is tested before the first prompt, so a ready drive shows no message. Any answer
// except Esc and the time-out just leads to another test.
int ask_insert_diskette(char drive, std::string_view disk_name) {
  char letter = static_cast<char>(drive >= 'a' && drive <= 'z' ? drive - 'a' + 'A' : drive);
  const std::string disk(disk_name);
  while (check_drive_ready(letter, 1) != DRIVE_READY) {
    const std::string text = crt::format("%s %s %s %c", "Insert", disk.c_str(), "Diskette In Drive", letter);
    const int answer = message_box(text, MB_DISK_PROMPT, 0, 0, letter, nullptr);
    if (answer == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
    if (answer == KEY_ESC) return 0;
  }
  return 1;
}

int checking_progress_row(const PopupBox& box) { return box.top + CHECKING_PROGRESS_OFFSET; }

void show_checking_integrity(std::string_view name, int width, PopupBox& box, int& drawn) {
  frame_unless_drawn(FRAME_LAYOUT_CHECKING, drawn);
  // The title has 23 characters, so the box never gets narrower than 27 columns, even for a
  // `width` of 0.
  const int columns = std::max(width, static_cast<int>(CHECKING_TITLE.size()) + 4);
  open_popup(CHECKING_ROWS, columns, POPUP_CENTRED, 9, 0, box, 0);
  const ColourScheme& c = config().colours;
  center_text(box.top + 2, box.left + 2, box.right - 2, CHECKING_TITLE, c.contrast_colour,
              c.greeting_background_colour);
  const std::string n(name);
  const std::string file = n.find('.') == std::string::npos ? crt::format("%s: %s.EXE", "File", n.c_str())
                                                            : crt::format("%s: %s", "File", n.c_str());
  // Centres the text on column 40 but never starts left of the box's inner margin. For KVSHELL the
  // text "File: KVSHELL.EXE" has 17 characters and starts at 40 - 8 = 32, which puts the cursor at
  // column 49.
  const int column = std::max(box.left + 2, 40 - static_cast<int>(file.size()) / 2);
  put_string(column, box.top + 3, c.contrast_colour, c.greeting_background_colour, file);
  set_cursor_position(column + static_cast<int>(file.size()), box.top + 3);
}

int resave_file_statistics(std::string_view path, std::string_view label, FileStatistics& statistics, int& drawn) {
  frame_unless_drawn(FRAME_LAYOUT_SAVING, drawn);
  // A label of up to 26 characters fits the minimum of 30 columns; one of 30 characters widens the
  // box to 34.
  const int columns = std::max(SAVING_MIN_COLUMNS, static_cast<int>(label.size()) + 4);
  PopupBox box;
  open_popup(SAVING_ROWS, columns, POPUP_CENTRED, 9, 0, box, 0);
  const ColourScheme& c = config().colours;
  center_text(box.top + 4 - 1, box.left + 2, box.right - 2, SAVING_TITLE, c.contrast_colour,
              c.greeting_background_colour);
  center_text(box.top + 6 - 1, box.left + 2, box.right - 2, label, c.contrast_colour, c.greeting_background_colour);
  // The box has to be open by now, because the progress row is taken from its top. The three
  // values are written straight into the caller's statistics, so a caller that needs the old ones
  // after a failure must keep a copy.
  const int result = file_statistics(path, statistics.file_length, statistics.first_block_check,
                                     statistics.all_blocks_check, STATISTICS_ALL_BLOCKS, box.top + 1);
  close_popup(box, 1);
  return result;
}

}  // namespace kv
