/*
 * Forks a child and links it to the test by two pipes. One byte up, 'y' or 'n', reports the first
 * part; one byte down starts the rest. ready() takes the report out of its pipe, and finish() or
 * kill_it() reaps the child.
 */
#include "support/other_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvtest {

OtherProgram::OtherProgram(const std::function<bool()>& first, const std::function<int()>& rest) {
  if (pipe(to_child_) != 0 || pipe(from_child_) != 0) return;
  pid_ = fork();
  if (pid_ != 0) {
    close(to_child_[0]);
    close(from_child_[1]);
    return;
  }
  // Otherwise the child would hold a writer of its own input and never see end of file when the
  // test closes its end.
  close(to_child_[1]);
  close(from_child_[0]);
  char c = first() ? 'y' : 'n';
  if (write(from_child_[1], &c, 1) != 1 || c != 'y' || read(to_child_[0], &c, 1) != 1) _exit(100);
  _exit(rest());
}

OtherProgram::~OtherProgram() {
  if (pid_ > 0 && !ended_) kill_it();
  for (int fd : {to_child_[1], from_child_[0]}) {
    if (fd >= 0) close(fd);
  }
}

bool OtherProgram::ready() {
  char c = 0;
  return pid_ > 0 && read(from_child_[0], &c, 1) == 1 && c == 'y';
}

int OtherProgram::finish() {
  const char c = 'g';
  if (pid_ <= 0 || write(to_child_[1], &c, 1) != 1) return -1;
  return wait_end();
}

void OtherProgram::kill_it() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  wait_end();
}

int OtherProgram::wait_end() {
  int status = 0;
  waitpid(pid_, &status, 0);
  ended_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kvtest
