#include "usage/meter_probe.h"

#include <cstdint>

#include "toolkit/lowlevel/interrupts.h"

namespace kv {

namespace {

constexpr int MULTIPLEX_INTERRUPT = 0x2F;
// The meter's multiplex identifier D1h, install check F9h: AX comes back
// as FFFFh when it is there.
constexpr uint16_t METER_ID = 0xD1;
constexpr uint16_t METER_INSTALL_CHECK_CALL = 0xF9;
constexpr uint16_t METER_PRESENT_BYTE = 0xFF;

}  // namespace

int resident_meter_present() {
  RegisterBlock r;
  r.ah = METER_ID;
  r.al = METER_INSTALL_CHECK_CALL;
  call_interrupt(MULTIPLEX_INTERRUPT, r, r);
  return r.ah == METER_PRESENT_BYTE && r.al == METER_PRESENT_BYTE ? 1 : 0;
}

}  // namespace kv
