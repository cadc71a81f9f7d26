// The check of a program line's command when the line is left, with its
// questions: BATCH in front of a batch file, the program of a data file,
// and the search for a program that cannot be found.

#include <string>

#include "common/command_words.h"
#include "common/program_files.h"
#include "common/replace_text.h"
#include "maint/editor_frame.h"
#include "maint/file_browser.h"
#include "maint/line_conversion.h"
#include "maint/line_questions.h"
#include "maint/maintenance_state.h"
#include "maint/program_batch_line.h"
#include "maint/program_line_checks.h"
#include "platform/crt.h"
#include "toolkit/drive_ready.h"
#include "toolkit/form_draw.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_filter.h"
#include "toolkit/line_marker.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr size_t DATA_PROGRAM_ANSWER = 12;
constexpr std::string_view BATCH_PREFIX = "BATCH ";
constexpr char HARD_BLANK_TEXT[] = "\xFF";

bool is_program(int kind) { return kind >= PROGRAM_COM && kind <= PROGRAM_BAT; }

// The kind of a program word in the line's directory, else along the PATH.
int find_program(char drive, std::string_view directory, std::string_view word) {
  std::string path;
  const int kind = find_program_file(drive, directory, word, "", path, FIND_WITH_NAME);
  return kind != PROGRAM_NOT_FOUND ? kind : search_path(word, path);
}

// Cuts a final extension of a dot and exactly three characters.
void cut_extension(std::string& text) {
  if (text.size() < 4 || text[text.size() - 4] != '.') return;
  for (size_t i = text.size() - 3; i < text.size(); ++i) {
    if (text[i] == '\\' || text[i] == ' ' || text[i] == '.') return;
  }
  text.resize(text.size() - 4);
}

std::string quoted_file_text(std::string_view name, std::string_view rest) {
  std::string text = "File \"";
  text += name;
  text += '"';
  text += rest;
  return text;
}

// Where the word after the command's first word may begin: past its
// leading blanks and the first word itself.
size_t after_first_word(std::string_view command, std::string_view first) {
  const size_t start = command.find_first_not_of(' ');
  return start == std::string_view::npos ? command.size() : std::min(command.size(), start + first.size());
}

// Puts `text` in place of the first `word` of the command from `from` on.
// A command that would grow past its field keeps its old text and the
// user is told.
void rewrite_command(MenuEditState& state, MenuLine& line, std::string_view word, std::string_view text,
                     size_t from, InputEvent& event, int old_row) {
  const std::string old = text_of(line.command);
  from = std::min(from, old.size());
  std::string tail = old.substr(from);
  replace_text(tail, word, text, REPLACE_TEXT_DEFAULT_COUNT, 1);
  const std::string command = old.substr(0, from) + tail;
  if (command.size() <= line.command.size()) {
    set_text(line.command, command);
    return;
  }
  alert_line_problem(state, event, old_row);
  message_box(crt::format("\"%s\"\n%s %zu %s", command.c_str(), "Would Be Longer Than The", line.command.size(),
                          "Characters Of The File Field.\nThe Command Is Left As It Was."),
              MB_OK, 0, 0, 0, nullptr);
  erase_line_marker(state.form, state.marker_item);
}

// A description field that holds nothing but blanks takes the text.
void offer_description(MenuLine& line, std::string_view text) {
  if (trimmed_description(line).empty()) set_text(line.description, text.substr(0, line.description.size()));
}

// Asks for the program of a data file until one is found, the answer is
// cancelled or names nothing: "PROGRAM FILE.EXT" then goes into
// `new_command` and the program's kind into `kind`.
void ask_data_file_program(MenuEditState& state, const MenuLine& line, std::string_view first,
                           std::string& new_command, int& kind, InputEvent& event, int old_row) {
  alert_line_problem(state, event, old_row);
  const std::string text = quoted_file_text(display_name(first),
                                            std::string(HARD_BLANK_TEXT) +
                                                "is not an executable file. \n\n Please enter the executable "
                                                "file name of the \n program you want to use this file with.      ");
  const std::string directory = text_of(line.directory);
  int answer_kind = PROGRAM_OTHER;
  while (answer_kind >= PROGRAM_OTHER) {
    std::string answer;
    if (message_box(text, MB_INPUT, 0, FILTER_ANY, static_cast<int>(DATA_PROGRAM_ANSWER), &answer) == KEY_ESC) break;
    filter_string(answer, answer, STRING_TRIM_START | STRING_TRIM_END | STRING_UPPER_CASE);
    if (answer.empty()) continue;
    answer_kind = find_program(line.drive, directory, answer);
    if (is_program(answer_kind)) {
      // The data file keeps its extension; only the program loses its own.
      cut_extension(answer);
      new_command = answer + " " + std::string(first);
      kind = answer_kind;
    }
  }
  erase_line_marker(state.form, state.marker_item);
}

}  // namespace

int search_missing_program(MenuEditState& state, int description_item, std::string_view word,
                           std::string& new_command, int& kind, InputEvent& event, int old_row) {
  const int row = line_of_item(state, description_item);
  MenuLine* const line = row >= 0 ? menu_line_at(state, row) : nullptr;
  if (line == nullptr) return 0;
  alert_line_problem(state, event, old_row);
  const std::string name = display_name(word);
  const std::string question = quoted_file_text(
      name, std::string(HARD_BLANK_TEXT) + "cannot be found.\n\nWould you like to search for this file? ");
  if (message_box(question, MB_YES_NO, 0, 0, 0, nullptr) != 'Y') {
    erase_line_marker(state.form, state.marker_item);
    return 0;
  }
  const MenuLine before = *line;
  std::string description = description_of(*line);
  char drive = line->drive;
  std::string directory;
  std::string file = name;
  uint8_t found = 0;
  InputEvent copy = event;
  // The grid's scroll bar does not hold the mouse while the browser runs.
  InputState& input = input_state();
  const ConfineRect* const held = input.confine_rect;
  input.confine_rect = nullptr;
  browse_for_file(&description, drive, directory, file, BROWSE_PROGRAMS, copy, found, 0);
  input.confine_rect = held;
  state.legend_redraw = true;
  if ((found & BROWSE_CHOSEN) != 0 && !file.empty()) {
    new_command = file;
    kind = file.find(".COM") != std::string::npos   ? PROGRAM_COM
           : file.find(".EXE") != std::string::npos ? PROGRAM_EXE
           : file.find(".BAT") != std::string::npos ? PROGRAM_BAT
                                                    : PROGRAM_OTHER;
    line->drive = drive;
    if (directory.size() < line->directory.size()) {
      set_text(line->directory, directory);
      offer_description(*line, description);
    } else {
      const uint16_t record = write_program_batch_line(state.paths.custom, drive, directory, file);
      if (record != 0) {
        line->target = record;
        line->drive = 0;
        line->directory.fill('\0');
        line->command.fill('\0');
        line->option_word |= OPTION_CUSTOM_APP;
        event.code = KEY_F5;
      } else {
        // Nothing is half done: the line is as it was before the search
        // (the store has said why).
        *line = before;
        kind = PROGRAM_NOT_FOUND;
      }
      new_command.clear();
    }
  }
  erase_line_marker(state.form, state.marker_item);
  return 0;
}

uint16_t check_program_command(MenuEditState& state, int first_item, uint16_t status, int& kind, InputEvent& event,
                               int old_row) {
  // The legend flag is left as it is: a question of the field check before
  // this one has cleared the legend as well.
  kind = PROGRAM_NOT_FOUND;
  const int row = line_of_item(state, first_item);
  MenuLine* const found_line = row >= 0 ? menu_line_at(state, row) : nullptr;
  if (found_line == nullptr) return status;
  MenuLine& line = *found_line;

  if (line.drive == ' ') line.drive = 0;
  status = static_cast<uint16_t>(check_drive_ready(line.drive, 1));
  draw_form_item(state.form, first_item + COLUMN_DRIVE, 0, 0);
  if (status == LINE_OK) status = check_directory(line.drive, line.directory, static_cast<int>(line.directory.size()), status);

  std::string first, program;
  int program_kind = PROGRAM_NOT_FOUND;
  int internal = 0;
  if (status == LINE_OK) {
    const int word_class = classify_command(text_of(line.command), first, program);
    if (word_class == COMMAND_NONE) {
      status = LINE_NO_COMMAND;
    } else {
      const std::string directory = text_of(line.directory);
      internal = word_class == COMMAND_KEYWORD ? 4 : is_internal_command(first);
      if (word_class == COMMAND_KEYWORD) {
        program_kind = find_program(line.drive, directory, program);
        if (program_kind == PROGRAM_NOT_FOUND) status = LINE_KEYWORD_PROGRAM_MISSING;
      }
      if (status == LINE_OK && internal == 0) {
        kind = find_program(line.drive, directory, first);
        if (kind == PROGRAM_NOT_FOUND) status = LINE_PROGRAM_MISSING;
      }
    }
  }
  const bool missing = status == LINE_KEYWORD_PROGRAM_MISSING || status == LINE_PROGRAM_MISSING;

  if (!first.empty()) {
    std::string new_command;
    bool data_file_program = false;
    if (internal == 0 && missing) {
      search_missing_program(state, first_item, first, new_command, kind, event, old_row);
      status = LINE_OK;
    }
    if (kind == PROGRAM_BAT) {
      sound_error_beep(1, 1);
      draw_editor_frame(state.legend_redraw);
      const std::string name = new_command.empty() ? display_name(first) : new_command;
      const int answer = message_box(
          quoted_file_text(name, " is a batch file.\nKelvara requires the word BATCH \nto be placed in front of "
                                 "batch files  \nin order to return to the menu.       \n\nDo you want Kelvara to "
                                 "place the\nword BATCH in front of the file name? "),
          MB_YES_NO, 0, 0, 0, nullptr);
      line.option_word |= OPTION_BATCH_ASKED;
      // The whole word, path and all, so the call finds the same file.
      if (answer == 'Y') new_command = std::string(BATCH_PREFIX) + (new_command.empty() ? first : new_command);
    } else {
      line.option_word = static_cast<uint16_t>(line.option_word & ~OPTION_BATCH_ASKED);
    }
    if (kind == PROGRAM_OTHER) {
      ask_data_file_program(state, line, first, new_command, kind, event, old_row);
      data_file_program = !new_command.empty();
    }
    if ((line.option_word & OPTION_CUSTOM_APP) == 0) {
      if (new_command.empty()) new_command = first;
      if (is_program(kind)) {
        if (!data_file_program) cut_extension(new_command);
        offer_description(line, new_command);
      }
      rewrite_command(state, line, first, new_command, 0, event, old_row);
    }
  }

  if (!program.empty()) {
    std::string new_command;
    if (missing) {
      kind = PROGRAM_NOT_FOUND;
      search_missing_program(state, first_item, program, new_command, kind, event, old_row);
      status = LINE_OK;
    }
    if (program_kind == PROGRAM_OTHER) {
      alert_line_problem(state, event, old_row);
      message_box(quoted_file_text(display_name(program), std::string(HARD_BLANK_TEXT) + "is not an executable file. "),
                  MB_OK_CANCEL, 0, 0, 0, nullptr);
      erase_line_marker(state.form, state.marker_item);
    }
    if ((line.option_word & OPTION_CUSTOM_APP) == 0) {
      if (new_command.empty()) new_command = program;
      if (is_program(program_kind) || is_program(kind)) {
        cut_extension(new_command);
        offer_description(line, new_command);
      }
      size_t from = after_first_word(text_of(line.command), first);
      if (kind != PROGRAM_NOT_FOUND && kind != PROGRAM_BAT) {
        // The search found a program that is no batch file: no BATCH.
        std::string command = text_of(line.command);
        if (replace_text(command, BATCH_PREFIX, "", REPLACE_TEXT_DEFAULT_COUNT, 1) > 0) {
          set_text(line.command, command);
          from = 0;
        }
      }
      rewrite_command(state, line, program, new_command, from, event, old_row);
    }
  }

  line.file_statistics = FileStatistics{};
  maintenance_state().statistics_requested = true;
  return status;
}

}  // namespace kv
