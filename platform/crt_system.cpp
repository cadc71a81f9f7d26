// The run-time's memory figure and its system(): a command line run by the
// command interpreter as a child program (function 4B00h with a return), the
// way a DOS program runs "COMMAND /C" for a configured command.

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/command_tail.h"
#include "platform/crt.h"
#include "platform/crt_state.h"
#include "platform/dos.h"
#include "platform/dos_state.h"
#include "platform/host_process.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace crt {

uint64_t largest_heap_block() { return dos::kernel_state().runtime.heap_budget; }

int system(std::string_view command) {
  dos::Kernel::State& k = dos::kernel_state();
  const std::optional<std::string> comspec = dos::get_env("COMSPEC");
  if (!comspec) return -1;
  std::string canonical;
  if (dos::canonical_path(*comspec, canonical) != dos::kOk) return -1;
  const std::optional<std::string> host = dos::host_path(canonical);
  if (!host || !pc::is_host_executable(*host)) return -1;

  pc::ChildProgram child;
  child.host_path = *host;
  // DOS hands the interpreter the tail "/C command", which it splits as
  // every program does.
  child.argv.push_back(canonical);
  for (std::string& a : pc::split_command_tail("/C " + std::string(command))) child.argv.push_back(std::move(a));
  child.environment = dos::host_environment();
  std::string directory;
  dos::current_directory(0, directory);
  const std::string current = std::string(1, static_cast<char>('A' + dos::current_drive())) + ":\\" + directory;
  child.working_directory = dos::host_path(current).value_or("");

  pc::Machine& m = k.machine;
  flush_all(k);
  pc::save_program_session(m);
  m.console().suspend(m);
  pc::HostProcesses processes;
  int error = 0;
  const int id = processes.start(child, error);
  const int code = id == 0 ? -1 : processes.wait(id);
  m.console().resume(m);
  return code;
}

}  // namespace crt
