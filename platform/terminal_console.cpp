#include "platform/terminal_console.h"

#include <poll.h>
#include <termios.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/machine.h"
#include "platform/picture_renderer.h"
#include "platform/screen_image.h"

namespace pc {

namespace {

// xterm mouse reporting: button presses and releases (1000), motion while
// a button is held (1002), in the SGR form that has no coordinate limit
// (1006).
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// At most one bell in this time: the two tones of the error beep ring once.
constexpr auto kBellInterval = std::chrono::milliseconds(200);
// A program that polls the keyboard or the clock without ever waiting for
// a key still gets its screen shown this often.
constexpr auto kPollPresentInterval = std::chrono::milliseconds(10);

// How often the wait for a larger terminal looks at its size, and how long
// an Esc waits for the rest of a key's sequence.
constexpr int kSizePollMs = 250;
constexpr int kLoneEscapeMs = 50;

bool fits(const TerminalSize& size, const Machine& m) { return size.columns >= m.columns() && size.rows >= m.rows(); }

bool switched_off(const char* value) {
  if (value == nullptr) return false;
  std::string_view v(value);
  return v == "off" || v == "OFF" || v == "0" || v == "no" || v == "none";
}

}  // namespace

TerminalSettings TerminalSettings::from_environment() {
  TerminalSettings s;
  s.mouse = !switched_off(std::getenv("KV_MOUSE"));
  s.bell = !switched_off(std::getenv("KV_SPEAKER"));
  return s;
}

TerminalConsole::TerminalConsole(int in_fd, int out_fd, TerminalCaps caps,
                                 TerminalSettings settings)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      caps_(std::move(caps)),
      settings_(settings),
      sink_(out_fd),
      source_(in_fd),
      renderer_(caps_, sink_),
      // The terminal's own table is built once it is attached.
      feed_(KeyDecoder(KeyTable{})),
      raw_(in_fd, out_fd) {}

TerminalConsole::~TerminalConsole() {
  if (attached_ && !suspended_) release_tty();
}

std::string terminal_reset_bytes(const TerminalCaps& caps, bool mouse) {
  std::string bytes = caps.sgr0 + caps.cnorm;  // attributes off, cursor normal
  if (caps.cursor_style) bytes += caps.se;     // default cursor style
  if (mouse && caps.mouse_reporting) bytes += kMouseOff;
  return bytes;
}

std::string TerminalConsole::emergency_reset() const { return terminal_reset_bytes(caps_, settings_.mouse); }

void TerminalConsole::set_mouse_reporting(bool on) {
  if (on == mouse_reporting_) return;
  sink_.write(on ? kMouseOn : kMouseOff);
  mouse_reporting_ = on;
}

bool TerminalConsole::take_tty(std::string& error) {
  if (!raw_.enter(emergency_reset(), error)) return false;
  if (settings_.mouse && caps_.mouse_reporting) set_mouse_reporting(true);
  return true;
}

void TerminalConsole::release_tty() {
  renderer_.release();
  // A picture left the pen in its colours and the cursor hidden.
  if (picture_drawn_) sink_.write(caps_.sgr0 + caps_.cnorm);  // attributes off, cursor normal
  set_mouse_reporting(false);
  raw_.leave();
}

bool TerminalConsole::more_bytes_follow() {
  auto deadline = Clock::now() + std::chrono::milliseconds(kLoneEscapeMs);
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    std::string more;
    switch (source_.read(more, static_cast<int>(left))) {
      case ByteSource::Result::Data: return true;
      case ByteSource::Result::Interrupted: continue;  // a resize meanwhile
      default: return false;
    }
  }
}

bool TerminalConsole::wait_until_large_enough(const Machine& m) {
  // Ending here instead would let the batch loop read on in a MAIN.BAT that
  // still holds the last application, and run it again.
  std::string shown;
  while (true) {
    take_resize_notice();
    TerminalSize size = query_terminal_size(out_fd_);
    if (fits(size, m)) {
      sink_.write(caps_.clear);  // clear screen
      return true;
    }
    std::string text = ScreenRenderer::too_small_message(size.columns, size.rows, m.columns(), m.rows()) +
                       " Make it larger, or press Esc to leave.";
    if (text != shown) {
      sink_.write(caps_.sgr0 + ScreenRenderer::message_screen(caps_, text, size.columns, size.rows));
      shown = text;
    }
    std::string bytes;
    // A resize wakes the wait; the time limit covers a resize whose signal
    // went elsewhere.
    switch (source_.read(bytes, kSizePollMs)) {
      case ByteSource::Result::Closed: return false;
      case ByteSource::Result::Data:
        if (bytes == "\x1b" && !more_bytes_follow()) return false;  // Esc alone, not a key's sequence
        break;
      default: break;
    }
  }
}

std::string TerminalConsole::attach(Machine& m) {
  if (attached_) return {};
  std::string problem = attach_when_used(m);
  if (!problem.empty() || !deferred_) return problem;
  return take();
}

std::string TerminalConsole::attach_when_used(Machine& m) {
  if (attached_ || deferred_) return {};
  left_ = false;
  if (caps_.cup.empty()) {
    return "The terminal type \"" + caps_.name +
           "\" cannot place the cursor; set TERM to the terminal's type (for example "
           "xterm-256color).";
  }
  termios now{};
  if (tcgetattr(in_fd_, &now) != 0) return std::string("The terminal's settings cannot be read: ") + std::strerror(errno);
  // The program finds the mouse driver from its start, before the
  // terminal is taken.
  if (settings_.mouse && caps_.mouse_reporting) m.set_mouse_present(true);
  // A terminal too small is waited on at once: a program that ended here
  // instead would let the batch loop read on in a MAIN.BAT that still
  // holds the last application.
  if (!fits(query_terminal_size(out_fd_), m)) return wait_then_take(m);
  // What the terminal shows now (the screen a program before this one
  // left): the renderer's starting belief, whenever it starts.
  shown_at_start_ = capture_screen(m);
  generation_at_start_ = m.display_generation();
  deferred_ = true;
  return {};
}

std::string TerminalConsole::wait_then_take(Machine& m) {
  std::string error;
  // Raw mode for the wait: Esc is read as it is typed.
  if (!raw_.enter(emergency_reset(), error)) return error;
  if (!wait_until_large_enough(m)) {
    sink_.write(caps_.sgr0 + caps_.clear);  // attributes off, clear screen
    raw_.leave();
    left_ = true;
    return {};
  }
  shown_at_start_ = capture_screen(m);
  std::string problem = take();
  // After the wait the terminal shows nothing of the screen: the first
  // present draws it whole.
  if (problem.empty()) {
    TerminalSize size = query_terminal_size(out_fd_);
    renderer_.repaint_over(size.columns, size.rows);
  }
  return problem;
}

std::string TerminalConsole::take() {
  deferred_ = false;
  std::string error;
  if (!take_tty(error)) return error;
  TerminalSize size = query_terminal_size(out_fd_);
  feed_ = KeyboardFeed(KeyDecoder(KeyTable::for_terminal(caps_, raw_.erase_character())));
  renderer_.attach(shown_at_start_, size.columns, size.rows);
  attached_ = true;
  suspended_ = false;
  shown_known_ = false;
  last_present_ = Clock::now();
  return {};
}

bool TerminalConsole::taken_for_use() {
  if (attached_) return true;
  return deferred_ && take().empty();
}

void TerminalConsole::handle_notices(Machine& m) {
  bool continued = take_continue_notice();
  bool resized = take_resize_notice();
  if (!continued && !resized) return;
  if (continued && mouse_reporting_) {
    // The shell may have reset the terminal while we were stopped.
    sink_.write(kMouseOn);
  }
  TerminalSize size = query_terminal_size(out_fd_);
  renderer_.invalidate(size.columns, size.rows);
  picture_drawn_ = false;
  show_now(m);
}

void TerminalConsole::show_now(Machine& m) {
  show(capture_screen(m));
  shown_generation_ = m.display_generation();
  shown_known_ = true;
  last_present_ = Clock::now();
  showed_ = true;
}

void TerminalConsole::show(const ScreenImage& image) {
  if (image.text) {
    if (picture_drawn_) {
      // The picture covered the text screen: the renderer's belief is gone.
      renderer_.repaint_over(renderer_.terminal_columns(), renderer_.terminal_rows());
      picture_drawn_ = false;
    }
    renderer_.present(image);
    return;
  }
  // A graphics screen: the kit's picture, or black while there is none or
  // the video signal is off.
  const RgbPicture* picture = image.display_on ? image.picture.get() : nullptr;
  if (picture_drawn_ && picture == drawn_picture_ && image.picture_generation == drawn_generation_)
    return;
  sink_.write(render_picture(picture, image.pixel_aspect, caps_, image.columns, image.rows));
  picture_drawn_ = true;
  drawn_picture_ = picture;
  drawn_generation_ = image.picture_generation;
}

void TerminalConsole::present(Machine& m) {
  // A program that has drawn nothing leaves the terminal as it was.
  if (deferred_ && m.display_generation() == generation_at_start_) return;
  if (!taken_for_use() || suspended_) return;
  handle_notices(m);
  // Nothing drawn since the terminal was last brought up to date: nothing
  // to compare.
  if (shown_known_ && m.display_generation() == shown_generation_) {
    last_present_ = Clock::now();
    return;
  }
  show_now(m);
}

bool TerminalConsole::pump(Machine& m, int timeout_ms) {
  if (deferred_ && timeout_ms <= 0) {
    // A key check before the terminal is taken: nothing typed can be read
    // before it is (the line discipline holds it), unless it has ended.
    pollfd p{in_fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return true;
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (p.revents & POLLIN) == 0) return false;
  }
  if (!taken_for_use()) return false;
  if (suspended_) return true;
  if (Clock::now() - last_present_ >= kPollPresentInterval) present(m);
  bool alive = feed_.pump(m, source_, timeout_ms);
  handle_notices(m);
  return alive;
}

void TerminalConsole::clock_read(Machine& m) {
  // A program sleeps by watching the clock: show what it drew first.
  if ((attached_ || deferred_) && !suspended_ && Clock::now() - last_present_ >= kPollPresentInterval) present(m);
}

void TerminalConsole::speaker(Machine&, bool on, uint32_t) {
  if (!on || !settings_.bell || (!attached_ && !deferred_) || suspended_) return;
  Clock::time_point now = Clock::now();
  if (last_bell_ != Clock::time_point{} && now - last_bell_ < kBellInterval) return;
  last_bell_ = now;
  sink_.write(caps_.bel);  // bell
}

void TerminalConsole::suspend(Machine& m) {
  // What was drawn is shown before a host program gets the terminal.
  if (deferred_) present(m);
  if (!attached_ || suspended_) return;
  renderer_.present(capture_screen(m));
  release_tty();
  suspended_ = true;
}

void TerminalConsole::resume(Machine& m) {
  if (!attached_ || !suspended_) return;
  showed_ = false;  // a host program has written to the terminal meanwhile
  std::string error;
  if (!take_tty(error)) return;
  // A host program has written to the terminal: what it shows is not
  // known, and the first change repaints it all.
  TerminalSize size = query_terminal_size(out_fd_);
  renderer_.attach(capture_screen(m), size.columns, size.rows, false);
  suspended_ = false;
  shown_known_ = false;
  last_present_ = Clock::now();
}

void TerminalConsole::shutdown(Machine& m) {
  deferred_ = false;
  if (!attached_) return;
  if (!suspended_) {
    renderer_.present(capture_screen(m));
    release_tty();
  }
  attached_ = false;
  suspended_ = false;
}

}  // namespace pc
