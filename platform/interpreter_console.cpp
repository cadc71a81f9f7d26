/*
 * Carries lines of text between the command interpreter and two file descriptors, as code page 437
 * inside and UTF-8 outside. The constructor records the terminal's settings once; reading a line,
 * waiting for a key and preparing for a program each put them back. When the input is no terminal,
 * the mode changes are skipped and plain reads and writes remain. prepare_for_program has to run
 * before program_ended, which restores the settings saved there.
 */
#include "platform/interpreter_console.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/host_console.h"
#include "platform/terminal_console.h"

namespace pc {

namespace {

// A short write drops the bytes already taken and tries the rest. An interrupted write is
// repeated; another error abandons what is left without a report.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Does nothing, but being installed makes a blocked read fail with EINTR, which read_line takes as
// a cancelled line.
void on_interrupt(int) {}

}  // namespace

std::string host_text(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) {
    // Without the cast a byte from 0x80 up could be negative and pass for a control byte. 0x82 (é)
    // goes out as the two bytes C3 A9.
    auto byte = static_cast<uint8_t>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      out += ch;
    } else {
      append_utf8(out, cp437_to_unicode(byte));
    }
  }
  return out;
}

void install_interpreter_interrupt() {
  struct sigaction action{};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a read in progress returns
  sigaction(SIGINT, &action, nullptr);
}

TerminalLineConsole::TerminalLineConsole(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  // If the settings can't be read, the input counts as no terminal, so normal_ is never applied
  // unfilled.
  terminal_ = isatty(in_fd_) == 1 && tcgetattr(in_fd_, &normal_) == 0;
  if (terminal_ && (normal_.c_lflag & ICANON) == 0) {
    // Started on a terminal left raw: take the usual line mode.
    normal_.c_iflag |= ICRNL;
    normal_.c_oflag |= OPOST | ONLCR;
    normal_.c_lflag |= ICANON | ECHO | ECHOE | ISIG;
  }
}

void TerminalLineConsole::write(std::string_view text) { write_all(out_fd_, host_text(text)); }

std::optional<std::string> TerminalLineConsole::read_line() {
  prepare_for_program();
  std::string line;
  while (true) {
    char c = 0;
    ssize_t n = ::read(in_fd_, &c, 1);
    if (n < 0) {
      if (errno != EINTR) return std::nullopt;
      // The bytes read so far are dropped. The empty string tells the caller "cancelled", while
      // nullopt means the end of input.
      write("\n");
      return std::string();
    }
    if (n == 0) {
      // A last line without a line end is still delivered; the next call then reports the end.
      if (line.empty()) return std::nullopt;
      break;
    }
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return utf8_to_cp437(line);
}

// Unlike read_line, an interrupt doesn't end the wait: both paths read again after EINTR.
bool TerminalLineConsole::wait_key() {
  if (!terminal_) {
    char c = 0;
    while (true) {
      ssize_t n = ::read(in_fd_, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      return n == 1;
    }
  }
  struct termios single = normal_;
  single.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  single.c_cc[VMIN] = 1;
  single.c_cc[VTIME] = 0;
  // TCSAFLUSH discards what was typed earlier, so only a new key press counts.
  tcsetattr(in_fd_, TCSAFLUSH, &single);
  char c = 0;
  ssize_t n;
  do {
    n = ::read(in_fd_, &c, 1);
  } while (n < 0 && errno == EINTR);
  // The rest of a key that sends several bytes (an arrow, a function key).
  single.c_cc[VMIN] = 0;
  // A read now gives up after a tenth of a second. An arrow sending ESC [ A has its last two bytes
  // swallowed here; a lone ESC just times out.
  single.c_cc[VTIME] = 1;
  tcsetattr(in_fd_, TCSANOW, &single);
  char rest[32];
  while (n == 1 && c == 0x1B && ::read(in_fd_, rest, sizeof rest) > 0) {
  }
  tcsetattr(in_fd_, TCSANOW, &normal_);
  return n == 1;
}

void TerminalLineConsole::clear_screen() {
  if (terminal_) write_all(out_fd_, "\x1b[H\x1b[2J");  // cursor home, erase the screen
}

void TerminalLineConsole::prepare_for_program() {
  if (!terminal_) return;
  tcsetattr(in_fd_, TCSANOW, &normal_);
  // Reads back what the terminal really took, since tcsetattr reports success even when only part
  // of the change was made.
  if (tcgetattr(in_fd_, &before_program_) != 0) before_program_ = normal_;
}

void TerminalLineConsole::program_ended(bool by_signal) {
  if (!terminal_ || !by_signal) return;
  std::string problem;
  if (std::optional<TerminalCaps> caps = host_terminal_caps(out_fd_, problem))
    write_all(out_fd_, terminal_reset_bytes(*caps, true));
  tcsetattr(in_fd_, TCSANOW, &before_program_);
}

}  // namespace pc
