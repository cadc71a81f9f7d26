/*
 * Runs one BIOS keyboard function through interrupt 16h and masks the returned AX.
 */
#include "toolkit/shift_state.h"

#include "toolkit/lowlevel/interrupts.h"

namespace kv {

int test_shift_state(int function, int mask) {
  RegisterBlock regs;
  regs.ah = static_cast<uint16_t>(function & 0xFF);
  call_interrupt(0x16, regs, regs);
  return (regs.ah << 8 | regs.al) & mask;
}

}  // namespace kv
