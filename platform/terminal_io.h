#pragma once
// The tty itself: raw mode with its restore on every way out (normal end,
// exception, exit(), fatal signals), the terminal's size and resize
// notices, and byte sink and source over the file descriptors.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard_feed.h"
#include "platform/screen_renderer.h"

namespace pc {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

bool is_terminal(int fd);
// The size the tty reports; COLUMNS and LINES when it reports none; 80 x 25
// when nothing says.
TerminalSize query_terminal_size(int fd);

// Writes everything, waiting while the terminal is slow; gives up silently
// once the terminal is gone (a hang-up leaves nobody to show it to).
class FdByteSink : public ByteSink {
 public:
  explicit FdByteSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
};

// Reads the tty; a resize or a continue after a stop interrupts a wait.
class TtyByteSource : public ByteSource {
 public:
  explicit TtyByteSource(int fd) : fd_(fd) {}
  Result read(std::string& out, int timeout_ms) override;

 private:
  int fd_;
};

// The tty in raw mode while a program of the system runs: no echo, no
// line editing, no signals from Ctrl-C, Ctrl-Z or Ctrl-\ (they are keys),
// no flow control. One per process.
class RawMode {
 public:
  RawMode(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}
  ~RawMode() { leave(); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  // Saves the tty's settings and switches to raw mode. `restore_bytes` go
  // to the terminal when the settings are put back on an emergency path
  // (a fatal signal, exit() without shutdown, a stop by SIGTSTP): they
  // reset what the program changed (attributes, cursor, mouse reporting).
  bool enter(std::string_view restore_bytes, std::string& error);
  // Puts the saved settings back. The caller has sent its own reset.
  void leave();
  bool active() const { return active_; }
  // The tty's erase character in the saved settings (0 when unknown).
  uint8_t erase_character() const { return erase_; }

 private:
  int in_fd_, out_fd_;
  bool active_ = false;
  uint8_t erase_ = 0;
};

// Resize (SIGWINCH) and continue (SIGCONT after a stop) notices since the
// last call; each is taken once.
bool take_resize_notice();
bool take_continue_notice();

}  // namespace pc
