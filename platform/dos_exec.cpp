// Loading a program (function 4B00h): in place of the running one, as the
// run-time's execv uses it, or as a child the running one waits for, as
// its spawn does. The DOS path names the host executable, the arguments
// become a command tail that the new program splits again.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/command_tail.h"
#include "platform/crt_state.h"
#include "platform/dos_host_files.h"
#include "platform/dos_state.h"
#include "platform/host_process.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace dos {

namespace {

bool has_extension(const std::string& name, std::string_view extension) {
  size_t dot = name.find_last_of('.');
  return dot != std::string::npos && std::string_view(name).substr(dot + 1) == extension;
}

// What both loads check and build, while the program still owns the
// console, so a refusal returns to a working screen.
struct LoadRequest {
  std::string host;
  std::vector<std::string> argv;
  std::vector<std::string> environment;
};

uint16_t prepare_load(std::string_view path, const std::vector<std::string>& arguments, LoadRequest& load) {
  Kernel::State& k = kernel_state();
  Resolved r;
  if (uint16_t error = resolve(k, path, Access::Read, false, r); error != kOk) return error;
  if (r.root || r.device != names::Device::None || !r.entry) return kFileNotFound;
  if (r.entry->kind == EntryKind::Directory) return kAccessDenied;
  // A batch file needs the command interpreter; DOS refuses to load one.
  if (has_extension(r.path.parts.back(), "BAT")) return kInvalidFormat;
  struct stat st{};
  if (::stat(r.host.c_str(), &st) != 0) return error_from_errno(errno);
  if (!S_ISREG(st.st_mode) || ::access(r.host.c_str(), X_OK) != 0) return kAccessDenied;
  load.host = r.host;
  load.argv = {r.path.text()};
  for (std::string& a : pc::split_command_tail(pc::join_arguments(arguments))) load.argv.push_back(std::move(a));
  load.environment = host_environment();
  return kOk;
}

}  // namespace

uint16_t exec_program(std::string_view path, const std::vector<std::string>& arguments) {
  LoadRequest load;
  if (uint16_t error = prepare_load(path, arguments, load); error != kOk) return error;
  std::vector<char*> argv;
  for (std::string& a : load.argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : load.environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  Kernel::State& k = kernel_state();
  pc::Machine& m = k.machine;
  crt::flush_all(k);
  pc::save_program_session(m);
  m.console().suspend(m);
  execve(load.host.c_str(), argv.data(), envp.data());
  int error = errno;
  m.console().resume(m);
  return error == ENOEXEC ? uint16_t{kInvalidFormat} : error_from_errno(error);
}

uint16_t run_child_program(std::string_view path, const std::vector<std::string>& arguments, int& exit_code) {
  pc::ChildProgram child;
  {
    LoadRequest load;
    if (uint16_t error = prepare_load(path, arguments, load); error != kOk) return error;
    child.host_path = std::move(load.host);
    child.argv = std::move(load.argv);
    child.environment = std::move(load.environment);
  }
  // The child starts in the host folder of the current DOS directory.
  std::string directory;
  current_directory(0, directory);
  const std::string current = std::string(1, static_cast<char>('A' + current_drive())) + ":\\" + directory;
  child.working_directory = host_path(current).value_or("");

  Kernel::State& k = kernel_state();
  pc::Machine& m = k.machine;
  crt::flush_all(k);
  pc::save_program_session(m);
  m.console().suspend(m);
  pc::HostProcesses processes;
  int error = 0;
  const int id = processes.start(child, error);
  if (id != 0) exit_code = processes.wait(id);
  m.console().resume(m);
  if (id == 0) return error == ENOEXEC ? uint16_t{kInvalidFormat} : error_from_errno(error);
  return kOk;
}

}  // namespace dos
