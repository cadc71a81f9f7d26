#include "toolkit/lowlevel/bios_services.h"

#include "toolkit/lowlevel/interrupts.h"

namespace kv {

void read_equipment_list(int& printers, int& game_port, int& serial_ports, int& diskettes,
                         int& initial_video, int& memory_kb) {
  RegisterBlock r;
  call_interrupt(0x12, r, r);
  memory_kb = r.ah * 256 + r.al;

  r = RegisterBlock{};
  call_interrupt(0x11, r, r);
  unsigned equipment = static_cast<unsigned>(r.ah * 256 + r.al);
  printers = static_cast<int>((equipment >> 14) & 3);
  game_port = static_cast<int>((equipment >> 12) & 1);
  serial_ports = static_cast<int>((equipment >> 9) & 7);
  diskettes = (equipment & 1) ? static_cast<int>(((equipment >> 6) & 3) + 1) : 0;
  switch ((equipment >> 4) & 3) {
    case 3: initial_video = 0; break;  // 80x25 monochrome
    case 2: initial_video = 1; break;  // 80x25 colour
    case 1: initial_video = 2; break;  // 40x25 colour
    default: break;                    // an adapter with its own BIOS says nothing here
  }
}

int is_initial_mode_mono() {
  int printers = 0, game_port = 0, serial_ports = 0, diskettes = 0, memory_kb = 0;
  int initial_video = 1;  // not 0, so that an adapter with its own BIOS is not monochrome
  read_equipment_list(printers, game_port, serial_ports, diskettes, initial_video, memory_kb);
  return initial_video == 0 ? 1 : 0;
}

int printer_status(int port) {
  if (port < 0 || port > 2) return -1;
  RegisterBlock r;
  r.ah = 0x02;
  r.dh = 0;
  r.dl = static_cast<uint16_t>(port);
  call_interrupt(0x17, r, r);
  return r.ah;
}

int set_border_colour(int colour) {
  if (colour < 0 || colour > 15) return -1;
  RegisterBlock r;
  r.ah = 0x0B;
  r.bh = 0;
  r.bl = static_cast<uint16_t>(colour);
  call_interrupt(0x10, r, r);
  return 0;
}

int test_key_waiting() {
  RegisterBlock r;
  r.ah = 0x01;
  call_interrupt(0x16, r, r);
  // The block carries no zero flag: with no key waiting the BIOS leaves AX 0.
  return (r.ah != 0 || r.al != 0) ? 1 : 0;
}

int flush_keyboard() {
  while (test_key_waiting()) {
    RegisterBlock r;
    r.ah = 0x00;
    call_interrupt(0x16, r, r);
  }
  return 0;
}

}  // namespace kv
