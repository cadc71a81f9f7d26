// SETUPPRB: one of KVSETUP's configuration screens on the program frame in
// a real terminal, on the MENU.CNF of the current directory, for the
// end-to-end tests and for trying the screens by hand:
//
//   setupprb [config | colors | passwords | keys | utilities | report |
//             names users | names projects | statistics]
//
// "config" (the default) runs the Program Configuration screen as the
// maintenance menu does, which writes MENU.CNF itself (F3 and F4 lead to
// the valid names); "colors", "passwords" and "keys" run their screen
// alone over an empty frame and write MENU.CNF when it accepted something;
// "utilities", "report" and "names" run the Utilities menu, the Print Menu
// Structure screen and the valid-names editor, which write their files
// themselves; "statistics" records the file statistics of MENU.DAT as
// KVSETUP's exit does. It starts as if the system had started it (with the
// launch marker) and ends through the frame's shutdown.

#include <array>
#include <string>

#include "common/critical_error.h"
#include "common/menu_path.h"
#include "common/program_frame.h"
#include "platform/host_console.h"
#include "platform/program.h"
#include "common/data_file.h"
#include "common/menu_page.h"
#include "setup/colors_display.h"
#include "setup/config_save.h"
#include "setup/function_key_display.h"
#include "setup/passwords_screen.h"
#include "setup/file_statistics_exit.h"
#include "setup/menu_report_screen.h"
#include "setup/program_configuration.h"
#include "setup/setup_screens.h"
#include "setup/setup_state.h"
#include "setup/utilities_menu.h"
#include "setup/valid_names_editor.h"
#include "toolkit/frames.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/program_records.h"

namespace {

constexpr int MAINTENANCE_MENU_LEVELS = 7;

// The screen under a pop-up run alone.
void draw_background() { kv::draw_screen_frame("S E T U P   P R O B E", kv::SCREEN_LAYOUT_PANEL, 2); }

void record_statistics() {
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  if (kv::open_data_file(handle, std::string(kv::MENU_FILE_NAME), kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE, 0) ==
      kv::DATA_FILE_OPEN) {
    draw_background();
    kv::save_file_statistics(handle);
  }
  kv::close_handle(handle);
}

void run_screen(const std::string& screen, const std::string& option) {
  kv::ConfigRecord& in_memory = kv::config();
  kv::install_setup_screens();
  if (screen == "utilities") {
    kv::utilities_menu();
  } else if (screen == "report") {
    kv::print_menu_structure();
  } else if (screen == "names") {
    kv::edit_valid_names(option == "projects" ? kv::VALID_NAMES_PROJECTS : kv::VALID_NAMES_USERS);
  } else if (screen == "statistics") {
    record_statistics();
  } else if (screen == "colors") {
    kv::ConfigRecord caller = in_memory;
    kv::ConfigRecord working = in_memory;
    kv::PreviewBox preview;
    bool changed = false;
    kv::edit_colors_display(in_memory, caller, working, "", preview, changed);
    if (changed) kv::save_config_record(working);
  } else if (screen == "passwords") {
    draw_background();
    kv::ConfigRecord working = in_memory;
    if (kv::edit_passwords(working) != kv::KEY_ESC) kv::save_config_record(working);
  } else if (screen == "keys") {
    draw_background();
    kv::ConfigRecord edited = in_memory;
    if (kv::function_key_display(edited) != kv::KEY_ESC) kv::save_config_record(edited);
  } else {
    // As the maintenance menu calls it: on a copy, copied back afterwards.
    kv::ConfigRecord copy = in_memory;
    bool changed = false;
    kv::program_configuration(copy, in_memory, changed, true);
    in_memory = copy;
  }
}

int probe_main(int argc, char** argv) {
  kv::install_critical_error_handler();
  std::array<kv::MenuPathEntry, MAINTENANCE_MENU_LEVELS> path{};
  const char* arguments[] = {argv[0], "\xFF"};
  kv::startup(2, arguments, 0, path, kv::user());
  run_screen(argc > 1 ? argv[1] : "config", argc > 2 ? argv[2] : "");
  kv::shutdown_screen(kv::user(), kv::mouse_in_use());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  pc::ProgramOptions options;
  options.install_console = pc::install_host_console;
  return pc::run_program(argc, argv, probe_main, options);
}
