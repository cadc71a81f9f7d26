/*
 * Carries a print job from its first byte to its end, into a host file opened for appending or
 * into the standard input of a shell command. write() opens the output through start() when no
 * descriptor is held, so a job without bytes creates no file and starts no process. end_job()
 * closes fd_, waits for child_ and resets both to -1, so the next write begins a new job.
 */
#include "platform/dos_printers.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace dos {

namespace {

// Writes everything, or fails. A command that has ended makes the write
// fail with EPIPE; the SIGPIPE it raises is blocked and taken back, so a
// gone printer command never ends the program.
bool write_all(int fd, std::string_view bytes) {
  sigset_t pipe_signal, previous, pending_before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  sigpending(&pending_before);
  bool ok = true;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  sigset_t pending_after;
  sigpending(&pending_after);
  // A SIGPIPE that was already pending before the write is not ours and stays pending.
  if (sigismember(&pending_after, SIGPIPE) && !sigismember(&pending_before, SIGPIPE)) {
    timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

}  // namespace

bool Printer::start() {
  if (!is_command()) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    return fd_ >= 0;
  }
  int pipe_fds[2];
  // Close-on-exec keeps the write end out of the command; a copy left there would hide the end of
  // input from it. The duplicate made on descriptor 0 does not inherit the flag.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  // The command's own output would write over the screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string command = target_.substr(1);
  char shell[] = "/bin/sh";
  char dash_c[] = "-c";
  char* argv[] = {shell, dash_c, command.data(), nullptr};
  pid_t pid = -1;
  int error = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[0]);
  if (error != 0) {
    ::close(pipe_fds[1]);
    return false;
  }
  fd_ = pipe_fds[1];
  child_ = pid;
  return true;
}

bool Printer::write(std::string_view bytes) {
  if (!configured()) return false;
  if (fd_ < 0 && !start()) return false;
  return write_all(fd_, bytes);
}

bool Printer::end_job() {
  bool ok = true;
  if (fd_ >= 0) {
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
  }
  // The descriptor must be closed by now: a command that reads to the end of its input would
  // otherwise not exit, and this wait would hang.
  if (child_ > 0) {
    int status = 0;
    pid_t done;
    do {
      done = waitpid(child_, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done != child_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    child_ = -1;
  }
  return ok;
}

}  // namespace dos
