/*
 * Turns each mouse request into one int 33h call through mouse_call, which carries signed 16-bit
 * values as byte halves in a RegisterBlock and hands back the registers for the getters to decode.
 * Nothing is stored here between calls.
 */
#include "toolkit/lowlevel/mouse_services.h"

#include <cstdint>

#include "toolkit/lowlevel/interrupts.h"

namespace kv {

namespace {

// Splits the value in two's complement: -2 becomes FFh and FEh, and get_word joins them to -2
// again. Bits above the sixteenth are lost.
void put_word(uint16_t& high, uint16_t& low, int value) {
  uint16_t v = static_cast<uint16_t>(value);
  high = static_cast<uint16_t>(v >> 8);
  low = static_cast<uint16_t>(v & 0xFF);
}

// The driver's counts and coordinates are signed 16-bit words.
int get_word(uint16_t high, uint16_t low) {
  return static_cast<int16_t>(static_cast<uint16_t>((high << 8) | low));
}

RegisterBlock mouse_call(int function, int bx = 0, int cx = 0, int dx = 0) {
  RegisterBlock r;
  put_word(r.ah, r.al, function);
  put_word(r.bh, r.bl, bx);
  put_word(r.ch, r.cl, cx);
  put_word(r.dh, r.dl, dx);
  call_interrupt(0x33, r, r);
  return r;
}

}  // namespace

void set_mouse_x_range(int min, int max) { mouse_call(7, 0, min, max); }
void set_mouse_y_range(int min, int max) { mouse_call(8, 0, min, max); }
void set_mouse_position(int x, int y) { mouse_call(4, 0, x, y); }

void get_mouse_state(int& x, int& y, int& left, int& right) {
  RegisterBlock r = mouse_call(3);
  x = get_word(r.ch, r.cl);
  y = get_word(r.dh, r.dl);
  // The buttons are bits of BL: 3 gives left 1 and right 1, while 2 gives right alone.
  left = r.bl & 1;
  right = (r.bl >> 1) & 1;
}

void get_mouse_press(int button, int& count, int& x, int& y) {
  RegisterBlock r = mouse_call(5, button);
  count = get_word(r.bh, r.bl);
  x = get_word(r.ch, r.cl);
  y = get_word(r.dh, r.dl);
}

void get_mouse_motion(int& horizontal, int& vertical) {
  RegisterBlock r = mouse_call(0x0B);
  horizontal = get_word(r.ch, r.cl);
  vertical = get_word(r.dh, r.dl);
}

void hide_mouse_cursor() { mouse_call(2); }
void show_mouse_cursor() { mouse_call(1); }

}  // namespace kv
