#pragma once
// The screen layer's picture of the video hardware: which adapters are
// present and active, the geometry and pages of the current mode, the
// output path, the cursor shapes to restore. One per program, filled by
// `init_screen` and kept up to date by the mode, page and adapter routines.
// Before `init_screen` it describes an 80x25 colour text screen on page 0,
// so early output is harmless.

#include <cstdint>

#include "toolkit/lowlevel/far_memory.h"

namespace kv {

// The adapter codes `identify_display_adapter` gives (decimal values).
enum DisplayAdapter : uint8_t {
  ADAPTER_NONE = 0,
  ADAPTER_MDA = 1,
  ADAPTER_CGA = 2,
  ADAPTER_EGA = 3,
  ADAPTER_MCGA = 4,
  ADAPTER_VGA = 5,
  ADAPTER_VGA_TSENG = 8,
  ADAPTER_VGA_PARADISE = 16,
  ADAPTER_VGA_VIDEO7 = 32,
  ADAPTER_HGC = 80,
  ADAPTER_HGC_PLUS = 81,
  ADAPTER_INCOLOR = 82,
};

// The display attached to the chosen adapter.
enum DisplayType : uint8_t {
  DISPLAY_NONE = 0,
  DISPLAY_MONO = 1,
  DISPLAY_CGA_COLOUR = 2,
  DISPLAY_EGA_COLOUR = 3,
  DISPLAY_PS2_MONO = 4,
  DISPLAY_PS2_COLOUR = 5,
};

struct VideoState {
  // Output path: both 0 writes straight into video memory.
  int snow_writes = 0;  // /SNOW: store cell by cell inside the retrace
  int use_bios = 0;     // /BIOS: write through the video BIOS

  int columns = 80;
  int rows = 25;
  int page_bytes = 4096;
  int display_page = 0;  // the page the adapter shows
  int write_page = 0;    // the page output goes to
  int mode = 3;
  int mono = 0;
  uint16_t screen_segment = 0xB800;
  FarAddress display_page_address = 0xB8000000;
  FarAddress write_page_address = 0xB8000000;
  int blink_enabled = 1;  // 0: attribute bit 7 selects a bright background

  int startup_mode = 3;
  int startup_columns = 80;
  int startup_cursor_start = 6;  // scan lines found in the BIOS data area
  int startup_cursor_end = 7;
  // Cursor shapes as start line * 256 + end line: the one last set (0 while
  // hidden) and the one read back when the cursor was last hidden (0: none).
  uint16_t saved_cursor_lines = 0;
  uint16_t hidden_cursor_lines = 0;

  // What `switch_adapter` found, for `restore_adapter`.
  uint8_t saved_equipment_byte = 0;
  int saved_display_page = 0;
  int saved_write_page = 0;
  uint8_t adapter_switched = 0;  // 1 from a switch until the restore

  // Adapter detection.
  uint8_t mda_active = 0, cga_active = 0, ega_active = 0;
  uint8_t vga_active = 0;  // VGA or MCGA is the active display
  uint8_t hercules_present = 0, hercules_active = 0;
  uint8_t enhanced_active = 0;  // EGA or VGA active
  uint8_t ega_colour_mode = 0;  // an EGA running in a colour mode
  uint8_t mda_present = 0, cga_present = 0, ega_present = 0;
  uint8_t combination_supported = 0;  // the BIOS answers the display-combination call

  // The main and second adapter codes found by `init_display`, and the
  // display on the main one.
  uint8_t adapter = ADAPTER_NONE;
  uint8_t second_adapter = ADAPTER_NONE;
  uint8_t display_type = DISPLAY_NONE;
};

VideoState& video_state();
// Back to the state before `init_screen` (for tests).
void reset_video_state();

// The attribute byte of a colour pair: bg * 16 + fg.
uint8_t colour_attribute(int fg, int bg);
// The same, where a foreground of 16..31 means a blinking foreground
// fg - 16 (attribute bit 7 set).
uint8_t blinking_attribute(int fg, int bg);

}  // namespace kv
