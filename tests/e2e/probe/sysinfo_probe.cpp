// The logo and the F3 information screens in a real terminal, for the
// end-to-end tests: shows the logo of the data directory named by the first
// argument (as before the log-on), waits for a key, then runs the
// information screen until it ends.

#include <string>

#include "common/config_defaults.h"
#include "common/program_paths.h"
#include "platform/dos.h"
#include "probe_main.h"
#include "platform/machine.h"
#include "shell/logo.h"
#include "shell/system_info.h"
#include "toolkit/input_event.h"
#include "toolkit/lowlevel/display_adapter.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"

namespace {

int run(const std::string& directory) {
  kv::init_screen();
  kv::init_display();
  kv::default_config(kv::config());
  kv::program_paths()[kv::PATH_DATA_DIRECTORY] = directory;
  uint8_t adapter = 0, second = 0, display = 0;
  kv::identify_display_adapter(adapter, second, display, 1);
  std::string name;
  int state = 0, second_state = 0;
  kv::show_logo(adapter, second, name, state, second_state, directory);
  if (state >= kv::LOGO_TEXT) {
    kv::InputEvent event;
    kv::init_input_event(event, 0);
    do {
      kv::poll_input(event);
    } while (event.ready == 0);
    kv::restore_text_display(state, second_state);
  }
  kv::show_system_information();
  dos::terminate(0);
}

}  // namespace

int main(int argc, char** argv) {
  return probe::run_probe([&](pc::Machine&) { return run(argc > 1 ? argv[1] : "C:"); });
}
