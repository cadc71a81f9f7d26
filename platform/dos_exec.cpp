// Loading a program in place of the running one (function 4B00h as the
// run-time's execv uses it): the DOS path names the host executable, the
// arguments become a command tail that the new program splits again.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/command_tail.h"
#include "platform/crt_state.h"
#include "platform/dos_host_files.h"
#include "platform/dos_state.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace dos {

namespace {

bool has_extension(const std::string& name, std::string_view extension) {
  size_t dot = name.find_last_of('.');
  return dot != std::string::npos && std::string_view(name).substr(dot + 1) == extension;
}

}  // namespace

uint16_t exec_program(std::string_view path, const std::vector<std::string>& arguments) {
  Kernel::State& k = kernel_state();
  // Everything that can fail is checked while the program still owns the
  // console, so a refusal returns to a working screen.
  Resolved r;
  if (uint16_t error = resolve(k, path, Access::Read, false, r); error != kOk) return error;
  if (r.root || r.device != names::Device::None || !r.entry) return kFileNotFound;
  if (r.entry->kind == EntryKind::Directory) return kAccessDenied;
  // A batch file needs the command interpreter; DOS refuses to load one.
  if (has_extension(r.path.parts.back(), "BAT")) return kInvalidFormat;
  struct stat st{};
  if (::stat(r.host.c_str(), &st) != 0) return error_from_errno(errno);
  if (!S_ISREG(st.st_mode) || ::access(r.host.c_str(), X_OK) != 0) return kAccessDenied;

  std::vector<std::string> argv_text = {r.path.text()};
  for (std::string& a : pc::split_command_tail(pc::join_arguments(arguments))) argv_text.push_back(std::move(a));
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = host_environment();
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  pc::Machine& m = k.machine;
  crt::flush_all(k);
  pc::save_program_session(m);
  m.console().suspend(m);
  execve(r.host.c_str(), argv.data(), envp.data());
  int error = errno;
  m.console().resume(m);
  return error == ENOEXEC ? uint16_t{kInvalidFormat} : error_from_errno(error);
}

}  // namespace dos
