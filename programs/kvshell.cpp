// KVSHELL: the menu shell. Started from MAIN.BAT with the launch marker it
// shows the menus and runs the chosen application through MAIN.BAT; started
// without it (from a prompt) it writes MAIN.BAT and hands over to the
// command interpreter, so that it always runs inside the batch loop.

#include "platform/host_console.h"
#include "platform/program.h"
#include "shell/shell_main.h"

int main(int argc, char** argv) {
  pc::ProgramOptions options;
  options.install_console = pc::install_host_console;
  return pc::run_program(argc, argv, [](int count, char** arguments) -> int {
    kv::shell_main(count, arguments);
  }, options);
}
