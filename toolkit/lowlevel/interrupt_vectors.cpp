/*
 * Reads and replaces interrupt vectors through DOS, carrying far addresses as a segment register
 * and two offset bytes.
 */
#include "toolkit/lowlevel/interrupt_vectors.h"

#include <cstdint>

#include "toolkit/lowlevel/interrupts.h"

namespace kv {

pc::FarPtr get_interrupt_vector(int number) {
  RegisterBlock r;
  r.ah = 0x35;
  r.al = static_cast<uint16_t>(number);
  call_interrupt(0x21, r, r);
  return pc::make_far(r.es, static_cast<uint16_t>((r.bh << 8) | r.bl));
}

void set_interrupt_vector(int number, pc::FarPtr address) {
  RegisterBlock r;
  r.ah = 0x25;
  r.al = static_cast<uint16_t>(number);
  // call_interrupt takes a DS of 0 as the program's own data segment, so segment 0 cannot be
  // passed.
  r.ds = pc::far_segment(address);
  r.dh = static_cast<uint16_t>(pc::far_offset(address) >> 8);
  r.dl = static_cast<uint16_t>(pc::far_offset(address) & 0xFF);
  call_interrupt(0x21, r, r);
}

}  // namespace kv
