// KVSETUP: the maintenance program. Started by KVSHELL's maintenance key
// (or by KVUSAGE) with the launch marker, it edits the menus and the
// configuration and hands back to the shell when it ends; started without
// the marker (from a prompt) it writes MAIN.BAT and hands over to the
// command interpreter, so that the shell's batch loop runs.

#include "maint/maintenance_main.h"
#include "maint/menu_editor_screens.h"
#include "maint/program_line_tools.h"
#include "platform/host_console.h"
#include "platform/program.h"
#include "setup/setup_screens.h"

int main(int argc, char** argv) {
  pc::ProgramOptions options;
  options.install_console = pc::install_host_console;
  return pc::run_program(argc, argv, [](int count, char** arguments) -> int {
    kv::install_menu_editor_screens();
    kv::install_setup_screens();
    kv::install_program_line_tools();
    kv::maintenance_main(count, arguments);
  }, options);
}
