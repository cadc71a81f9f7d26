#include "toolkit/lowlevel/display_adapter.h"

#include "platform/display_detection.h"
#include "platform/machine.h"
#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/ports.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

// Display-combination codes (int 10h function 1Ah).
enum : uint8_t {
  DCC_NONE = 0x00,
  DCC_MDA = 0x01,
  DCC_CGA = 0x02,
  DCC_EGA_COLOUR = 0x04,
  DCC_EGA_MONO = 0x05,
  DCC_PGA = 0x06,
  DCC_VGA_MONO = 0x07,
  DCC_VGA_COLOUR = 0x08,
  DCC_MCGA_MONO = 0x0B,
  DCC_MCGA_COLOUR = 0x0C,
};

// Hercules cards show their vertical sync in bit 7 of the status port; an
// MDA's bit 7 never moves.
constexpr int HERCULES_SYNC_READS = 32768;

void decode_active_display(VideoState& v, uint8_t code) {
  switch (code) {
    case DCC_MDA: v.mono = 1; v.mda_present = 1; v.mda_active = 1; break;
    case DCC_CGA: v.mono = 0; v.cga_present = 1; v.cga_active = 1; break;
    case DCC_EGA_COLOUR: v.mono = 0; v.ega_present = 1; v.ega_active = 1; break;
    case DCC_EGA_MONO: v.mono = 1; v.ega_present = 1; v.ega_active = 1; break;
    case DCC_PGA: v.mono = 0; break;
    case DCC_VGA_MONO: v.mono = 1; v.vga_active = 1; break;
    case DCC_VGA_COLOUR: v.mono = 0; v.vga_active = 1; break;
    case DCC_MCGA_MONO: v.mono = 1; v.vga_active = 1; break;
    case DCC_MCGA_COLOUR: v.mono = 0; v.vga_active = 1; break;
    default: break;  // 00h nothing, FFh no combination
  }
}

void decode_alternate_display(VideoState& v, uint8_t code) {
  switch (code) {
    case DCC_MDA: v.mda_present = 1; break;
    case DCC_CGA: v.cga_present = 1; break;
    case DCC_EGA_COLOUR:
    case DCC_EGA_MONO: v.ega_present = 1; break;
    case DCC_VGA_COLOUR:
    case DCC_MCGA_MONO:
    case DCC_MCGA_COLOUR: v.vga_active = 0; break;
    default: break;
  }
}

// A CRT controller answers at `index_port` when its cursor-location
// register (0Fh) keeps a value written to it. The old value goes back.
bool crtc_present(int index_port) {
  const int data_port = index_port + 1;
  outp(index_port, 0x0F);
  int saved = inp(data_port);
  outp(data_port, 0x64);
  bool kept = inp(data_port) == 0x64;
  outp(data_port, saved);
  return kept;
}

bool hercules_sync_moves() {
  const int first = inp(0x3BA) & 0x80;
  for (int i = 0; i < HERCULES_SYNC_READS; ++i) {
    if ((inp(0x3BA) & 0x80) != first) return true;
  }
  return false;
}

int current_bios_mode() {
  RegisterBlock r;
  r.ah = 0x0F;
  call_interrupt(0x10, r, r);
  return r.al;
}

uint8_t adapter_code(uint8_t subsystem) {
  if (subsystem & 0x80) return static_cast<uint8_t>((subsystem & 0x7F) + 80);
  return subsystem;
}

bool is_mono_card(uint8_t code) {
  return code == ADAPTER_MDA || code == ADAPTER_HGC || code == ADAPTER_HGC_PLUS ||
         code == ADAPTER_INCOLOR;
}

}  // namespace

void detect_display_adapters() {
  VideoState& v = video_state();
  v.mda_active = v.cga_active = v.ega_active = v.vga_active = 0;
  v.hercules_present = v.hercules_active = v.enhanced_active = v.ega_colour_mode = 0;
  v.mda_present = v.cga_present = v.ega_present = v.combination_supported = 0;

  // 1. Read the display combination (VGA and MCGA BIOS).
  RegisterBlock r;
  r.ah = 0x1A;
  r.al = 0x00;
  call_interrupt(0x10, r, r);
  if (r.al == 0x1A) {
    v.combination_supported = 1;
    decode_active_display(v, static_cast<uint8_t>(r.bl));
    decode_alternate_display(v, static_cast<uint8_t>(r.bh));
  }

  // 2. EGA information. BH goes in as FFh, so a BIOS without the call
  // (which leaves the registers alone) is not taken for a colour EGA.
  r = RegisterBlock{};
  r.ah = 0x12;
  r.bh = 0xFF;
  r.bl = 0x10;
  call_interrupt(0x10, r, r);
  if (r.bl == 0x10) {
    v.ega_present = 0;
  } else if (!v.combination_supported) {
    v.ega_present = 1;
  }

  // 3. Whether the EGA (or VGA) is the active display.
  if (v.ega_present || v.combination_supported) {
    if (r.bh == 0) v.ega_colour_mode = 1;
    if (bda_byte(BDA_EGA_INFO) & 0x08) {
      v.ega_active = 0;
    } else if (!v.vga_active) {
      v.ega_active = 1;
    }
  }
  v.enhanced_active = (v.vga_active || v.ega_active) ? 1 : 0;

  // 4. The monochrome CRT controller, unless a monochrome EGA owns it.
  if (!v.combination_supported && !(v.ega_present && !v.ega_colour_mode)) {
    if (crtc_present(0x3B4)) v.mda_present = 1;
  }

  // 5. A monochrome card whose vertical sync moves is a Hercules card.
  if (v.mda_present && hercules_sync_moves()) {
    v.hercules_present = 1;
    v.mda_present = 0;
    v.mda_active = 0;
  }

  // 6. The colour CRT controller, unless a colour EGA owns it.
  if (!v.combination_supported && !(v.ega_present && v.ega_colour_mode)) {
    if (crtc_present(0x3D4)) v.cga_present = 1;
  }

  // 7. Without an enhanced adapter the mode tells which card is active.
  if (!v.ega_active && !v.vga_active) {
    if (current_bios_mode() == 7) {
      if (v.hercules_present) {
        v.hercules_active = 1;
      } else {
        v.mda_active = 1;
      }
    } else {
      v.cga_active = 1;
    }
  }
}

void identify_display_adapter(uint8_t& adapter, uint8_t& second_adapter, uint8_t& display_type,
                              int prefer_colour) {
  adapter = ADAPTER_NONE;
  second_adapter = ADAPTER_NONE;
  display_type = DISPLAY_NONE;
  pc::DisplayIdentity id = pc::identify_displays(pc::machine());
  uint8_t active = adapter_code(id.active_subsystem);
  uint8_t alternate = adapter_code(id.alternate_subsystem);

  if (prefer_colour && is_mono_card(active) && alternate != ADAPTER_NONE) {
    switch_adapter(alternate == ADAPTER_EGA ? SWITCH_TO_EGA : SWITCH_TO_COLOUR_80);
    adapter = alternate;
    display_type = id.alternate_display;
    second_adapter = active;
  } else {
    adapter = active;
    second_adapter = alternate;
    display_type = id.active_display;
  }

  if (adapter == ADAPTER_VGA) {
    switch (pc::identify_svga_chipset(pc::machine())) {
      case 1: adapter = ADAPTER_VGA_TSENG; break;
      case 2: adapter = ADAPTER_VGA_PARADISE; break;
      case 3: adapter = ADAPTER_VGA_VIDEO7; break;
      default: break;
    }
  }
}

void switch_adapter(int equipment_bits) {
  if (equipment_bits != SWITCH_TO_MONO && equipment_bits != SWITCH_TO_COLOUR_80 &&
      equipment_bits != SWITCH_TO_COLOUR_40 && equipment_bits != SWITCH_TO_EGA)
    return;
  VideoState& v = video_state();
  v.mda_active = v.cga_active = v.ega_active = v.hercules_active = 0;
  v.saved_equipment_byte = bda_byte(BDA_EQUIPMENT);
  v.saved_display_page = v.display_page;
  v.saved_write_page = v.write_page;
  v.adapter_switched = 1;
  // A mode set shows page 0; the page fields follow before the mode is
  // read back, so the display address is that of page 0.
  v.display_page = 0;
  v.write_page = 0;
  const uint8_t kept = v.saved_equipment_byte;

  auto to_mono = [&] {
    set_bda_byte(BDA_EQUIPMENT, kept | 0x30);
    select_video_mode(7);
    if (v.hercules_present) {
      v.hercules_active = 1;
    } else {
      v.mda_active = 1;
    }
  };
  switch (equipment_bits) {
    case SWITCH_TO_MONO:
      to_mono();
      break;
    case SWITCH_TO_COLOUR_80:
      set_bda_byte(BDA_EQUIPMENT, (kept & 0xCF) | 0x20);
      select_video_mode(3);
      v.cga_active = 1;
      break;
    case SWITCH_TO_COLOUR_40:
      set_bda_byte(BDA_EQUIPMENT, (kept & 0xCF) | 0x10);
      select_video_mode(1);
      v.cga_active = 1;
      break;
    case SWITCH_TO_EGA:
      if (v.ega_colour_mode) {
        set_bda_byte(BDA_EQUIPMENT, kept & 0xCF);
        select_video_mode(3);
      } else {
        to_mono();
        v.mda_active = v.hercules_active = 0;
      }
      v.ega_active = 1;
      break;
  }
  v.enhanced_active = (v.ega_active || v.vga_active) ? 1 : 0;
  v.write_page_address = make_far_pointer(v.screen_segment, 0);
}

void restore_adapter() {
  VideoState& v = video_state();
  if (!v.adapter_switched) return;  // nothing kept: the equipment byte stays
  v.adapter_switched = 0;
  set_bda_byte(BDA_EQUIPMENT, v.saved_equipment_byte);
  select_video_mode(v.startup_mode);
  detect_display_adapters();
  select_display_page(v.saved_display_page);
  select_write_page(v.saved_write_page);
}

}  // namespace kv
