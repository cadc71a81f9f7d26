/*
 * Runs a host program as a child and turns its end into one exit code. Redirections, working
 * directory and signal mask go into posix_spawn's action and attribute objects, so the
 * interpreter's own descriptors and directory stay untouched. The id that start returns belongs in
 * wait, which reaps the child and clears the note start made of it.
 */
#include "platform/host_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/interpreter_signals.h"

namespace pc {

bool is_host_executable(const std::string& path) {
  struct stat st{};
  // The regular-file test is needed because directories usually carry execute bits too and would
  // pass access alone.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

int HostProcesses::start(const ChildProgram& program, int& error) {
  error = 0;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (program.input_fd >= 0) posix_spawn_file_actions_adddup2(&actions, program.input_fd, 0);
  if (program.output_fd >= 0) posix_spawn_file_actions_adddup2(&actions, program.output_fd, 1);
  if (!program.working_directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, program.working_directory.c_str());
  }
  // The child starts with the signals a program expects: SIGINT as the
  // break state says, the others at their defaults, none blocked.
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigemptyset(&empty);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  // Left out of the set, SIGINT keeps the disposition this process has at the spawn, which is set
  // to ignore below.
  if (!program.ignore_interrupt) sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // Both arrays only borrow the strings of `program`, which must stay unchanged until posix_spawn
  // returns; the null pointer ends each list.
  std::vector<char*> argv;
  for (const std::string& a : program.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : program.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  // An ignored signal stays ignored across exec; a caught one does not.
  struct sigaction ignore{}, previous{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (program.ignore_interrupt) sigaction(SIGINT, &ignore, &previous);
  // No end signal between the start and its note: the program would be
  // left running.
  sigset_t ends, before;
  sigemptyset(&ends);
  sigaddset(&ends, SIGTERM);
  sigaddset(&ends, SIGHUP);
  sigprocmask(SIG_BLOCK, &ends, &before);
  pid_t pid = 0;
  int result = posix_spawn(&pid, program.host_path.c_str(), &actions, &attributes, argv.data(), envp.data());
  if (result == 0) note_child_started(static_cast<int>(pid));
  // An end signal that arrived meanwhile is delivered here, when the child is already noted.
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (program.ignore_interrupt) sigaction(SIGINT, &previous, nullptr);

  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    // posix_spawn returns its error number, so errno is not consulted.
    error = result;
    return 0;
  }
  return static_cast<int>(pid);
}

int HostProcesses::wait(int id) {
  int status = 0;
  // A signal handler may interrupt the wait; only other failures give up, with 255.
  while (waitpid(static_cast<pid_t>(id), &status, 0) < 0) {
    if (errno != EINTR) {
      note_child_ended(id);
      return 255;
    }
  }
  note_child_ended(id);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by SIGTERM (15) gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

}  // namespace pc
