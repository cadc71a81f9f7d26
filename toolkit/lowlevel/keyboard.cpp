#include "toolkit/lowlevel/keyboard.h"

#include "toolkit/lowlevel/interrupts.h"

namespace kv {

namespace {
constexpr int CTRL_C = 3;
}  // namespace

int get_key_code(int& key) {
  const int word = call_bios_keyboard(KEYBOARD_READ);
  const int ch = word & 0xFF;
  if (word == 0 || ch == CTRL_C) {
    // Ctrl-Break comes as the word 0000h; both breaks read as Ctrl-C.
    key = CTRL_C;
    return 1;
  }
  if (ch == 0) {
    key = (word >> 8) & 0xFF;
    return 1;
  }
  key = ch;
  return 0;
}

int test_shift_state(int function, int mask) { return call_bios_keyboard(function) & mask; }

int call_bios_keyboard(int function) { return raw_keyboard_call(function); }

int raw_keyboard_call(int function) {
  RegisterBlock r;
  r.ah = static_cast<uint16_t>(function & 0xFF);
  call_interrupt(0x16, r, r);
  // The status functions leave AX 0 when no key waits (the zero flag set),
  // so AX answers for both cases.
  return (r.ah << 8) | r.al;
}

}  // namespace kv
