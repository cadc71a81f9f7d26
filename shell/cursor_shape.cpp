#include "shell/cursor_shape.h"

#include <cstdint>

#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/interrupts.h"

namespace kv {

namespace {

// The page the BIOS shows, as the BIOS itself records it: the shell may be
// called before the screen layer has read the video state.
constexpr uint16_t BDA_ACTIVE_PAGE = 0x0062;

uint16_t shown_page() { return bda_byte(BDA_ACTIVE_PAGE); }

}  // namespace

void get_cursor_shape(int& start, int& end) {
  RegisterBlock r;
  r.ah = 0x03;
  r.bh = shown_page();
  call_interrupt(0x10, r, r);
  start = r.ch;
  end = r.cl;
}

void set_cursor_shape(int start, int end) {
  RegisterBlock r;
  r.ah = 0x01;
  r.bh = shown_page();
  r.ch = static_cast<uint16_t>(start & 0xFF);
  r.cl = static_cast<uint16_t>(end & 0xFF);
  call_interrupt(0x10, r, r);
}

}  // namespace kv
