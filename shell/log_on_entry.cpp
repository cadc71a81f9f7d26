// One entry of the log-on box and the look-up of a name in a valid-names
// list.

#include <string>
#include <utility>

#include "common/frame_state.h"
#include "common/valid_names_file.h"
#include "shell/log_on.h"
#include "shell/shell_strings.h"
#include "toolkit/field_editors.h"
#include "toolkit/frames.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_filter.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/name_checks.h"

namespace kv {

namespace {

constexpr int BOX_TOP = 10;
constexpr int BOX_BOTTOM = 14;
constexpr int TITLE_ROW = 11;
constexpr int SEPARATOR_ROW = 12;
constexpr int FIELD_ROW = 13;
constexpr int MESSAGE_ROW = 15;
constexpr int MIN_BOX_WIDTH = 26;

// Names: letters of both cases, digits and the other DOS name characters
// (the finished name is checked again as a whole). Passwords: anything.
constexpr int NAME_FIELD_OPTIONS = FILTER_UPPER | FILTER_LOWER | FILTER_DIGITS | FILTER_PUNCTUATION;
constexpr int PASSWORD_FIELD_OPTIONS = FILTER_ANY | EDIT_MASKED;

bool is_password_kind(int kind) { return kind == ENTRY_USER_PASSWORD || kind == ENTRY_PROJECT_PASSWORD; }

// The entry is typed in the bar colours, or in the selection colour where
// the bar would not stand out from the background.
void entry_colours(int& fg, int& bg) {
  const ColourScheme& c = config().colours;
  if (c.bar_colour == c.background_colour) {
    fg = c.selection_colour;
    bg = c.background_colour;
  } else {
    fg = c.bar_text_colour;
    bg = c.bar_colour;
  }
}

void draw_entry_box(std::string_view item_name, int length) {
  const ColourScheme& c = config().colours;
  fill_rect(2, 1, 76, 23, c.selection_colour, c.background_colour, ' ');
  const std::string title = "Enter " + std::string(item_name);
  const int width = std::max(static_cast<int>(title.size()), MIN_BOX_WIDTH);
  // For "Enter User Name", 15 characters, the width is raised to 26, so left is 36 - 13 = 23 and
  // right is 23 + 26 + 6 = 55. The 31 columns inside hold the longest field, 16 characters from
  // column 32 to 47.
  const int left = 36 - width / 2;
  const int right = left + width + 6;
  draw_frame(left, BOX_TOP, right, BOX_BOTTOM, 'd', 'd', c.border_colour, c.background_colour);
  draw_hline(SEPARATOR_ROW, left, 0xC7, 0xC4, 0xB6, right - left - 1, c.border_colour,
             c.background_colour);
  int fg = 0, bg = 0;
  entry_colours(fg, bg);
  put_string(40 - length / 2, FIELD_ROW, fg, bg, std::string(static_cast<size_t>(length), ' '));
  center_text(TITLE_ROW, left + 1, right - 1, title, c.title_colour, c.background_colour);
}

// For a password `index` goes in and names the entry to compare with; for a name it comes out.
// Without a check against the list it is set to -1, from which the log-on steps conclude that
// there is no password to ask.
bool value_passes(const std::string& text, const ValidNameList& list, int kind, int& index) {
  const uint16_t flags = config().log_on_flags;
  if (is_password_kind(kind)) {
    if (index < 0 || index >= static_cast<int>(list.table.entries.size())) return false;
    return match_password(entry_password(list.table.entries[static_cast<size_t>(index)]), text) == 1;
  }
  if (!is_log_on_name(text)) return false;
  const uint16_t validate = kind == ENTRY_USER_NAME ? LOG_ON_VALIDATE_USERS : LOG_ON_VALIDATE_PROJECTS;
  if (flags & validate) return find_valid_name(text, list, index) == 0;
  index = -1;
  return true;
}

// The key that put the error line away, when it may start the next try.
bool may_start_next_try(uint16_t key, int kind) {
  // The code is narrowed to one character later, so only 0x21 to 0xFE may pass; a blank merely
  // puts the message away.
  if (key < 0x21 || key > 0xFE) return false;
  if (is_password_kind(kind)) return true;
  return is_log_on_name(std::string(1, static_cast<char>(key)));
}

uint16_t wait_for_any_input(InputEvent& event) {
  while (poll_input(event) == 0) {
  }
  event.ready = 0;
  return event.code;
}

}  // namespace

void read_log_on_list(ValidNameList& list, int kind) {
  // The user and project steps share one list, so the table and count of the earlier read are
  // dropped first.
  list.table = ValidNamesTable{};
  list.count = 0;
  uint16_t count = 0;
  const int r = read_valid_list(frame_state().paths[PATH_DATA_DIRECTORY], list.table, count, kind);
  // An unreadable list is told apart from a missing one: both end with no entries, but
  // find_valid_name refuses every name for the first and takes any non-empty name for the second.
  list.damaged = r == VALID_LIST_UNREADABLE;
  if (r == VALID_LIST_READ) list.count = count;
  else list.table = ValidNamesTable{};
}

int find_valid_name(std::string_view name, const ValidNameList& list, int& index) {
  index = -1;
  if (name.empty() || list.damaged) return 1;
  // Walks the whole table rather than the first `count` entries, so `index` is a table position,
  // as the password look-up needs it.
  for (size_t i = 0; i < list.table.entries.size(); ++i) {
    const ValidNameEntry& entry = list.table.entries[i];
    if (is_used_entry(entry) && same_valid_name(entry, name)) {
      index = static_cast<int>(i);
      return 0;
    }
  }
  return list.count == 0 ? 0 : 1;
}

bool is_log_on_name(std::string_view name) {
  for (char ch : name) {
    // A plain char may be signed: 0xE9 would then compare as -23 and fall below 0x21.
    const auto byte = static_cast<uint8_t>(ch);
    if (byte < 0x21 || byte > LAST_PLAIN_CHARACTER || !is_file_name_char(byte, 0)) return false;
  }
  return true;
}

int enter_log_on_item(std::string& target, std::string_view item_name, int& first_box,
                      const ValidNameList& list, int kind, int& index) {
  const ConfigRecord& cfg = config();
  const bool password = is_password_kind(kind);
  const int length = password ? PASSWORD_LENGTH : NAME_LENGTH;
  const uint16_t shown_bit = kind == ENTRY_PROJECT_ID ? LOG_ON_SHOW_PROJECT : LOG_ON_SHOW_USER;
  int options = password ? PASSWORD_FIELD_OPTIONS : NAME_FIELD_OPTIONS;
  if (!password && (cfg.log_on_flags & shown_bit) == 0) options |= EDIT_MASKED;
  if (first_box != 0) {
    first_box = 0;
    draw_entry_box(item_name, length);
  }
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  const bool mouse = (event.flags & INPUT_MOUSE) != 0;
  if (mouse) show_mouse_cursor();
  // Each way out below goes through here, so the caller gets the screen back with the mouse
  // pointer and the cursor hidden.
  auto leave = [&](int result) {
    if (mouse) hide_mouse_cursor();
    hide_cursor();
    return result;
  };
  static constexpr uint16_t EXIT_KEYS[] = {KEY_ESC, KEY_ENTER, 0};
  const int col = 40 - length / 2;
  const ColourScheme& c = cfg.colours;
  std::string carried;
  int tries = 0;
  // Counts presses of Enter only. A usable key that dismisses the message is kept in `carried` and
  // opens the next try: after a refused BOB, typing J clears the message and the field starts with
  // J.
  while (tries < LOG_ON_TRIES) {
    std::string text = carried;
    carried.clear();
    target.clear();
    set_cursor_position(col, FIELD_ROW);
    int fg = 0, bg = 0;
    entry_colours(fg, bg);
    const int r = edit_text_field(length, EXIT_KEYS, 1, text, 0, options, 0, 0, event, fg, bg);
    // Comes before the empty test, so a field of blanks counts as empty and a trailing blank
    // cannot make a name fail is_log_on_name.
    text = trim_trailing_blanks(std::move(text));
    if (r == KEY_ESC) return leave(KEY_ESC);
    if (r != KEY_ENTER) continue;  // a click elsewhere is no try
    ++tries;
    // Empty input uses up a try too, with a beep but no message: Enter pressed three times on an
    // empty field ends in ENTRY_FAILED.
    if (text.empty()) {
      error_beep(1, 1);
      continue;
    }
    if (value_passes(text, list, kind, index)) {
      target = text;
      return leave(ENTRY_ACCEPTED);
    }
    error_beep(1, 1);
    clear_row_span(2, 78, MESSAGE_ROW, c.selection_colour, c.background_colour);
    center_text(MESSAGE_ROW, 0, 79, "Invalid " + std::string(item_name) + " - Try Again",
                c.greeting_border_colour, c.greeting_background_colour);
    // Waits after the third refusal as well; the loop then ends and the key is not used.
    const uint16_t key = wait_for_any_input(event);
    clear_row_span(2, 78, MESSAGE_ROW, c.selection_colour, c.background_colour);
    if (may_start_next_try(key, kind)) carried = std::string(1, static_cast<char>(key));
  }
  return leave(ENTRY_FAILED);
}

}  // namespace kv
