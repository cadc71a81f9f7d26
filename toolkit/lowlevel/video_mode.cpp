/*
 * Sets up and tracks the screen through BIOS video calls, the BIOS data area and, for blinking on
 * older adapters, the mode-control ports. The public routines work on the shared VideoState:
 * init_screen fills it first, init_display refines it once the configuration is known, and the
 * mode and page routines update it as they change the hardware. Page addresses are built from the
 * segment and page size held there, so those must be set before a page is selected.
 */
#include "toolkit/lowlevel/video_mode.h"

#include <cstdint>

#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/display_adapter.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/ports.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

constexpr int LAST_VIDEO_MODE = 19;

uint16_t segment_for_mode(int mode) {
  if (mode <= 6) return 0xB800;
  if (mode <= 10) return 0xB000;
  return 0xA000;
}

// Wraps into 0..7: 8 becomes 0 and -1 becomes 7.
int page_of(int page) { return page & 7; }

// CGA mode-control values for modes 0..3, blinking and bright backgrounds.
// Bit 20h enables blinking, 08h the video signal, 04h turns the colour
// burst off, 01h selects 80 columns.
constexpr uint8_t CGA_BLINK[4] = {0x2C, 0x28, 0x2D, 0x29};
// Each value is its CGA_BLINK partner without bit 20h.
constexpr uint8_t CGA_BRIGHT[4] = {0x0C, 0x08, 0x0D, 0x09};

}  // namespace

int init_screen() {
  VideoState& v = video_state();
  detect_display_adapters();

  v.startup_mode = select_video_mode(-1);
  v.startup_columns = bda_word(BDA_COLUMNS);
  v.startup_cursor_start = bda_byte(BDA_CURSOR_START);
  v.startup_cursor_end = bda_byte(BDA_CURSOR_END);

  // With 4096 bytes and 80 columns the rows below come to 4096 / 160 = 25; the 96 bytes left over
  // are ignored.
  if (v.mda_active || v.hercules_active || v.cga_active) {
    v.page_bytes = 4096;
  } else {
    v.page_bytes = bda_word(BDA_PAGE_BYTES);
  }
  v.columns = bda_word(BDA_COLUMNS);
  // A page shorter than one row (a BIOS data area that says nothing
  // useful) keeps the rows the BIOS reported.
  if (v.startup_columns > 0 && v.page_bytes >= v.startup_columns * 2)
    v.rows = v.page_bytes / (v.startup_columns * 2);

  v.write_page_address = make_far_pointer(v.screen_segment, 0);
  v.display_page_address = make_far_pointer(v.screen_segment, bda_word(BDA_PAGE_START));

  v.blink_enabled = 1;
  v.saved_cursor_lines = static_cast<uint16_t>(get_cursor_lines());
  // select_video_mode marks only modes 7..10 as mono; the monochrome graphics mode 15 is added
  // here.
  if (v.startup_mode == 7 || v.startup_mode == 15) v.mono = 1;
  return v.startup_mode;
}

void init_display() {
  VideoState& v = video_state();
  const int prefer_colour = (config().display_options & 0x10) ? 1 : 0;
  identify_display_adapter(v.adapter, v.second_adapter, v.display_type, prefer_colour);

  if (v.adapter != ADAPTER_MDA) {
    const int wanted = is_initial_mode_mono() ? 7 : 3;
    // Setting a mode clears the screen, so when the wanted mode is already in force the page and
    // the screen are reset by hand.
    if (select_video_mode(-1) != wanted) {
      select_video_mode(wanted);
    } else {
      if (v.display_page != 0) select_display_page(0);
      int fg = 7, bg = 0;
      get_exit_colours(fg, bg);
      clear_screen(fg, bg);
    }
  }
  // Comes last because a mode set turns blinking back on.
  set_blink(0);
}

int select_video_mode(int mode) {
  VideoState& v = video_state();
  RegisterBlock r;
  if (mode != -1) {
    r.ah = 0x00;
    r.al = static_cast<uint16_t>(mode & 0xFF);
    call_interrupt(0x10, r, r);
    // Asks the BIOS again, so the result is the mode really in force, not the one requested.
    return select_video_mode(-1);
  }

  r.ah = 0x0F;
  call_interrupt(0x10, r, r);
  const int current = r.al;
  const int columns = r.ah;
  if (current > LAST_VIDEO_MODE) return -1;

  // Rows from the EGA/VGA BIOS; others leave DL at 24 (25 rows).
  r = RegisterBlock{};
  r.ah = 0x11;
  r.al = 0x30;
  r.bh = 0;
  r.dl = 24;
  call_interrupt(0x10, r, r);

  v.mode = current;
  v.columns = columns;
  v.rows = r.dl + 1;
  v.screen_segment = segment_for_mode(current);
  v.mono = (current >= 7 && current <= 10) ? 1 : 0;
  // Must follow the new segment, from which it builds the page address.
  select_display_page(v.display_page);
  return current;
}

void select_display_page(int page) {
  VideoState& v = video_state();
  page = page_of(page);
  RegisterBlock r;
  r.ah = 0x05;
  r.al = static_cast<uint16_t>(page);
  call_interrupt(0x10, r, r);
  v.display_page = page;
  // With 4096-byte pages, page 1 starts at offset 1000h.
  v.display_page_address =
      make_far_pointer(v.screen_segment, static_cast<uint16_t>(page * v.page_bytes));
}

void select_write_page(int page) {
  VideoState& v = video_state();
  page = page_of(page);
  v.write_page = page;
  v.write_page_address =
      make_far_pointer(v.screen_segment, static_cast<uint16_t>(page * v.page_bytes));
}

void set_blink(int on) {
  VideoState& v = video_state();
  on = on ? 1 : 0;
  if (v.enhanced_active) {
    RegisterBlock r;
    r.ah = 0x10;
    r.al = 0x03;
    r.bl = static_cast<uint16_t>(on);
    call_interrupt(0x10, r, r);
  } else if (v.cga_active) {
    // The CGA register cannot be read back, so the whole value for the mode is written.
    if (v.mode >= 0 && v.mode <= 3) outp(0x3D8, on ? CGA_BLINK[v.mode] : CGA_BRIGHT[v.mode]);
  } else {
    outp(0x3B8, on ? 0x29 : 0x09);
  }
  v.blink_enabled = on;
}

int read_cell_attribute() {
  RegisterBlock r;
  r.ah = 0x08;
  r.bh = static_cast<uint16_t>(video_state().display_page);
  call_interrupt(0x10, r, r);
  // The BIOS returns the character in AL and its attribute in AH.
  return r.ah;
}

}  // namespace kv
