// APPSCOUT: the librarian of known applications. Started from the prompt
// in the folder of its database, with merge files and display options.

#include "librarian/librarian_main.h"
#include "platform/host_console.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  pc::ProgramOptions options;
  options.install_console = pc::install_host_console;
  return pc::run_program(argc, argv, kv::librarian_main, options);
}
