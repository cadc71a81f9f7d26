#include "toolkit/lowlevel/interrupts.h"

#include "platform/machine.h"

namespace kv {

namespace {
// ES as the last service left it; an input ES of 0 keeps it.
uint16_t current_es = kProgramDataSegment;
}  // namespace

int call_interrupt(int number, const RegisterBlock& in, RegisterBlock& out) {
  pc::Registers r;
  r.ax = static_cast<uint16_t>(((in.ah & 0xFF) << 8) | (in.al & 0xFF));
  r.bx = static_cast<uint16_t>(((in.bh & 0xFF) << 8) | (in.bl & 0xFF));
  r.cx = static_cast<uint16_t>(((in.ch & 0xFF) << 8) | (in.cl & 0xFF));
  r.dx = static_cast<uint16_t>(((in.dh & 0xFF) << 8) | (in.dl & 0xFF));
  r.si = in.si;
  r.di = in.di;
  r.es = in.es != 0 ? in.es : current_es;
  r.ds = in.ds != 0 ? in.ds : kProgramDataSegment;
  r.carry = false;
  // An interrupt no service answers comes back with the carry flag set; so
  // does a number that is no interrupt at all (the INT instruction takes a
  // byte), rather than being taken modulo 256.
  bool served = number >= 0 && number <= 0xFF &&
                pc::machine().interrupt(static_cast<uint8_t>(number), r);
  if (!served) r.carry = true;
  current_es = r.es;

  out = RegisterBlock{};
  out.ds = kProgramDataSegment;  // the caller's DS, not the one the service left
  out.es = r.es;
  out.si = r.si;
  out.di = r.di;
  out.ah = r.ah();
  out.al = r.al();
  out.bh = r.bh();
  out.bl = r.bl();
  out.ch = r.ch();
  out.cl = r.cl();
  out.dh = r.dh();
  out.dl = r.dl();
  if (!r.carry) return 0;
  return r.ax != 0 ? r.ax : 99;
}

void release_time_slice() {
  RegisterBlock r;
  r.ah = 0x16;
  r.al = 0x80;
  call_interrupt(0x2F, r, r);
}

}  // namespace kv
