// mergelist LIST FOLDER: merges a merge file into a new search database
// (FSEARCH.DAT and FSEARCH.IDX in FOLDER) the way APPSCOUT merges one named
// on its command line, on a headless PC. A merge that stops at a box (an
// invalid file name, a list that cannot be opened) fails: the box's text
// goes to standard error and the result is 1, so a build stops there.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/config_defaults.h"
#include "librarian/librarian_messages.h"
#include "librarian/librarian_screen.h"
#include "librarian/merge_file.h"
#include "librarian/search_db.h"
#include "platform/headless_console.h"
#include "platform/machine.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/profile.h"

namespace {

constexpr int MESSAGE_BUILDING = 7;

// Thrown where the merge would wait for a key.
struct StoppedAtBox {};

void print_screen() {
  pc::Machine& m = pc::machine();
  for (int row = 0; row < 25; ++row) {
    std::string text = pc::screen_row(m, row);
    for (char& c : text) {
      if (c == 0) c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty()) std::fprintf(stderr, "  %s\n", pc::cp437_to_utf8(text).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mergelist LIST FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path list = fs::absolute(argv[1], error);
  const fs::path folder = fs::absolute(argv[2], error);
  fs::create_directories(folder, error);
  for (const char* name : {"FSEARCH.DAT", "FSEARCH.IDX"}) fs::remove(folder / name, error);

  // The database folder is drive C: and the current directory; the
  // list's folder is drive D:.
  auto machine = std::make_unique<pc::Machine>(pc::MachineProfile{}, pc::make_real_clock());
  machine->set_console(std::make_unique<pc::HeadlessConsole>());
  dos::Settings settings;
  settings.drives['C'] = folder.string();
  settings.drives['D'] = list.parent_path().string();
  settings.host_environment = std::vector<std::pair<std::string, std::string>>{};
  machine->set_dos_settings(settings);
  pc::install_machine(std::move(machine));

  kv::init_screen();
  int monochrome = 0;
  kv::default_colours(kv::config(), monochrome);
  kv::config().display_flags = kv::DISPLAY_ERROR_BEEP;
  kv::input_state().idle_hook = [](kv::InputEvent&) { throw StoppedAtBox{}; };

  const std::string merge_name = "D:\\" + list.filename().string();
  try {
    isam::FileDefinition& definition = kv::search_state().definition;
    kv::open_search_db(definition, 0);
    kv::librarian_message(MESSAGE_BUILDING, kv::MESSAGE_STAYS);
    const int refused = kv::merge_search_file(merge_name);
    kv::close_popup_window(kv::librarian_state().message_window);
    const int32_t count = isam::active_records(kv::SEARCH_DATA_FILE);
    if (kv::close_search_db(definition) != 0 || count <= 0 || refused != 0) {
      std::fprintf(stderr, "mergelist: the database in %s could not be written (%d records refused)\n",
                   folder.c_str(), refused);
      return 1;
    }
    std::printf("mergelist: %d applications in %s\n", count, folder.c_str());
  } catch (const StoppedAtBox&) {
    std::fprintf(stderr, "mergelist: the merge of %s stopped at this box:\n", list.c_str());
    print_screen();
    kv::reset_search_state();
    return 1;
  }
  return 0;
}
