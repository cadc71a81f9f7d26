/*
 * Switches a terminal in and out of raw mode, reads and writes its bytes, and puts it back when
 * the program is stopped, killed or exits. RawMode::enter fills one process-wide state with the
 * old settings, the raw ones and the restoring bytes, then marks it active; the signal and exit
 * handlers act on the terminal only while that mark is set. Resizes and continues travel the other
 * way: a handler sets a flag and writes to a pipe that the read also polls, and the caller then
 * collects the flag through the take functions.
 */
#include "platform/terminal_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS};

// What the signal handlers need, kept where they can reach it without
// locks or allocation. Written only while the handlers cannot see a
// half-done change (active is set last and cleared first).
struct EmergencyState {
  volatile sig_atomic_t active = 0;
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  // Kept so that the stop handler can return to raw mode after a continue.
  termios raw{};
  std::array<char, 512> restore{};
  size_t restore_length = 0;
  // Read end and write end of the pipe that ends a poll from inside a handler; -1 when there is
  // none.
  int wake[2] = {-1, -1};
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  bool handlers_installed = false;
  std::array<struct sigaction, 32> previous{};  // by signal number
};

// RawMode::enter calls this before it installs the handlers, so no handler is the first to
// construct the object.
EmergencyState& state() {
  static EmergencyState s;
  return s;
}

void write_all_raw(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    // Gives up on any other error, a full non-blocking descriptor included, because a signal
    // handler must not spin here.
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// Async-signal-safe: write and tcsetattr only.
void emergency_restore() {
  EmergencyState& s = state();
  if (!s.active) return;
  // Cleared before the work, so a further signal or the exit handler does not restore a second
  // time.
  s.active = 0;
  write_all_raw(s.out_fd, s.restore.data(), s.restore_length);
  tcsetattr(s.in_fd, TCSANOW, &s.saved);
}

// The write end does not block. If the pipe is full the byte is lost, which does no harm: those
// already in it wake the reader.
void wake_waiter() {
  EmergencyState& s = state();
  if (s.wake[1] >= 0) {
    char byte = 'w';
    ssize_t ignored = ::write(s.wake[1], &byte, 1);
    (void)ignored;
  }
}

void on_fatal_signal(int sig) {
  int saved_errno = errno;
  emergency_restore();
  // Hand the signal to whoever had it before (the default ends the
  // program, a sanitizer reports first).
  sigaction(sig, &state().previous[static_cast<size_t>(sig)], nullptr);
  errno = saved_errno;
  // The signal is blocked while its own handler runs, so this one stays pending and reaches the
  // earlier disposition on return.
  raise(sig);
}

void on_resize(int) {
  // A handler can run between a failed call and the check of its errno, so the value is put back
  // on the way out.
  int saved_errno = errno;
  state().resized = 1;
  wake_waiter();
  errno = saved_errno;
}

void on_stop(int) {
  int saved_errno = errno;
  EmergencyState& s = state();
  // Read before the restore clears it. A stop outside raw mode must not switch the terminal to raw
  // afterwards.
  bool was_active = s.active != 0;
  emergency_restore();
  // Stop for real, with the terminal as the shell wants it.
  struct sigaction ours{}, dfl{};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  // SIGTSTP is blocked inside its own handler; without this the raise would take effect only after
  // the return, when the terminal is raw again.
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(SIGTSTP);
  // Continued: raw mode again, and the screen is repainted.
  sigaction(SIGTSTP, &ours, nullptr);
  if (was_active) {
    tcsetattr(s.in_fd, TCSANOW, &s.raw);
    s.active = 1;
    s.continued = 1;
    wake_waiter();
  }
  errno = saved_errno;
}

void at_exit_restore() { emergency_restore(); }

void install_handlers() {
  EmergencyState& s = state();
  // Installed once for the life of the process. Leaving raw mode keeps the handlers in place and
  // only clears the active mark.
  if (s.handlers_installed) return;
  s.handlers_installed = true;
  if (pipe(s.wake) == 0) {
    for (int fd : s.wake) {
      // Non-blocking at both ends: the handler's write cannot hang, and the reader can drain until
      // nothing is left. Close-on-exec keeps the pipe out of programs started from here.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  } else {
    s.wake[0] = s.wake[1] = -1;
  }
  struct sigaction action{};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_fatal_signal;
  // Notes the earlier action in the same call, for the fatal handler to hand the signal back to.
  for (int sig : kFatalSignals) sigaction(sig, &action, &s.previous[static_cast<size_t>(sig)]);
  action.sa_handler = on_resize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = on_stop;
  sigaction(SIGTSTP, &action, nullptr);
  std::atexit(at_exit_restore);
}

}  // namespace

bool is_terminal(int fd) { return isatty(fd) == 1; }

TerminalSize query_terminal_size(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row};
  auto from_env = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
  };
  TerminalSize size{from_env("COLUMNS"), from_env("LINES")};
  // One bad value replaces both: COLUMNS=120 with LINES unset gives 80 by 25, not 120 by 25.
  if (size.columns <= 0 || size.rows <= 0) size = {80, 25};
  return size;
}

void FdByteSink::write(std::string_view bytes) {
  const char* data = bytes.data();
  size_t length = bytes.size();
  while (length > 0) {
    ssize_t n = ::write(fd_, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd p{fd_, POLLOUT, 0};
        // A full non-blocking descriptor gets up to a second to make room, counted anew at each
        // stall. After that the rest of the bytes is dropped and the caller is not told.
        if (poll(&p, 1, 1000) > 0) continue;
      }
      return;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

ByteSource::Result TtyByteSource::read(std::string& out, int timeout_ms) {
  EmergencyState& s = state();
  pollfd fds[2] = {{fd_, POLLIN, 0}, {s.wake[0], POLLIN, 0}};
  int count = s.wake[0] >= 0 ? 2 : 1;
  int n = poll(fds, static_cast<nfds_t>(count), timeout_ms < 0 ? -1 : timeout_ms);
  if (n < 0) return errno == EINTR ? Result::Interrupted : Result::Closed;
  if (n == 0) return Result::Timeout;
  bool woken = false;
  if (count == 2 && (fds[1].revents & POLLIN) != 0) {
    std::array<char, 64> drain;
    // Emptied completely, so many resizes cause one wakeup and the next poll does not return for
    // old bytes.
    while (::read(s.wake[0], drain.data(), drain.size()) > 0) {
    }
    woken = true;
  }
  // Input goes before both the wakeup and a hangup: the last bytes typed are still delivered, and
  // a notice is not lost because its flag stays set until taken.
  if ((fds[0].revents & POLLIN) != 0) {
    std::array<char, 4096> buffer;
    ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got > 0) {
      out.append(buffer.data(), static_cast<size_t>(got));
      return Result::Data;
    }
    if (got == 0) return Result::Closed;
    if (errno == EINTR || errno == EAGAIN) return Result::Interrupted;
    return Result::Closed;  // EIO: the terminal hung up
  }
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Result::Closed;
  return woken ? Result::Interrupted : Result::Timeout;
}

bool RawMode::enter(std::string_view restore_bytes, std::string& error) {
  // A second call keeps the settings saved by the first; saving again would record raw mode as the
  // state to go back to.
  if (active_) return true;
  EmergencyState& s = state();
  termios saved{};
  if (tcgetattr(in_fd_, &saved) != 0) {
    error = std::string("The terminal's settings cannot be read: ") + std::strerror(errno);
    return false;
  }
  // 0 means that the terminal has no erase character set.
  erase_ = saved.c_cc[VERASE] != _POSIX_VDISABLE ? static_cast<uint8_t>(saved.c_cc[VERASE]) : 0;
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  // Without ISIG, Ctrl-C and Ctrl-Z arrive as bytes instead of raising signals. Output flags are
  // left as they were.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // A read returns as soon as one byte is there, with no timer of its own; time limits come from
  // poll.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  // Hides the state from the handlers while its fields change. If the switch to raw mode fails
  // below, it stays hidden.
  s.active = 0;
  s.in_fd = in_fd_;
  s.out_fd = out_fd_;
  s.saved = saved;
  s.raw = raw;
  // Restoring bytes beyond the 512 of the buffer are cut off, as the handlers cannot allocate room
  // for more.
  s.restore_length = std::min(restore_bytes.size(), s.restore.size());
  std::memcpy(s.restore.data(), restore_bytes.data(), s.restore_length);
  install_handlers();
  if (tcsetattr(in_fd_, TCSADRAIN, &raw) != 0) {
    error = std::string("The terminal cannot be switched to raw mode: ") + std::strerror(errno);
    return false;
  }
  s.active = 1;
  active_ = true;
  return true;
}

void RawMode::leave() {
  if (!active_) return;
  EmergencyState& s = state();
  s.active = 0;
  // Only the line settings go back here, once pending output has been sent. The restoring bytes
  // are not written, so pen, cursor and mouse are the caller's to reset first.
  tcsetattr(in_fd_, TCSADRAIN, &s.saved);
  active_ = false;
}

bool take_resize_notice() {
  EmergencyState& s = state();
  if (!s.resized) return false;
  // Taking the notice uses it up: several resizes before this call count as one, and the next
  // caller sees none.
  s.resized = 0;
  return true;
}

bool take_continue_notice() {
  EmergencyState& s = state();
  // Set by the stop handler only when raw mode was active at the stop.
  if (!s.continued) return false;
  s.continued = 0;
  return true;
}

}  // namespace pc
