#pragma once
// The host console on a real terminal: shows the PC's text screen through
// the renderer, turns the terminal's keys and mouse reports into BIOS key
// words and mouse-driver state, rings the bell for the speaker, and keeps
// the tty in raw mode while a program of the system runs.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/keyboard_feed.h"
#include "platform/screen_image.h"
#include "platform/screen_renderer.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_io.h"

namespace pc {

// The console's settings from the environment (see README):
// KV_MOUSE=off turns the mouse off, KV_SPEAKER=off silences the speaker
// (the default, bell, rings the terminal bell when a tone starts).
struct TerminalSettings {
  bool mouse = true;
  bool bell = true;
  static TerminalSettings from_environment();
};

// What puts back the terminal's pen, cursor and mouse reporting as a
// program of the system may have left them.
std::string terminal_reset_bytes(const TerminalCaps& caps, bool mouse);

class TerminalConsole : public HostConsole {
 public:
  TerminalConsole(int in_fd, int out_fd, TerminalCaps caps, TerminalSettings settings = {});
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Takes the terminal for `m`: raw mode, mouse reporting, and the
  // renderer's starting belief (the machine's video memory now). Returns an
  // error text, and changes nothing, when the terminal cannot show the
  // screen (unable to place the cursor, its settings unreadable).
  //
  // A terminal smaller than the screen gets a message and is waited on: as
  // soon as it is large enough the program goes on and draws; Esc, or the
  // end of the terminal's input, gives up: `left()` is then true, nothing
  // is attached and the terminal is as it was.
  std::string attach(Machine& m);
  // The same checks, but the terminal is taken (raw mode, mouse reporting,
  // the key table) only when the program first draws something or waits
  // for input: a program that does neither, as the first start that hands
  // over to the interpreter, leaves the terminal untouched.
  std::string attach_when_used(Machine& m);
  bool attached() const { return attached_; }
  bool left() const { return left_; }

  void present(Machine& m) override;
  bool pump(Machine& m, int timeout_ms) override;
  void clock_read(Machine& m) override;
  void speaker(Machine& m, bool on, uint32_t frequency_hz) override;
  void suspend(Machine& m) override;
  void resume(Machine& m) override;
  void shutdown(Machine& m) override;
  bool shows_screen() const override { return showed_; }

 private:
  using Clock = std::chrono::steady_clock;
  std::string emergency_reset() const;
  bool take_tty(std::string& error);
  void release_tty();
  void set_mouse_reporting(bool on);
  void handle_notices(Machine& m);
  bool wait_until_large_enough(const Machine& m);
  bool more_bytes_follow();
  // Waits for a terminal too small to grow (or for Esc: `left_`), then
  // takes it.
  std::string wait_then_take(Machine& m);
  // Takes the terminal checked by attach_when_used; an error text when the
  // tty cannot be taken.
  std::string take();
  // The terminal is ours to use now (taken on the spot when deferred).
  bool taken_for_use();
  void show(const ScreenImage& image);
  // Shows what the machine's screen holds now and notes it as shown.
  void show_now(Machine& m);

  int in_fd_, out_fd_;
  TerminalCaps caps_;
  TerminalSettings settings_;
  FdByteSink sink_;
  TtyByteSource source_;
  ScreenRenderer renderer_;
  KeyboardFeed feed_;
  RawMode raw_;
  bool attached_ = false;
  bool left_ = false;
  // Checked but not yet taken (attach_when_used), with what the terminal
  // showed then.
  bool deferred_ = false;
  ScreenImage shown_at_start_;
  uint64_t generation_at_start_ = 0;
  // The terminal holds what the last present drew (until a host program
  // writes to it while suspended).
  bool showed_ = false;
  bool suspended_ = false;
  bool mouse_reporting_ = false;
  // The graphics picture the terminal shows (drawn over the text screen).
  bool picture_drawn_ = false;
  const RgbPicture* drawn_picture_ = nullptr;
  uint64_t drawn_generation_ = 0;
  // The machine's display generation the terminal shows.
  bool shown_known_ = false;
  uint64_t shown_generation_ = 0;
  Clock::time_point last_bell_{};
  Clock::time_point last_present_{};
};

}  // namespace pc
