#include "common/break_handling.h"

#include "platform/crt.h"
#include "platform/machine.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/far_memory.h"
#include "toolkit/lowlevel/interrupt_vectors.h"
#include "toolkit/lowlevel/interrupts.h"

namespace kv {

namespace {

constexpr int CTRL_BREAK_VECTOR = 0x1B;
constexpr int CTRL_C_VECTOR = 0x23;


// Ctrl-Break while disabled: returns at once, as the IRET the DOS program
// patched in did.
void ignore_ctrl_break(pc::Registers&) {}

// Every way out of the program but the deliberate hand-over of
// BREAK_MODE_RESTORE_CTRL_C leaves the break as it was found.
void restore_break_at_exit() {
  if (frame_state().breaks.break_state == 0) set_break_handling(BREAK_MODE_RESTORE);
}

// The handlers belong to one machine: a fresh one gives out new addresses.
BreakState& breaks_for_current_machine() {
  BreakState& b = frame_state().breaks;
  pc::Machine& m = pc::machine();
  if (b.machine_serial != m.serial()) {
    b.machine_serial = m.serial();
    b.ignore_ctrl_c_address = m.register_host_handler(ignore_ctrl_c);
    b.ignore_ctrl_break_address = m.register_host_handler(ignore_ctrl_break);
    b.exit_routine_registered = false;
  }
  return b;
}

}  // namespace

int set_break_handling(int mode) {
  BreakState& b = breaks_for_current_machine();
  switch (mode) {
    case BREAK_MODE_DISABLE: {
      if (b.break_state == 0) return -1;
      // After a hand-over of BREAK_MODE_RESTORE_CTRL_C in this run the
      // vector still holds the program's own handler: the one found before
      // stays the one to restore.
      const pc::FarPtr ctrl_break = get_interrupt_vector(CTRL_BREAK_VECTOR);
      if (ctrl_break != b.ignore_ctrl_break_address) {
        b.saved_ctrl_break_vector = ctrl_break;
        if (b.saved_break_word == 0) b.saved_break_word = peek_word(ctrl_break);
      }
      b.saved_ctrl_c_vector = get_interrupt_vector(CTRL_C_VECTOR);
      set_interrupt_vector(CTRL_BREAK_VECTOR, b.ignore_ctrl_break_address);
      set_interrupt_vector(CTRL_C_VECTOR, b.ignore_ctrl_c_address);
      save_dos_break_flag();
      b.break_state = 0;
      if (!b.exit_routine_registered) {
        b.exit_routine_registered = crt::atexit(restore_break_at_exit) == 0;
      }
      return 0;
    }
    case BREAK_MODE_RESTORE:
      if (b.break_state == 1) return -1;
      set_interrupt_vector(CTRL_BREAK_VECTOR, b.saved_ctrl_break_vector);
      set_interrupt_vector(CTRL_C_VECTOR, b.saved_ctrl_c_vector);
      restore_dos_break_flag();
      b.break_state = 1;
      return 0;
    case BREAK_MODE_RESTORE_CTRL_C:
      if (b.break_state == 1) return -1;
      set_interrupt_vector(CTRL_C_VECTOR, b.saved_ctrl_c_vector);
      b.break_state = 1;
      return 0;
    default:
      return 0;
  }
}

void set_break_restore_mode(int mode) { frame_state().breaks.break_restore_mode = mode; }

int break_restore_mode() { return frame_state().breaks.break_restore_mode; }

int break_state() { return frame_state().breaks.break_state; }

uint16_t get_break_byte() { return frame_state().breaks.saved_break_word; }

void set_break_byte(uint16_t saved_break_word) { frame_state().breaks.saved_break_word = saved_break_word; }

void ignore_ctrl_c(pc::Registers& registers) {
  const pc::Registers kept = registers;
  flush_keyboard();
  registers = kept;
}

void save_dos_break_flag() {
  RegisterBlock r;
  r.ah = 0x33;
  r.al = 0x00;
  call_interrupt(0x21, r, r);
  BreakState& b = frame_state().breaks;
  b.dos_break_flag = r.dl != 0 ? 1 : 0;
  if (b.dos_break_flag) {
    r = RegisterBlock{};
    r.ah = 0x33;
    r.al = 0x01;
    r.dl = 0;
    call_interrupt(0x21, r, r);
  }
}

void restore_dos_break_flag() {
  BreakState& b = frame_state().breaks;
  if (b.dos_break_flag) {
    RegisterBlock r;
    r.ah = 0x33;
    r.al = 0x01;
    r.dl = 1;
    call_interrupt(0x21, r, r);
  }
  b.dos_break_flag = 0;
}

}  // namespace kv
