#include "toolkit/lowlevel/critical_error_trap.h"

#include <cstdint>

#include "platform/machine.h"
#include "toolkit/lowlevel/interrupt_vectors.h"

namespace kv {

namespace {

constexpr int kCriticalErrorVector = 0x24;
constexpr uint8_t kNotDiskError = 0x80;  // bit 7 of AH as DOS passes it
constexpr uint16_t kTrapErrorBase = 0x80;

// The trap's state belongs to one machine: the handler address that
// machine gave out and the vector the trap replaced there. A fresh machine
// starts with nothing installed.
struct TrapState {
  uint64_t machine_serial = 0;
  pc::FarPtr handler = 0;
  pc::FarPtr kept = 0;  // zero until the trap is first installed
  bool installed = false;
};
TrapState trap;

void trap_handler(pc::Registers& r) {
  pc::Machine& m = pc::machine();
  if (r.ah() & kNotDiskError) {
    // A character device or a damaged FAT: as if the trap were not there.
    pc::FarPtr next = trap.kept != 0 ? trap.kept : m.default_vector(kCriticalErrorVector);
    m.invoke(next, kCriticalErrorVector, r);
    return;
  }
  // Straight back into the failing call, which reports carry and the code.
  r.carry = true;
  r.ax = static_cast<uint16_t>(kTrapErrorBase + (r.di & 0xFF));
}

TrapState& state_for_current_machine() {
  pc::Machine& m = pc::machine();
  if (trap.machine_serial != m.serial()) {
    trap = TrapState{};
    trap.machine_serial = m.serial();
    trap.handler = m.register_host_handler(trap_handler);
  }
  return trap;
}


}  // namespace

void critical_error_trap(int remove) {
  TrapState& t = state_for_current_machine();
  if (remove == 0) {
    if (t.installed) return;
    t.kept = get_interrupt_vector(kCriticalErrorVector);
    set_interrupt_vector(kCriticalErrorVector, t.handler);
    t.installed = true;
  } else {
    if (!t.installed) return;
    set_interrupt_vector(kCriticalErrorVector, t.kept);
    t.installed = false;
  }
}

}  // namespace kv
