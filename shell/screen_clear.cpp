#include "shell/screen_clear.h"

#include <cstdint>

#include "toolkit/lowlevel/far_memory.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

void bios_clear(uint8_t attribute, int rows, int columns) {
  RegisterBlock r;
  r.ah = 0x06;
  r.al = 0;  // 0 lines: the whole window is blanked
  r.bh = attribute;
  r.dh = static_cast<uint16_t>((rows - 1) & 0xFF);
  r.dl = static_cast<uint16_t>((columns - 1) & 0xFF);
  call_interrupt(0x10, r, r);
}

}  // namespace

void clear_screen_plain(int foreground, int background) {
  const VideoState& v = video_state();
  const uint8_t attribute = static_cast<uint8_t>(background * 16 + foreground);
  if (v.use_bios || v.snow_writes) {
    bios_clear(attribute, v.rows, v.columns);
    return;
  }
  if (v.page_bytes < 2) return;
  const FarAddress page = v.display_page_address;
  poke_byte(' ', page);
  poke_byte(attribute, make_far_pointer(get_data_segment(page),
                                        static_cast<uint16_t>(pc::far_offset(page) + 1)));
  // The forward byte copy onto itself two bytes on repeats the first cell
  // over the rest of the page, as the string move of the PC does.
  const uint16_t rest = static_cast<uint16_t>(v.page_bytes - 2);
  copy_far_bytes(rest, page,
                 make_far_pointer(get_data_segment(page), static_cast<uint16_t>(pc::far_offset(page) + 2)));
}

}  // namespace kv
