/*
 * Checks one line of the grid in two stages, driven by bits the caller keeps in `change_state`.
 * Leaving an edited drive or directory field tests that field at once and marks the command as
 * pending; finishing the line then runs check_program_command, unless a drive or directory problem
 * was already reported. The shared `line_check_status` keeps the verdict between calls, so the
 * second stage knows what the first one found. The default description comes last, because the
 * command check can rewrite the fields and the event's code.
 */
#include "maint/program_line_checks.h"

#include <algorithm>
#include <array>

#include "common/path_building.h"
#include "maint/line_questions.h"
#include "maint/maintenance_state.h"
#include "platform/crt.h"
#include "toolkit/drive_ready.h"
#include "toolkit/form_draw.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

// Upper case, because is_internal_command upper-cases the word before it compares. The size must
// match the entries: a spare slot would be an empty view, which a blank word would equal.
constexpr std::array<std::string_view, 30> INTERNAL_COMMANDS = {
    "BREAK", "CALL",  "CD",    "CHCP", "CHDIR",  "CLS",    "COPY", "CTTY",  "DATE",  "DEL",
    "DIR",   "ECHO",  "ERASE", "MD",   "MKDIR",  "PATH",   "PAUSE", "PROMPT", "RD",   "REM",
    "REN",   "RENAME", "RMDIR", "SET", "SHIFT",  "TIME",   "TYPE", "VER",   "VERIFY", "VOL"};

constexpr size_t DISPLAY_NAME_LIMIT = 12;
constexpr int LAST_ROW = 25;  // line Z
constexpr int FIRST_ROW = 0;  // line A
// Find-first attributes of a directory probe: files of every kind, then
// directories.
constexpr int PROBE_FILES = 0x07;
constexpr int PROBE_DIRECTORIES = 0x10;

bool is_blank_drive(char drive) { return drive == 0 || drive == ' '; }

// The column of an item from its label: "1" to "3", else the description.
int column_of(const FormItem& item) {
  if (item.label.size() == 1 && item.label[0] >= '1' && item.label[0] <= '3') return item.label[0] - '0';
  return COLUMN_DESCRIPTION;
}

// Whether leaving the item with this event finishes its line.
bool line_finished(uint16_t code, int column, int new_row, int old_row) {
  // Past this test the form has stayed on the row, but the key may still take the grid off it:
  // Right in the file field on the window's bottom line is carried on after this check. Down on
  // line Z finishes nothing, as no line follows.
  if (new_row != old_row) return true;
  switch (code) {
    case KEY_F2:
    case KEY_F5:
    case KEY_F10:
    case KEY_ESC:
      return true;
    case KEY_ENTER:
      return column == COLUMN_FILE;
    case KEY_RIGHT:
      return column == COLUMN_FILE && new_row != LAST_ROW;
    case KEY_LEFT:
      return column == COLUMN_DESCRIPTION && new_row != LAST_ROW;
    case KEY_HOME:
    case KEY_UP:
    case KEY_PGUP:
      return new_row != FIRST_ROW;
    case KEY_END:
    case KEY_DOWN:
    case KEY_PGDN:
      return new_row != LAST_ROW;
    default:
      return false;
  }
}

// The line's description when it has none, by the first rule that fits;
// empty when none does.
std::string default_description(const MenuLine& line, uint16_t code, char letter) {
  if (code == KEY_F9) return crt::format("%s '%c'", "Sub-Menu for Option", letter);
  // The command check can turn the line into a custom application and the event into F5, so either
  // sign counts.
  if ((line.option_word & OPTION_CUSTOM_APP) != 0 || code == KEY_F5) {
    return crt::format("%s '%c'", "Custom for Option", letter);
  }
  const std::string command = text_of(line.command);
  if (!command.empty()) return command.substr(0, line.description.size());
  const std::string directory = text_of(line.directory);
  // The last part of the path serves as the name: "\TOOLS\EDIT" gives "EDIT". The root has nothing
  // after its backslash and falls through to the drive.
  const size_t slash = directory.rfind('\\');
  if (slash != std::string::npos && slash + 1 < directory.size()) return directory.substr(slash + 1);
  if (!is_blank_drive(line.drive)) return crt::format("%s '%c'", "Drive", line.drive);
  return {};
}

bool line_is_empty(const MenuLine& line) {
  return text_of(line.description).empty() && is_blank_drive(line.drive) && text_of(line.directory).empty() &&
         text_of(line.command).empty();
}

// The grid row whose first item is `first_item`, or -1.
int row_of_first_item(const MenuEditState& state, int first_item) {
  for (size_t row = 0; row < state.grid.rows.size(); ++row) {
    if (state.grid.rows[row].first_item == first_item) return static_cast<int>(row);
  }
  return -1;
}

}  // namespace

std::span<const std::string_view> internal_commands() { return INTERNAL_COMMANDS; }

int is_internal_command(std::string_view word) {
  std::string text;
  filter_string(text, word, STRING_TRIM_START | STRING_TRIM_END | STRING_UPPER_CASE);
  for (std::string_view command : INTERNAL_COMMANDS) {
    if (text == command) return 1;
  }
  return 0;
}

// "C:\TOOLS\EDIT.EXE" has 17 characters and gives "EDIT.EXE"; "C:\EDIT.EXE" has 11 and stays
// whole. A long word with neither backslash nor colon comes back uncut.
std::string display_name(std::string_view word) {
  if (word.size() <= DISPLAY_NAME_LIMIT) return std::string(word);
  size_t part = word.rfind('\\');
  if (part == std::string_view::npos) part = word.rfind(':');
  return std::string(part == std::string_view::npos ? word : word.substr(part + 1));
}

int probe_directory(char drive, std::string_view directory, std::string_view pattern) {
  const std::string path = build_file_path(drive, directory, pattern, "");
  FindData found;
  // The second search lets a directory that holds only subdirectories count as found; it is
  // skipped once a file matches.
  if (find_first_file(path, PROBE_FILES, found) == 0) return 0;
  return find_first_file(path, PROBE_DIRECTORIES, found) == 0 ? 0 : 1;
}

// The field is rewritten before `status` is looked at, so it gets its normal form even when a
// pending drive problem stops the test. `copy` keeps a backslash at both ends for the path,
// `field` is what the line shows: "DOS" becomes "\DOS\" in the one and "\DOS" in the other.
uint16_t check_directory(char& drive, std::span<char> directory, int size, uint16_t status) {
  std::string copy(directory.begin(), std::find(directory.begin(), directory.end(), '\0'));
  filter_string(copy, copy, STRING_TRIM_START | STRING_TRIM_END);
  if (!copy.empty() && copy.front() != '\\') copy.insert(copy.begin(), '\\');
  if (!copy.empty() && copy.back() != '\\') copy += '\\';
  std::string field = copy;
  // With `size` 28, a text of 27 characters without backslashes grows to 29, and the cut to 28
  // drops only the closing backslash. A text of 28 grows to 30, so the leading backslash goes
  // instead of the last character; the next check adds it to its copy again.
  if (static_cast<int>(field.size()) > size + 1) field.erase(0, 1);
  field.resize(std::min(field.size(), static_cast<size_t>(std::max(size, 0))));
  if (field.size() > 1 && field.back() == '\\') field.pop_back();
  std::fill(directory.begin(), directory.end(), '\0');
  std::copy_n(field.begin(), std::min(field.size(), directory.size()), directory.begin());

  if (status != LINE_OK && status <= LINE_DRIVE_NOT_READY) return status;
  status = LINE_OK;
  if (!is_blank_drive(drive)) {
    status = static_cast<uint16_t>(check_drive_ready(drive, 1));
  } else {
    // `drive` is the caller's own field, so the line now names this drive. That is why
    // check_program_line draws the drive item again after a directory edit.
    drive = current_drive_letter();
  }
  // The root of a ready drive is there even when it is empty, which a
  // search of its entries cannot show.
  const bool root = copy.empty() || copy == "\\";
  if (status == LINE_OK && !root && probe_directory(drive, copy, "*.*") != 0) status = LINE_NO_DIRECTORY;
  return status;
}

int check_program_line(MenuEditState& state, InputEvent& event, uint8_t& change_state, int new_row, int old_row) {
  state.legend_redraw = false;
  // Returns with `change_state` untouched, so an edit still waiting is checked at a later call.
  if (event.code == KEY_F3 || event.code == KEY_F7 || event.code == KEY_F8) return 0;
  const int left_item = event.previous_item;
  const FormItem* left = get_form_item(state.form, left_item);
  if (left == nullptr || left_item < state.first_line_item) return 0;
  const int column = column_of(*left);
  // A line's items follow each other, description first, so the column is also the distance back:
  // from the file item, three.
  const int first_item = left_item - column;
  const int row = row_of_first_item(state, first_item);
  MenuLine* const line = row >= 0 ? menu_line_at(state, row) : nullptr;
  if (line == nullptr) return 0;
  const bool finished = line_finished(event.code, column, new_row, old_row);

  // Such a line has no command to check: its edit bits shrink to the mark for saving, and nothing
  // stays pending.
  if ((line->option_word & OPTION_SUB_MENU) != 0) {
    change_state = change_state != 0 ? CHANGE_LINE_CHANGED : 0;
    return 0;
  }
  if (line_is_empty(*line)) return 0;

  uint16_t& status = maintenance_state().line_check_status;
  const int drive_item = first_item + COLUMN_DRIVE;
  const int directory_item = first_item + COLUMN_DIRECTORY;
  if ((change_state & CHANGE_FIELD_EDITED) != 0) {
    change_state = static_cast<uint8_t>(change_state & ~CHANGE_FIELD_EDITED);
    if (column == COLUMN_DRIVE) {
      if (!is_blank_drive(line->drive)) {
        status = static_cast<uint16_t>(check_drive_ready(line->drive, 1));
        if (status == LINE_BAD_DRIVE) status = static_cast<uint16_t>(ask_valid_drives(state, event, old_row, status, line->drive));
        if (status != LINE_BAD_DRIVE) draw_form_item(state.form, drive_item, event.current_item == drive_item, 0);
      }
    } else if (column == COLUMN_DIRECTORY) {
      status = check_directory(line->drive, line->directory, static_cast<int>(line->directory.size()), status);
      if (status == LINE_NO_DIRECTORY) status = ask_create_directory(state, event, old_row, status, line->drive, line->directory);
      draw_form_item(state.form, drive_item, event.current_item == drive_item, 0);
      draw_form_item(state.form, directory_item, event.current_item == directory_item, 0);
    }
    // A new description does not affect which program is found, so it brings up no command check.
    if (column != COLUMN_DESCRIPTION) change_state |= CHANGE_PROGRAM_PENDING;
    change_state |= CHANGE_LINE_CHANGED;
  }

  uint16_t command_result = LINE_OK;
  if ((change_state & CHANGE_PROGRAM_PENDING) != 0 && finished && (line->option_word & OPTION_CUSTOM_APP) == 0) {
    if (status >= LINE_BAD_DRIVE && status <= LINE_NO_DIRECTORY) {
      // Reported when the field was left: the command waits for the next edit.
      status = LINE_OK;
    } else {
      // The form has already moved its highlight; it goes back to the item just left while the
      // questions are shown.
      draw_form_item(state.form, event.current_item, 0, 0);
      draw_form_item(state.form, left_item, 1, 0);
      int kind = 0;
      command_result = check_program_command(state, first_item, status, kind, event, old_row);
      if (command_result == LINE_BAD_DRIVE) {
        command_result = static_cast<uint16_t>(ask_valid_drives(state, event, old_row, status, line->drive));
      } else if (command_result == LINE_NO_DIRECTORY) {
        command_result = ask_create_directory(state, event, old_row, status, line->drive, line->directory);
      }
      status = command_result;
      for (int item = first_item; item < first_item + static_cast<int>(GRID_ITEMS_PER_LINE); ++item) {
        draw_form_item(state.form, item, 0, 0);
      }
      if (command_result == LINE_OK) draw_form_item(state.form, event.current_item, 1, 0);
    }
    // Drops the pending bit in both cases, so the same command is not asked about again until
    // another edit sets it.
    change_state = static_cast<uint8_t>(change_state & CHANGE_LINE_CHANGED);
  }

  if (finished && trimmed_description(*line).empty()) {
    const std::string description = default_description(*line, event.code, letter_of(row));
    if (!description.empty()) {
      set_text(line->description, description);
      draw_form_item(state.form, first_item, 0, 0);
      if (command_result == LINE_OK) draw_form_item(state.form, event.current_item, 1, 0);
    }
  }
  return 0;
}

}  // namespace kv
