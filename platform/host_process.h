#pragma once
// Starting host programs as child processes for the command interpreter,
// and waiting for them. A program is started directly from its argument
// list: no line ever goes through /bin/sh, so nothing in an argument (a ;,
// a $, a backquote) is more than text.

#include <string>
#include <vector>

namespace pc {

struct ChildProgram {
  std::string host_path;
  std::vector<std::string> argv;
  std::vector<std::string> environment;  // "NAME=value"
  std::string working_directory;         // empty: the interpreter's own
  int input_fd = -1;                     // -1: the interpreter's standard input
  int output_fd = -1;                    // -1: its standard output
  // Ctrl-Break stays disabled: the child starts with SIGINT ignored.
  bool ignore_interrupt = false;
};

class ProcessHost {
 public:
  virtual ~ProcessHost() = default;
  // Starts the program; its id (above 0), or 0 with the host's errno in
  // `error`.
  virtual int start(const ChildProgram& program, int& error) = 0;
  // Waits for a started program: its exit code, or 128 plus the signal
  // that ended it.
  virtual int wait(int id) = 0;
};

// Whether `path` names a regular host file this process may run.
bool is_host_executable(const std::string& path);

// The real one: posix_spawn and waitpid.
class HostProcesses : public ProcessHost {
 public:
  int start(const ChildProgram& program, int& error) override;
  int wait(int id) override;
};

}  // namespace pc
