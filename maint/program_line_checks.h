#pragma once
// The checks of a program line of the sub-menu grid, run by the grid for
// the item the cursor has just left: the drive and the directory as soon
// as they are edited (with the offer of another drive or of creating the
// directory), and, when the line is left, its command: the program file is
// looked for in the line's directory and along the PATH, batch files are
// offered the word BATCH, a data file asks for its program, the internal
// commands of the command interpreter need no file, and a program that
// cannot be found may be searched for on every drive. A line left without
// a description gets one.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "maint/menu_edit_state.h"
#include "toolkit/input_event.h"

namespace kv {

// `line_check_status` (MaintenanceState): what the last check found.
enum LineCheckStatus : uint16_t {
  LINE_OK = 0,                       // nothing to report, or reported already
  LINE_BAD_DRIVE = 1,                // the drive cannot be used
  LINE_DRIVE_NOT_READY = 2,          // the diskette drive is not ready
  LINE_NO_DIRECTORY = 3,             // the directory does not exist on the drive
  LINE_NO_COMMAND = 4,               // the command holds no word
  LINE_KEYWORD_PROGRAM_MISSING = 5,  // the program after BATCH, CALL or COMMAND was not found
  LINE_PROGRAM_MISSING = 6,          // the program was not found
};

// The grid's change state byte.
constexpr uint8_t CHANGE_FIELD_EDITED = 0x01;      // a field of the current line was edited
constexpr uint8_t CHANGE_PROGRAM_PENDING = 0x02;   // drive, directory or file edited: the command is to be checked
constexpr uint8_t CHANGE_LINE_CHANGED = 0x04;      // the menu needs saving

// The columns of a grid line, from the labels of its items.
enum GridColumn : int { COLUMN_DESCRIPTION = 0, COLUMN_DRIVE = 1, COLUMN_DIRECTORY = 2, COLUMN_FILE = 3 };

// The words a command may begin with that need no program file.
std::span<const std::string_view> internal_commands();
// 1 when `word`, trimmed and upper-cased, is one of them, else 0.
int is_internal_command(std::string_view word);

// How a word shows in a question: the part after its last backslash (or
// colon) when it is longer than 12 characters, else the whole word.
std::string display_name(std::string_view word);

// Checks the line the event's previous item belongs to, after the grid's
// form handed back `event`: the state's form, grid, fields, line marker,
// legend flag and MENU.CUS path are the grid's. `new_row` is the line of
// the current item, `old_row` the line of the item before the event. May
// change the line's fields, `change_state`, the status, the legend flag
// (set when a question was shown) and the event's code (F5 when a search
// made the line a custom application). Always 0.
int check_program_line(MenuEditState& state, InputEvent& event, uint8_t& change_state, int new_row, int old_row);

// The check of the line's command (`first_item` is its description item):
// its drive and directory, then its program word and first word with the
// questions about them. `kind` gets the program kind of the first word (0
// when none was looked up). A question sets the state's legend flag; the
// flag is never cleared here. Returns the status it leaves.
uint16_t check_program_command(MenuEditState& state, int first_item, uint16_t status, int& kind, InputEvent& event,
                               int old_row);

// Offers a search for `word`, which names no file; on a find the line
// takes its drive and directory (or, for a directory of 28 characters or
// more, becomes a custom application of three batch lines) and
// `new_command` the file's name, `kind` its program kind.
int search_missing_program(MenuEditState& state, int description_item, std::string_view word,
                           std::string& new_command, int& kind, InputEvent& event, int old_row);

// Puts the directory field in its form in place (a backslash in front,
// blanks trimmed, none at the end unless it is the root; cut to `size`)
// and, unless a drive problem is pending (`status` 1 or 2), tests drive and
// directory: LINE_OK, the drive's problem, or LINE_NO_DIRECTORY. An empty
// drive takes the current DOS drive.
uint16_t check_directory(char& drive, std::span<char> directory, int size, uint16_t status);
// 0 when drive, directory and `pattern` make a path that matches a file
// or a directory, else 1.
int probe_directory(char drive, std::string_view directory, std::string_view pattern);

// The questions about a line; each marks the line first (alert_line_problem).
// "Drive 'X' is not a valid drive": 0 when a drive was chosen, else 1.
int ask_valid_drives(MenuEditState& state, InputEvent& event, int old_row, uint16_t& status, char& drive);
// "... Does not exist on this drive": the directory is made on Y (and the
// drive's tree read again at its next browse). The status afterwards.
uint16_t ask_create_directory(MenuEditState& state, InputEvent& event, int old_row, uint16_t status, char drive,
                              std::span<const char> directory);
// The opening of every question: a forced beep, the line marker on the
// old row, the editor's lower frame drawn again.
void alert_line_problem(MenuEditState& state, InputEvent& event, int old_row);

}  // namespace kv
