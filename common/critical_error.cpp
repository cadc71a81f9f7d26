#include "common/critical_error.h"

#include "common/frame_state.h"
#include "platform/machine.h"
#include "toolkit/lowlevel/interrupt_vectors.h"

namespace kv {

namespace {

constexpr int CRITICAL_ERROR_VECTOR = 0x24;
constexpr uint16_t DEVICE_NOT_DISK = 0x8000;

// DOS passes the device code in AX (AH bit 7 set: not a disk), the error in
// the low byte of DI and the device header at BP:SI. Returning with the
// carry flag set hands AX straight to the failing call as its error.
void critical_error_entry(pc::Registers& r) {
  const int value = critical_error_handler(r.ax, static_cast<uint16_t>(r.di & 0xFF), pc::make_far(r.bp, r.si));
  r.ax = static_cast<uint16_t>(value);
  r.carry = true;
}

}  // namespace

int critical_error_handler(uint16_t device_code, uint16_t, FarAddress) {
  return (device_code & DEVICE_NOT_DISK) == 0 ? -1 : 0;
}

void install_critical_error_handler() {
  FrameState& f = frame_state();
  pc::Machine& m = pc::machine();
  // The handler address belongs to one machine, like the break handlers.
  if (f.critical_error_machine != m.serial()) {
    f.critical_error_machine = m.serial();
    f.critical_error_address = m.register_host_handler(critical_error_entry);
  }
  const pc::FarPtr address = f.critical_error_address;
  set_interrupt_vector(CRITICAL_ERROR_VECTOR, address);
}

}  // namespace kv
