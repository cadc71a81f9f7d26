#pragma once
// The few instructions by whose side effects a DOS program tells processors
// and coprocessors apart. No processor is emulated, so each probe answers
// as the processor of the machine profile would: code written against
// these reads the same flags and words it would read on that chip.

#include <cstdint>

namespace pc {

class Machine;

// PUSH value, POPF, PUSHF, POP: FLAGS as read back. The 8086 family holds
// bits 12-15 set, the 80286 in real mode holds them clear, the 80386 lets
// bits 12-14 (IOPL and NT) be written.
uint16_t load_and_read_flags(const Machine& m, uint16_t value);

// SHL of a 16-bit register by CL. From the 80186 on the count is taken
// modulo 32; the 8088 and the NEC V20 shift by the whole count.
uint16_t shift_left_by_cl(const Machine& m, uint16_t value, uint8_t count);

// MUL of AL by an 8-bit operand: whether the zero flag comes back set. The
// NEC V20/V30 sets it from the result; Intel's 8088 leaves it clear.
bool multiply_sets_zero_flag(const Machine& m, uint8_t al, uint8_t operand);

// FNINIT, then FNSTCW into a word that held `memory_word`: the word
// afterwards. Without a coprocessor nothing is stored.
uint16_t fpu_init_and_store_control(const Machine& m, uint16_t memory_word);

// FLDCW `control_word`, FDISI, FNSTCW into a word that held `memory_word`.
// Only the 8087 acts on FDISI (it sets the interrupt-enable mask, 0080h).
uint16_t fpu_load_disable_and_store_control(const Machine& m, uint16_t control_word,
                                            uint16_t memory_word);

// FNINIT, then +infinity (1 / 0) compared with its negation: true when they
// compare equal, as under the projective closure the 8087 and 80287 start
// in; the 80387 knows only the affine closure.
bool fpu_infinities_compare_equal(const Machine& m);

}  // namespace pc
