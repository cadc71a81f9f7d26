#pragma once
// Start-up of the screen layer, the video mode and its geometry, display
// and write pages, blinking against bright backgrounds, and the attribute
// under the cursor.

namespace kv {

// The first call of every program's start-up: detects the adapters and
// records the start-up mode, geometry, pages and cursor. Returns the
// start-up mode.
int init_screen();

// After the configuration has been read: identifies the adapter (switching
// to a colour one when /COLOR asks for it), selects the 80-column text mode
// or clears the screen when it is already in force, and turns on bright
// backgrounds.
void init_display();

// With -1: reads the current mode and geometry into the `VideoState` and
// returns the mode (-1 for a mode above 19, leaving the state alone).
// With a mode number: sets it through the BIOS (which clears the screen),
// then reads the geometry back and returns the mode now in force.
int select_video_mode(int mode);

// The page the adapter shows (BIOS function 05h) and the page output goes
// to (no BIOS call). Pages are 0..7.
void select_display_page(int page);
void select_write_page(int page);

// 1: attribute bit 7 makes text blink; 0: it selects a bright background.
void set_blink(int on);

// The attribute byte under the cursor of the displayed page.
int read_cell_attribute();

}  // namespace kv
