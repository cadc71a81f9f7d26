#pragma once
// A console without a terminal, for tests and for runs with no tty: a
// script of timed key and mouse events goes in, the screen is read back
// from video memory as text rows and attributes.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <variant>

#include "platform/console.h"

namespace pc {

class Machine;
class KeyboardFeed;

class HeadlessConsole : public HostConsole {
 public:
  HeadlessConsole();
  ~HeadlessConsole() override;

  // Events are delivered in order once the clock reaches their time
  // (microseconds on the clock's monotonic scale; 0 = at once). A key goes
  // into the BIOS ring as the keyboard interrupt puts it there (Ins also
  // toggles the Insert bit of the shift flags).
  void key(uint16_t key_word, uint64_t at_us = 0);
  // Types each character of a code page 437 text as its key word.
  void type(const std::string& text, uint64_t at_us = 0);
  void mouse_move_cell(int column, int row, uint64_t at_us = 0);
  void mouse_button(int button, bool down, uint64_t at_us = 0);
  // The shift-state byte at 0040:0017 when the event is delivered.
  void shift_state(uint8_t flags, uint64_t at_us = 0);
  // Bytes as an xterm would send them (escape sequences, UTF-8, SGR mouse
  // reports), decoded as the terminal console decodes them; what is still
  // incomplete at the end of the bytes is taken as it stands.
  void terminal_input(const std::string& bytes, uint64_t at_us = 0);

  // When the script has run out, a blocking read ends the program with
  // pc::InputClosed (true, the default) or waits on the clock.
  bool close_when_empty = true;

  size_t pending() const { return events_.size(); }
  int presents() const { return presents_; }
  const std::deque<uint32_t>& tones_started() const { return tones_; }

  void present(Machine&) override { ++presents_; }
  bool pump(Machine& m, int timeout_ms) override;
  void speaker(Machine&, bool on, uint32_t frequency_hz) override {
    if (on) tones_.push_back(frequency_hz);
  }

 private:
  struct KeyEvent { uint16_t word; };
  struct MoveEvent { int column, row; };
  struct ButtonEvent { int button; bool down; };
  struct ShiftEvent { uint8_t flags; };
  struct BytesEvent { std::string bytes; };
  struct Event {
    uint64_t at_us;
    std::variant<KeyEvent, MoveEvent, ButtonEvent, ShiftEvent, BytesEvent> what;
  };
  bool deliver_due(Machine& m);
  std::deque<Event> events_;
  std::unique_ptr<KeyboardFeed> feed_;
  std::deque<uint32_t> tones_;
  int presents_ = 0;
};

// The key word that the BIOS gives for a code page 437 character typed on
// a US keyboard (scan code in the high byte).
uint16_t key_word_for_char(uint8_t ch);

// Reading the screen of a machine.
std::string screen_row(Machine& m, int row);                   // code page 437 text of a row
std::string screen_text(Machine& m, int row, int column, int length);
uint8_t screen_attribute(Machine& m, int column, int row);
uint8_t screen_char(Machine& m, int column, int row);

}  // namespace pc
