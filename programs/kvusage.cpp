// KVUSAGE: the usage reports and the usage-tracking settings. Reached by a
// hand-over from KVSHELL's maintenance key or KVSETUP's Usage Tracking
// choice, with the launch marker; started without it, it writes MAIN.BAT
// and hands over to the command interpreter like the other programs, so
// that it always ends inside the batch loop.

#include "platform/host_console.h"
#include "platform/program.h"
#include "usage/usage_main.h"

int main(int argc, char** argv) {
  pc::ProgramOptions options;
  options.install_console = pc::install_host_console;
  return pc::run_program(
      argc, argv, [](int count, char** arguments) -> int { kv::usage_main(count, arguments); }, options);
}
