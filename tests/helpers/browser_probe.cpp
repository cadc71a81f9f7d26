// BROWSPRB: the file browser and the program-line checks on one line of a
// sub-menu grid, in a real terminal, for the end-to-end tests and for
// trying them by hand:
//
//   browsprb [drive [directory [file]]]
//
// Line A of an empty sub-menu starts with the fields given. The browser
// opens on it as F7 in the grid opens it; a choice fills the line's drive,
// directory and file, and the line is then left with Down, which runs the
// checks of the line. The line is shown as the grid shows it, with
// "Line Checked" below it, until a key is pressed. It starts as if the
// system had started it (with the launch marker) and ends through the
// frame's shutdown. It writes the tree caches (removed at its end) and,
// when a search makes the line a custom application, MENU.CUS.

#include <array>
#include <string>

#include "common/critical_error.h"
#include "common/menu_grid.h"
#include "common/menu_path.h"
#include "common/program_frame.h"
#include "maint/dir_caches.h"
#include "maint/file_browser.h"
#include "maint/maintenance_main.h"
#include "maint/maintenance_state.h"
#include "maint/menu_edit_state.h"
#include "maint/menu_editor_form.h"
#include "maint/program_line_checks.h"
#include "platform/crt.h"
#include "platform/host_console.h"
#include "platform/program.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/frames.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/message_box.h"

namespace {

constexpr int LINE_ROW = 7;
// The columns of a grid line: description, drive, directory, file.
constexpr std::array<std::array<int, 2>, 4> COLUMNS = {{{6, 28}, {30, 30}, {32, 49}, {51, 75}}};

void place_line(kv::MenuEditState& state, int line, int row) {
  const int first = kv::line_first_item(state, line);
  for (int column = 0; column < 4; ++column) {
    kv::FormItem& item = *kv::get_form_item(state.form, first + column);
    item.row = item.row2 = row;
    item.col = item.hit_left = COLUMNS[static_cast<size_t>(column)][0];
    item.col2 = item.hit_right = COLUMNS[static_cast<size_t>(column)][1];
    kv::draw_form_item(state.form, first + column, 0, 0);
  }
}

void draw_screen(kv::MenuEditState& state) {
  kv::draw_screen_frame("B R O W S E R   P R O B E", kv::SCREEN_LAYOUT_PANEL, 2);
  const kv::ColourScheme& c = kv::config().colours;
  kv::put_formatted(4, 5, c.title_colour, c.background_colour, "%22s%7s%13s%18s", "Program Description", "Drive",
                    "Directory", "Filename");
  kv::put_string(3, LINE_ROW, c.selection_colour, c.background_colour, "A)");
  place_line(state, 0, LINE_ROW);
  place_line(state, 1, LINE_ROW + 1);
  kv::put_string(3, LINE_ROW + 1, c.selection_colour, c.background_colour, "B)");
}

void run_probe(int argc, char** argv) {
  std::array<kv::MenuPathEntry, kv::MENU_EDIT_PATH_LEVELS> path{};
  kv::MenuEditState state(kv::maintenance_file_paths(), path);
  kv::build_menu_editor_form(state, kv::EDITOR_SUB_MENU_GRID);
  kv::bind_menu_pages(state.fields, state.grid, state.first, false, state.second, false, false);
  kv::bind_line_items(state);
  kv::MenuLine& line = *kv::menu_line_at(state, 0);
  line.letter_index = 0;
  if (argc > 1) line.drive = argv[1][0];
  if (argc > 2) kv::set_text(line.directory, argv[2]);
  if (argc > 3) kv::set_text(line.command, argv[3]);
  draw_screen(state);
  kv::init_input_event(state.event, kv::input_state().use_mouse);

  // F7 on the line, as the grid runs it.
  std::string description = kv::text_of(line.description);
  char drive = line.drive;
  std::string directory = kv::text_of(line.directory);
  std::string file = kv::text_of(line.command);
  uint8_t change_state = 0;
  kv::browse_for_file(&description, drive, directory, file, kv::BROWSE_PROGRAMS, state.event, change_state, 0);
  if ((change_state & kv::BROWSE_CHOSEN) != 0) {
    kv::set_text(line.description, description);
    line.drive = drive;
    kv::set_text(line.directory, directory);
    kv::set_text(line.command, file);
    change_state = kv::CHANGE_FIELD_EDITED | kv::CHANGE_PROGRAM_PENDING | kv::CHANGE_LINE_CHANGED;
  }
  draw_screen(state);

  // Down from the line's file: the line is left.
  const int first = kv::line_first_item(state, 0);
  state.event.previous_item = first + kv::COLUMN_FILE;
  state.event.current_item = kv::line_first_item(state, 1) + kv::COLUMN_FILE;
  state.event.code = kv::KEY_DOWN;
  change_state |= kv::CHANGE_PROGRAM_PENDING;
  kv::check_program_line(state, state.event, change_state, 1, 0);
  kv::FormContext& ctx = kv::form_context();
  ctx.form = &state.form;
  draw_screen(state);
  kv::message_box(crt::format("Line Checked\nStatus %u", static_cast<unsigned>(kv::maintenance_state().line_check_status)),
                  kv::MB_OK, 0, 0, 0, nullptr);
  kv::delete_dir_caches();
}

int probe_main(int argc, char** argv) {
  kv::install_critical_error_handler();
  std::array<kv::MenuPathEntry, kv::MENU_EDIT_PATH_LEVELS> path{};
  const char* arguments[] = {argv[0], "\xFF"};
  kv::startup(2, arguments, 0, path, kv::user());
  run_probe(argc, argv);
  kv::shutdown_screen(kv::user(), kv::mouse_in_use());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  pc::ProgramOptions options;
  options.install_console = pc::install_host_console;
  return pc::run_program(argc, argv, probe_main, options);
}
