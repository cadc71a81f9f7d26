#pragma once
// The host side of the screen, keyboard and mouse. The machine calls its
// console when the program waits (to show video memory and take input);
// the terminal, the headless test console and the do-nothing default all
// stand behind this one seam.

#include <cstdint>

namespace pc {

class Machine;

class HostConsole {
 public:
  virtual ~HostConsole() = default;
  // Make the terminal show the current video memory and cursor.
  virtual void present(Machine&) {}
  // Move waiting input into the machine (keys into the BIOS keyboard ring,
  // mouse reports into the mouse driver), waiting at most `timeout_ms` for
  // the first. Returns false once input has ended for good (the terminal
  // hung up, a test script ran out), so a blocking read can end the program.
  virtual bool pump(Machine&, int timeout_ms) {
    (void)timeout_ms;
    return false;
  }
  // The program read the clock (the BIOS tick count or the time of day):
  // it may be waiting on it, so a screen it drew should be shown.
  virtual void clock_read(Machine&) {}
  // A tone started or stopped on the speaker.
  virtual void speaker(Machine&, bool on, uint32_t frequency_hz) {
    (void)on;
    (void)frequency_hz;
  }
  // The terminal goes back to its normal state while a host program runs
  // in it, and is taken again afterwards.
  virtual void suspend(Machine&) {}
  virtual void resume(Machine&) {}
  // The program ends: leave the terminal as it was found.
  virtual void shutdown(Machine&) {}
  // The terminal shows this machine's video memory (after a present): the
  // next program of the session may take it as what the terminal shows.
  virtual bool shows_screen() const { return false; }
};

}  // namespace pc
