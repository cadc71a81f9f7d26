/*
 * Fills in the missing file statistics of the program lines in MENU.DAT, page by page.
 * `save_file_statistics` owns the pop-up and the page loop, and `StatisticsWalk` deals with one
 * line at a time: it sorts out the command, asks for a diskette if need be, finds the program and
 * measures it. Lines change only in memory; a page is written back once, after its last line, and
 * only if one of them changed.
 */
#include "setup/file_statistics_exit.h"

#include <algorithm>
#include <string>

#include "common/command_words.h"
#include "common/menu_file.h"
#include "common/program_files.h"
#include "platform/ascii_text.h"
#include "platform/crt.h"
#include "setup/system_files.h"
#include "toolkit/drive_ready.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/message_box.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

constexpr int POPUP_ROWS = 8;
constexpr int POPUP_TOP = 8;
constexpr int POPUP_MIN_WIDTH = 34;
constexpr int PROGRESS_ROW = 1;
constexpr int PROGRAM_ROW = 7;

// One non-zero value is enough, so the all-blocks check of 1 in `EXAMINED_MARKER` makes a line
// count as done.
bool has_statistics(const FileStatistics& s) {
  return s.file_length != 0 || s.first_block_check != 0 || s.all_blocks_check != 0;
}

char upper_drive(char drive) { return drive >= 'a' && drive <= 'z' ? static_cast<char>(drive - 'a' + 'A') : drive; }

// Until the diskette is in its drive: false when the user gives up (Esc).
bool diskette_inserted(char drive, const std::string& program) {
  // The check works on a copy of the letter that is set back before every round, so prompt and
  // check stay with the same drive. Any key but Esc leads to another check.
  for (char letter = drive; check_drive_ready(letter, 1) != DRIVE_READY; letter = drive) {
    const std::string text = crt::format("\n%s %s %s %c\n", "Insert", program.c_str(), "Diskette In Drive", drive);
    if (message_box(text, MB_DISK_PROMPT, 1, 0, drive, nullptr) == KEY_ESC) return false;
  }
  return true;
}

class StatisticsWalk {
 public:
  // Only a reference is kept, so the pop-up's box must live as long as the walk.
  explicit StatisticsWalk(const PopupBox& box) : box_(box) {}
  // True when the line was given statistics or the examined marker.
  bool examine(MenuLine& line);

 private:
  void show_program(const std::string& name);
  const PopupBox& box_;
};

void StatisticsWalk::show_program(const std::string& name) {
  const ColourScheme& c = config().colours;
  const int row = box_.top + PROGRAM_ROW;
  clear_row_span(box_.left + 2, box_.right - 1, row, c.contrast_colour, c.greeting_background_colour);
  center_text(row, box_.left + 2, box_.right - 2, name, c.contrast_colour, c.greeting_background_colour);
}

bool StatisticsWalk::examine(MenuLine& line) {
  std::string program;
  std::string keyword_program;
  const std::string command = pc::trim_blanks(text_of(line.command));
  // Returning false here leaves the line untouched, so it is looked at again in a later run.
  if (classify_command(command, program, keyword_program) != COMMAND_PROGRAM || program.empty()) return false;
  const char drive = upper_drive(line.drive);
  const bool given_up = (drive == 'A' || drive == 'B') && !diskette_inserted(drive, program);
  std::string path;
  int kind = PROGRAM_NOT_FOUND;
  if (!given_up) {
    // The line's own drive and directory come first, and the search path is tried only when they
    // yield nothing. After Esc at the diskette prompt both searches are skipped and the program
    // counts as not found.
    kind = find_program_file(drive, pc::trim_blanks(text_of(line.directory)), program, "", path, FIND_WITH_NAME);
    if (kind == PROGRAM_NOT_FOUND) kind = search_path(program, path);
  }
  // Set before the remaining checks, so every way out below leaves the line marked: a program not
  // found, one that is neither .COM nor .EXE, or a failed reading. Only complete statistics
  // replace it.
  line.file_statistics = EXAMINED_MARKER;
  if (kind != PROGRAM_COM && kind != PROGRAM_EXE) return true;
  show_program(split_file_name(path).base + (kind == PROGRAM_COM ? ".COM" : ".EXE"));
  FileStatistics s;
  if (file_statistics(path, s.file_length, s.first_block_check, s.all_blocks_check, STATISTICS_ALL_BLOCKS,
                      box_.top + PROGRESS_ROW) == 0) {
    line.file_statistics = s;
  }
  return true;
}

}  // namespace

void save_file_statistics(DataHandle menu_file) {
  // Tested before the pop-up opens, so this way out has nothing to close.
  if (!has_system_header(menu_file)) return;
  const int longest = static_cast<int>(std::max(std::string_view(STATISTICS_ACTIVE_TEXT).size(),
                                                std::string_view(STATISTICS_SAVING_TEXT).size()));
  PopupBox box;
  // The longer text has 25 characters, which with 4 for the margins makes 29, so the minimum width
  // of 34 applies.
  open_popup(POPUP_ROWS, std::max(POPUP_MIN_WIDTH, longest + 4), POPUP_CENTRED, POPUP_TOP, 0, box, 0);
  const ColourScheme& c = config().colours;
  center_text(box.top + 4, box.left + 2, box.right - 2, STATISTICS_ACTIVE_TEXT, c.contrast_colour,
              c.greeting_background_colour);
  center_text(box.top + 5, box.left + 2, box.right - 2, STATISTICS_SAVING_TEXT, c.contrast_colour,
              c.greeting_background_colour);

  StatisticsWalk walk(box);
  MenuPage page;
  for (uint32_t offset = 0; is_page_offset(offset); offset += MENU_PAGE_SIZE) {
    page.page_offset = offset;
    // A short read ends the walk, whether it comes from an error or from the end of the file.
    if (read_menu_page(menu_file, page) != static_cast<int>(MENU_PAGE_SIZE)) break;
    // The page's own offset field may be damaged; it is written back where
    // it was read.
    page.page_offset = offset;
    if (page.page_state == PAGE_FREE) continue;
    bool changed = false;
    for (MenuLine& line : page.lines) {
      // Sub-menus and custom applications are passed over before the test for an empty line, which
      // ends the work on this page; lines after an empty one are not looked at.
      if ((line.option_word & (OPTION_SUB_MENU | OPTION_CUSTOM_APP)) != 0) continue;
      if (line.letter_index == EMPTY_LINE) break;
      if (has_statistics(line.file_statistics)) continue;
      if (walk.examine(line)) changed = true;
    }
    // A failed write leaves the loop but not the function, so the pop-up is still closed.
    if (changed && write_menu_page(menu_file, page) != static_cast<int>(MENU_PAGE_SIZE)) break;
  }
  close_popup(box, 1);
}

}  // namespace kv
