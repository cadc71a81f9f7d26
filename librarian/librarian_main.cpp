#include "librarian/librarian_main.h"

#include <array>

#include "common/config_defaults.h"
#include "common/lzhuf_expand.h"
#include "librarian/browse_screen.h"
#include "librarian/librarian_messages.h"
#include "librarian/librarian_screen.h"
#include "librarian/merge_file.h"
#include "librarian/search_db.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/isam_file.h"
#include "toolkit/frames.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

constexpr int MESSAGE_NO_DATABASE = 6;
constexpr int MESSAGE_BUILDING = 7;

constexpr std::string_view TITLE = "KELVARA Auto Install Librarian 5.0";
constexpr int TITLE_LAYOUT = 4;  // the outer frame only
constexpr int TITLE_ROW = 2;
constexpr std::array<std::string_view, 4> DESCRIPTION = {
    "The KELVARA Librarian Utility allows",
    "you to add, delete and modify the database",
    "that is used by our installation for auto ",
    "menu-building. ",
};
// The Enter key's symbol: a left-pointing triangle, a line and a corner.
constexpr std::string_view TITLE_PROMPT = "Press The Enter Key (\x11\xC4\xD9) To Continue";

constexpr int EXPANSION_ROW = 19;

// The words of the command line with a "/".
struct LibrarianOption {
  std::string_view word;
  uint16_t bit;  // of `display_options`; 0: accepted, no effect
  int VideoState::*output_path;
};
constexpr std::array<LibrarianOption, 4> OPTIONS = {{
    {"/BIOS", DISPLAY_OPTION_BIOS, &VideoState::use_bios},
    {"/SNOW", DISPLAY_OPTION_SNOW, &VideoState::snow_writes},
    {"/FAST", 0, nullptr},
    {"/SCROLL", 0, nullptr},
}};

void apply_option(std::string_view argument) {
  std::string word;
  filter_string(word, argument, STRING_UPPER_CASE);
  for (const LibrarianOption& option : OPTIONS) {
    if (option.word != word) continue;
    config().display_options |= option.bit;
    if (option.output_path != nullptr) video_state().*option.output_path = 1;
  }
}

void clear_work_screen() {
  const ColourScheme& c = config().colours;
  clear_screen(c.selection_colour, c.background_colour);
  set_cursor_position(0, 0);
}

bool expansion_wanted() {
  return file_exists(SEARCH_DATA_FILE_NAME) == 0 && file_exists(SHIPPED_DATA_FILE_NAME) != 0 &&
         file_exists(SHIPPED_INDEX_FILE_NAME) != 0;
}

[[noreturn]] void leave_with_message(int index) {
  librarian_message(index, MESSAGE_WAIT);
  librarian_exit();
}

// A shipped database that could not be unpacked for want of room, or that
// another start is unpacking, ends the program: going on would make an
// empty database in its place, and the next start would never unpack it.
void leave_unless_expanded(Expansion expansion) {
  if (expansion == Expansion::DISK_FULL) leave_with_message(MESSAGE_DISK_FULL);
  if (expansion == Expansion::IN_USE) leave_with_message(MESSAGE_IN_USE);
}

// Opens the database; one that another program has open, or that the disk
// has no room to bring up to date, ends the program rather than being
// shown empty as if it held nothing.
void open_librarian_database() {
  const bool data_there = file_exists(SEARCH_DATA_FILE_NAME) != 0;
  open_search_db(search_state().definition, 0);
  switch (isam::error_code()) {
    case isam::kFilesInUse: leave_with_message(MESSAGE_IN_USE);
    case isam::kDiskFull: leave_with_message(data_there ? MESSAGE_NOT_UP_TO_DATE : MESSAGE_DISK_FULL);
    default: break;
  }
  remove_unpack_lock_file("");
}

// A merge file of the command line, with the message window of message 7
// open around it.
void merge_command_line_file(const std::string& name) {
  clear_work_screen();
  // A fresh installation gets the shipped applications before the first
  // merge adds to them.
  leave_unless_expanded(expand_shipped_database());
  open_librarian_database();
  librarian_message(MESSAGE_BUILDING, MESSAGE_STAYS);
  merge_search_file(name);
  close_popup_window(librarian_state().message_window);
}

// One packed file with its label and its percentage on the expansion row.
bool expand_file(std::string_view label, std::string_view source, std::string_view target, LzhufFailure& failure) {
  const ColourScheme& c = config().colours;
  const int length = static_cast<int>(label.size());
  const int column = 39 - (length + 5) / 2;
  put_string(column, EXPANSION_ROW, c.contrast_colour, c.greeting_background_colour, label);
  const int result = lzhuf_expand(source, target, EXPANSION_ROW, column + length + 2, c.greeting_text_colour,
                                  c.greeting_background_colour, failure);
  clear_row_span(2, 78, EXPANSION_ROW, c.selection_colour, c.background_colour);
  return result == 0;
}

}  // namespace

Expansion expand_shipped_database() {
  if (!expansion_wanted()) return Expansion::NOT_NEEDED;
  return unpack_search_database("", false, [](int file, const std::string& target, LzhufFailure& failure) {
    return file == 0 ? expand_file("Decompressing DataBase Data:", SHIPPED_DATA_FILE_NAME, target, failure)
                     : expand_file("Decompressing DataBase Index:", SHIPPED_INDEX_FILE_NAME, target, failure);
  });
}

void parse_librarian_args(int argc, char** argv, std::string& merge_name) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (char_index('/', argument) < 0) {
      // Kept as typed: the name goes to DOS as the user gave it.
      merge_name = argument;
      merge_command_line_file(merge_name);
    } else {
      apply_option(argument);
    }
  }
  config().display_flags |= DISPLAY_BORDER | DISPLAY_ERROR_BEEP;
}

void show_librarian_title() {
  const ColourScheme& c = config().colours;
  draw_screen_frame(TITLE, TITLE_LAYOUT, TITLE_ROW);
  size_t longest = 0;
  for (std::string_view line : DESCRIPTION) longest = std::max(longest, line.size());
  const int w = static_cast<int>(longest) + 6;
  const int h = w / 2;
  draw_frame(39 - h, 8, w - h + 39, 15, 'd', 'd', c.border_colour, c.background_colour);
  print_lines(42 - h, 10, c.selection_colour, c.background_colour, DESCRIPTION);
  center_text(17, 0, 79, TITLE_PROMPT, c.title_colour, c.background_colour);
  if (wait_key() == KEY_ESC) librarian_exit();
}

int librarian_main(int argc, char** argv) {
  LibrarianState& s = librarian_state();
  const int attribute = read_cell_attribute();
  s.exit_foreground = attribute & 0x0F;
  s.exit_background = (attribute >> 4) & 0x0F;
  init_screen();
  hide_cursor();
  int monochrome = 0;
  default_colours(config(), monochrome);

  std::string merge_name;
  parse_librarian_args(argc, argv, merge_name);
  show_librarian_title();
  const Expansion expansion = expand_shipped_database();
  clear_work_screen();
  leave_unless_expanded(expansion);
  if (file_exists(SEARCH_DATA_FILE_NAME) == 0) librarian_message(MESSAGE_NO_DATABASE, MESSAGE_WAIT);

  // A missing database is created empty; a missing index is rebuilt.
  open_librarian_database();
  SearchState& db = search_state();
  db.sort_key = KEY_PROGRAM;
  build_sort_order();
  db.page_start = 0;
  load_record_page(0);
  browse_search_db();
  leave_librarian_screen();
  return 0;
}

}  // namespace kv
