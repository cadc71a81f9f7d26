#pragma once
// Moves what the terminal sends into the emulated PC: keys into the BIOS
// keyboard ring (through the same buffer int 16h reads and a program may
// stuff or flush), mouse reports straight into the mouse driver.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"

namespace pc {

class Machine;

// Where terminal input comes from: the tty, or a script in tests.
class ByteSource {
 public:
  enum class Result : uint8_t { Data, Timeout, Closed, Interrupted };
  virtual ~ByteSource() = default;
  // Appends what arrives within `timeout_ms` (waiting only for the first
  // bytes; 0 = do not wait). Interrupted: a signal (a resize) came first.
  virtual Result read(std::string& out, int timeout_ms) = 0;
};

// Puts a key word into the BIOS keyboard ring as the keyboard interrupt
// does: Ins first toggles the Insert bit (80h) of the shift flags at
// 0040:0017. False when the ring is full (nothing changes then).
bool deliver_key(Machine& m, uint16_t key_word);

// Applies a mouse report to the machine's mouse driver (when loaded).
void apply_mouse_report(Machine& m, const MouseReport& report);

class KeyboardFeed {
 public:
  explicit KeyboardFeed(KeyDecoder decoder = KeyDecoder(), int escape_timeout_ms = 30);

  // Reads what the source has, waiting at most `timeout_ms` for the first
  // bytes, and delivers it. A sequence that has only begun waits the Esc
  // timeout for the rest; then it counts as what has come (a lone Esc).
  // Returns false once input has ended for good.
  bool pump(Machine& m, ByteSource& source, int timeout_ms);

  // Decodes `bytes` (added to anything pending) and delivers what is
  // complete; with `final` a beginning sequence is taken as it stands.
  void feed(Machine& m, std::string_view bytes, bool final);

  // Keys decoded while the BIOS ring was full wait here, in order, and go
  // into the ring as it empties. Mouse reports never wait.
  size_t held_keys() const { return held_.size(); }
  bool pending_bytes() const { return !pending_.empty(); }
  const KeyDecoder& decoder() const { return decoder_; }

 private:
  void deliver_held(Machine& m);
  void queue_key(Machine& m, uint16_t key_word);

  KeyDecoder decoder_;
  int escape_timeout_ms_;
  std::string pending_;
  std::deque<uint16_t> held_;
};

}  // namespace pc
