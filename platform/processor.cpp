/*
 * Answers each probe from the processor or coprocessor named in the machine profile, by computing
 * the result that chip would leave. The functions are independent, change nothing in the machine
 * and may be called in any order.
 */
#include "platform/processor.h"

#include "platform/machine.h"

namespace pc {

namespace {

// FLAGS bits that exist on every chip: CF, PF, AF, ZF, SF, TF, IF, DF, OF.
constexpr uint16_t kCommonFlags = 0x0FD5;
constexpr uint16_t kReservedOne = 0x0002;  // bit 1 always reads as 1

bool eight_086_class(Processor p) {
  return p == Processor::I8088 || p == Processor::I80186 || p == Processor::NecV20;
}

}  // namespace

uint16_t load_and_read_flags(const Machine& m, uint16_t value) {
  // Loading 0xFFFF gives 0x0FD7 here. The 8086 class then returns 0xFFD7, the 80286 0x0FD7, and
  // the remaining processors 0x7FD7.
  uint16_t common = static_cast<uint16_t>((value & kCommonFlags) | kReservedOne);
  Processor p = m.profile.processor;
  if (eight_086_class(p)) return static_cast<uint16_t>(common | 0xF000);
  if (p == Processor::I80286) return common;
  return static_cast<uint16_t>(common | (value & 0x7000));
}

uint16_t shift_left_by_cl(const Machine& m, uint16_t value, uint8_t count) {
  Processor p = m.profile.processor;
  unsigned n = (p == Processor::I8088 || p == Processor::NecV20) ? count : (count & 31u);
  // Also keeps the C++ shift defined, since a whole count can reach 255. A count of 33 gives 0 on
  // the 8088, but elsewhere becomes 1 and shifts by one bit.
  if (n >= 16) return 0;
  return static_cast<uint16_t>(value << n);
}

bool multiply_sets_zero_flag(const Machine& m, uint8_t al, uint8_t operand) {
  if (m.profile.processor != Processor::NecV20) return false;
  return static_cast<uint8_t>(al * operand) == 0;
}

uint16_t fpu_init_and_store_control(const Machine& m, uint16_t memory_word) {
  switch (m.profile.coprocessor) {
    case Coprocessor::None: return memory_word;
    case Coprocessor::I8087: return 0x03FF;  // interrupts masked after FNINIT
    default: return 0x037F;
  }
}

uint16_t fpu_load_disable_and_store_control(const Machine& m, uint16_t control_word,
                                            uint16_t memory_word) {
  switch (m.profile.coprocessor) {
    case Coprocessor::None: return memory_word;
    // Sets one bit and keeps the rest: 0x037F comes back as 0x03FF.
    case Coprocessor::I8087: return static_cast<uint16_t>(control_word | 0x0080);
    default: return control_word;
  }
}

bool fpu_infinities_compare_equal(const Machine& m) {
  Coprocessor c = m.profile.coprocessor;
  return c == Coprocessor::I8087 || c == Coprocessor::I80287;
}

}  // namespace pc
