/*
 * Ends the interpreter by SIGTERM or SIGHUP only after passing the signal to its recorded programs
 * and cleaning up. One static EndState feeds the handler: the install function fills in the
 * session and terminal before registering it, and the two note functions keep the process ids
 * current.
 */
#include "platform/interpreter_signals.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace pc {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP};

// What the handler needs, kept where it reaches it without locks or
// allocation.
struct EndState {
  std::array<char, PATH_MAX> session{};
  bool has_session = false;
  int tty_fd = -1;
  termios normal{};
  bool has_terminal = false;
  // The running programs; 0 marks a free place.
  std::array<volatile sig_atomic_t, 16> children{};
};

// The install function calls this before any handler is registered, so the first-use construction
// doesn't happen inside a signal handler.
EndState& state() {
  static EndState s;
  return s;
}

// Async-signal-safe: kill, tcsetattr, unlink, sigaction and raise only.
void on_end_signal(int sig) {
  EndState& s = state();
  for (volatile sig_atomic_t& pid : s.children) {
    // The test skips free places; kill with pid 0 would signal the whole process group.
    if (pid > 0) kill(static_cast<pid_t>(pid), sig);
  }
  if (s.has_terminal) tcsetattr(s.tty_fd, TCSANOW, &s.normal);
  if (s.has_session) unlink(s.session.data());
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // The signal is blocked while its handler runs, so it stays pending and ends the process by the
  // default action on return.
  raise(sig);
}

}  // namespace

void install_interpreter_end_signals(const std::string& session_to_remove, int tty_fd, const termios* normal) {
  EndState& s = state();
  // A path that doesn't fit with its terminating zero counts as none, so a cut-off name is never
  // unlinked.
  s.has_session = !session_to_remove.empty() && session_to_remove.size() < s.session.size();
  if (s.has_session) std::memcpy(s.session.data(), session_to_remove.c_str(), session_to_remove.size() + 1);
  s.has_terminal = normal != nullptr;
  if (normal != nullptr) {
    s.tty_fd = tty_fd;
    s.normal = *normal;
  }
  struct sigaction action{};
  action.sa_handler = on_end_signal;
  sigemptyset(&action.sa_mask);
  // Each signal blocks the other, so the cleanup isn't entered twice at once.
  for (int sig : kEndSignals) sigaddset(&action.sa_mask, sig);
  for (int sig : kEndSignals) sigaction(sig, &action, nullptr);
}

void note_child_started(int pid) {
  for (volatile sig_atomic_t& place : state().children) {
    if (place == 0) {
      place = pid;
      return;
    }
  }
}

void note_child_ended(int pid) {
  for (volatile sig_atomic_t& place : state().children) {
    if (place == pid) place = 0;
  }
}

}  // namespace pc
