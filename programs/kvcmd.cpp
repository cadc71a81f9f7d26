// KVCMD: the command interpreter of the system's DOS view (KVCMD.EXE, named
// by COMSPEC). It runs the batch loop (MAIN.BAT) and offers a prompt.
//
//   kvcmd                 the prompt ("C:\KV>"); EXIT ends it
//   kvcmd /C command      runs one command line, then ends
//   kvcmd command ...     the same
//   kvcmd /T              runs the line typed ahead (a program of the system
//                         started from a Linux shell hands over with it), then
//                         what that leaves typed ahead, and ends when nothing
//                         is typed ahead any more
//
// The interpreter that made the session and was not given a command is the
// machine's primary one: it runs the batch loop, and EXIT in a batch file
// does not end it. One started inside the loop (an application, /C) obeys
// EXIT.

#include <string>
#include <string_view>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/command_tail.h"
#include "platform/dos.h"
#include "platform/host_process.h"
#include "platform/interpreter_console.h"
#include "platform/interpreter_signals.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/program_lookup.h"

namespace {

bool same_option(std::string_view argument, std::string_view option) {
  if (argument.size() != option.size()) return false;
  for (size_t i = 0; i < argument.size(); ++i) {
    char a = argument[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (a != option[i]) return false;
  }
  return true;
}

// The folder of the system's programs stays on the DOS PATH, so KVSHELL or
// MENU can be typed from any directory.
void keep_program_folder_on_path(const std::string& program) {
  if (program.empty()) return;
  std::string folder = pc::dos_folder_of(program);
  std::string path = dos::get_env("PATH").value_or("");
  std::string_view rest = path;
  while (true) {
    size_t semicolon = rest.find(';');
    std::string entry(rest.substr(0, semicolon));
    std::string canonical;
    if (!entry.empty() && dos::canonical_path(entry, canonical) == dos::kOk && canonical == folder) return;
    if (semicolon == std::string_view::npos) break;
    rest = rest.substr(semicolon + 1);
  }
  dos::set_env("PATH", path.empty() ? folder : path + ";" + folder);
}

int interpreter_main(int argc, char** argv) {
  pc::install_interpreter_interrupt();
  pc::TerminalLineConsole console;
  pc::HostProcesses processes;
  pc::ProgramSession& session = pc::program_session();
  pc::install_interpreter_end_signals(session.active && session.owner ? session.file.path() : std::string(),
                                      0, console.normal_settings());
  pc::CommandInterpreter interpreter(pc::machine(), console, processes, &session);
  keep_program_folder_on_path(argc > 0 ? argv[0] : "");

  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool typed_ahead = !arguments.empty() && same_option(arguments[0], "/T");
  interpreter.set_primary(session.active && session.owner && !pc::interpreter_waits() &&
                          (arguments.empty() || typed_ahead));
  int code = 0;
  if (arguments.empty()) {
    code = interpreter.run_prompt();
  } else if (typed_ahead) {
    code = interpreter.run_typed_ahead();
  } else {
    if (same_option(arguments[0], "/C")) arguments.erase(arguments.begin());
    code = interpreter.run_line(pc::command_line_of(arguments));
  }
  interpreter.leave_session();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  pc::ProgramOptions options;
  options.interpreter = true;
  return pc::run_program(argc, argv, interpreter_main, options);
}
