#pragma once
// Waiting for the display's retrace through a status port (3DAh on a
// colour adapter, 3BAh on a monochrome one): bit 0 is set during a
// horizontal or vertical retrace, bit 3 during a vertical retrace. Writes
// to CGA video memory outside a retrace show as "snow".
//
// A port that never changes (no adapter behind it) would hang such a wait,
// so every wait is bounded; once one has run out the waiter stops waiting
// for the rest of its operation and the writes go ahead unsynchronised.

#include <cstdint>

namespace kv {

constexpr uint8_t STATUS_RETRACE = 0x01;           // horizontal or vertical retrace
constexpr uint8_t STATUS_VERTICAL_RETRACE = 0x08;  // vertical retrace

// More reads than one frame of a real adapter takes (about 16 ms).
constexpr int RETRACE_POLL_LIMIT = 0x8000;

class RetraceWaiter {
 public:
  explicit RetraceWaiter(uint16_t status_port) : port_(status_port) {}

  // Waits until none of the bits of `mask` are set.
  void wait_clear(uint8_t mask);
  // Waits until any bit of `mask` is set.
  void wait_set(uint8_t mask);
  // Waits for the start of the next retrace of the kind `mask` names:
  // first for the current one to end, then for the next to begin. The
  // caller stores its bytes right afterwards (with interrupts off on a PC).
  void wait_retrace(uint8_t mask) {
    wait_clear(mask);
    wait_set(mask);
  }
  // False once a wait has run out.
  bool synchronised() const { return alive_; }

 private:
  bool poll(uint8_t mask, bool want_set);
  uint16_t port_;
  bool alive_ = true;
};

}  // namespace kv
