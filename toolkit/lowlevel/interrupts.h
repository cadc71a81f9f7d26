#pragma once
// The one way the system calls a BIOS, DOS or mouse-driver service: a block
// of register values handed to a software interrupt.

#include <cstdint>

namespace kv {

// Twelve 16-bit words in this order. The byte registers sit in the low
// byte of their word; a 16-bit value such as CX travels as CH and CL.
struct RegisterBlock {
  uint16_t ds = 0;  // 0 on input: the caller's own data segment
  uint16_t es = 0;  // 0 on input: keep the current ES
  uint16_t si = 0;
  uint16_t di = 0;
  uint16_t ah = 0, al = 0;
  uint16_t bh = 0, bl = 0;
  uint16_t ch = 0, cl = 0;
  uint16_t dh = 0, dl = 0;
};

// The data segment the program's own data lives in, as DS holds it.
constexpr uint16_t kProgramDataSegment = 0x0710;

// Performs software interrupt `number` with the registers of `in` and
// stores the registers afterwards in `out` (which may be `in` itself).
// Returns 0 when the service returned with the carry flag clear, else the
// service's AX, or 99 when the carry flag is set and AX is 0.
int call_interrupt(int number, const RegisterBlock& in, RegisterBlock& out);

// The DOS idle call (int 2Fh AX=1680h): gives the rest of the time slice
// away. Every wait loop makes it, so a loop of polls does not spin the
// host's processor: the machine shows the screen and waits a few
// milliseconds for input.
void release_time_slice();

}  // namespace kv
