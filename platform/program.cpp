#include "platform/program.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/crt_state.h"
#include "platform/dos.h"
#include "platform/dos_state.h"
#include "platform/folder_store.h"
#include "platform/host_process.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr const char* kSessionVariable = "KV_SESSION";
constexpr const char* kInterpreterVariable = "KV_INTERPRETER";
// The option of the command interpreter that a hand-over starts it with:
// run the line typed ahead, and end when nothing more is typed ahead.
constexpr const char* kTypedLineOption = "/T";

ProgramSession& session_state() {
  static ProgramSession s;
  return s;
}

std::string host_working_directory() {
  std::string buffer(PATH_MAX, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return "/";
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

bool looks_like_dos_path(const std::string& text) {
  bool drive = text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
  return drive || text.find('\\') != std::string::npos;
}

std::string self_executable() {
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

// Where the running program's file is on the host, as the Linux shell that
// started it named it (a symbolic link stays a link: an installation
// folder of links is the program directory, not the folder they point to).
std::string host_program_path(const std::string& argv0) {
  if (argv0.find('/') != std::string::npos) return dos::normalise_host_path(argv0, host_working_directory());
  if (!argv0.empty() && !looks_like_dos_path(argv0)) {
    if (const char* path = std::getenv("PATH")) {
      std::string_view rest = path;
      while (true) {
        size_t colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        if (folder.empty()) folder.assign(1, '.');
        std::string candidate = folder + "/" + argv0;
        if (is_host_executable(candidate)) return dos::normalise_host_path(candidate, host_working_directory());
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
      }
    }
  }
  return self_executable();
}

std::string host_folder_of(const std::string& host_path) {
  size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return host_path.substr(0, slash);
}

// A drive letter the site has not mapped, from Z: down, for the folder of a
// program the drive map does not show.
char free_drive_letter(const dos::Settings& settings) {
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    if (settings.drives.find(letter) == settings.drives.end()) return letter;
  }
  return 0;
}

void attach_session(bool interpreter) {
  ProgramSession& s = session_state();
  s = ProgramSession{};
  s.interpreter = interpreter;
  const char* named = std::getenv(kSessionVariable);
  if (named != nullptr && *named == '/') {
    SessionFile file(named);
    if (std::optional<Session> data = file.read()) {
      s.file = std::move(file);
      s.data = *data;
      s.loaded = true;
      s.owner = data->creator_pid == static_cast<uint32_t>(getpid());
      s.active = true;
      return;
    }
  }
  std::optional<SessionFile> file = SessionFile::create_temporary();
  if (!file) {
    s.create_error = errno;
    return;  // no session: the program runs on its own
  }
  s.file = std::move(*file);
  s.data = Session{};
  s.data.creator_pid = static_cast<uint32_t>(getpid());
  s.owner = true;
  s.active = true;
  setenv(kSessionVariable, s.file.path().c_str(), 1);
}

// The interpreter named by COMSPEC in place of this program, with the
// keys typed ahead to read. Returns only when it could not be started:
// with what stopped it, when the session could not be handed on.
std::string hand_over_to_interpreter(Machine& m) {
  std::optional<std::string> comspec = dos::get_env("COMSPEC");
  if (!comspec) return {};
  std::string canonical;
  if (dos::canonical_path(*comspec, canonical) != dos::kOk) return {};
  std::optional<std::string> host = dos::host_path(canonical);
  if (!host || !is_host_executable(*host)) return {};
  ProgramSession& s = session_state();
  if (!s.file.write(s.data)) {
    return "The session file " + s.file.path() + " cannot be written (" + std::strerror(errno) +
           "): the command interpreter is not started.";
  }
  std::vector<std::string> environment = dos::host_environment();
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string option = kTypedLineOption;
  char* argv[] = {canonical.data(), option.data(), nullptr};
  m.console().suspend(m);
  execve(host->c_str(), argv, envp.data());
  m.console().resume(m);
  return {};
}

// False when the hand-over the program asked for could not be made (the
// reason is shown on the error output).
bool end_program_session(Machine& m) {
  ProgramSession& s = session_state();
  if (!s.active) {
    // Keys typed ahead for an interpreter that cannot be handed them.
    if (s.interpreter || m.keys_waiting() == 0 || interpreter_waits()) return true;
    std::fprintf(stderr, "No session file can be made in %s (%s): the command interpreter is not started.\n",
                 SessionFile::temporary_folder().c_str(), std::strerror(s.create_error));
    return false;
  }
  capture_session(m, s.data, s.interpreter ? SessionParts::Machine : SessionParts::All, m.console().shows_screen());
  std::string problem;
  if (!s.interpreter && !s.data.keys.empty() && !interpreter_waits()) problem = hand_over_to_interpreter(m);
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  if (s.owner) {
    s.file.remove();
  } else {
    s.file.write(s.data);
  }
  s.active = false;
  return problem.empty();
}

void finish_console(Machine& m) {
  crt::flush_all(m.dos().state());
  m.console().present(m);
  m.console().shutdown(m);
}

}  // namespace

ProgramSession& program_session() { return session_state(); }

void save_program_session(Machine& m) {
  ProgramSession& s = session_state();
  if (!s.active) return;
  capture_session(m, s.data, s.interpreter ? SessionParts::Machine : SessionParts::All, m.console().shows_screen());
  s.file.write(s.data);
}

bool interpreter_waits() {
  const char* waiting = std::getenv(kInterpreterVariable);
  return waiting != nullptr && std::to_string(getppid()) == waiting;
}

std::string program_dos_path(const std::string& argv0) {
  if (looks_like_dos_path(argv0)) {
    std::string canonical;
    if (dos::canonical_path(argv0, canonical) == dos::kOk && dos::host_path(canonical)) return canonical;
  }
  return dos::dos_path_from_host(host_program_path(argv0)).value_or("");
}

int run_program(int argc, char** argv, const std::function<int(int, char**)>& main_body,
                const ProgramOptions& options) {
  attach_session(options.interpreter);
  std::string argv0 = argc > 0 && argv[0] != nullptr ? argv[0] : "";

  dos::Settings settings = dos::Settings::from_environment();
  settings.folder_store = dos::FolderStore::default_path();
  Machine& m = install_machine(std::make_unique<Machine>(MachineProfile::host_default(), make_real_clock(), settings));
  std::string dos_path = program_dos_path(argv0);
  if (dos_path.empty()) {
    // The drive map does not show the program's folder (it lies outside
    // every drive, or a folder on the way has no 8.3 name): it gets a drive
    // of its own, so the program finds its files and the interpreter the
    // system's programs.
    std::string host = looks_like_dos_path(argv0) ? self_executable() : host_program_path(argv0);
    char letter = free_drive_letter(settings);
    if (letter != 0 && !host.empty()) {
      settings.drives[letter] = host_folder_of(host);
      m.set_dos_settings(settings);
      dos_path = dos::dos_path_from_host(host).value_or("");
    }
  }
  ProgramSession& s = session_state();
  if (s.loaded) apply_session(m, s.data, SessionParts::All);

  if (!dos::get_env("COMSPEC") && !dos_path.empty()) {
    std::string interpreter = dos_path.substr(0, dos_path.find_last_of('\\')) + "\\KVCMD.EXE";
    uint16_t attributes = 0;
    if (dos::get_attributes(interpreter, attributes) == dos::kOk) dos::set_env("COMSPEC", interpreter);
  }

  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  if (arguments.empty()) arguments.emplace_back();
  if (!dos_path.empty()) arguments[0] = dos_path;
  std::vector<char*> program_argv;
  for (std::string& a : arguments) program_argv.push_back(a.data());
  program_argv.push_back(nullptr);

  if (options.install_console) {
    ConsoleStart start = options.install_console(m);
    if (start.left) {
      s.data.leave_batch_loop = true;
      end_program_session(m);
      return 0;
    }
    if (!start.problem.empty()) {
      std::fprintf(stderr, "%s\n", start.problem.c_str());
      end_program_session(m);
      return 1;
    }
  }

  int code = 0;
  try {
    try {
      code = main_body(static_cast<int>(arguments.size()), program_argv.data());
    } catch (const InputClosed&) {
    }
    // A return from main ends the program as the run-time's exit() does.
    crt::run_exit_routines(m.dos().state());
    finish_console(m);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  } catch (const InputClosed&) {
    finish_console(m);
  }
  if (!end_program_session(m) && code == 0) code = 1;
  return code;
}

}  // namespace pc
