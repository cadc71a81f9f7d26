#pragma once
// The cursor-shape pair the screen blanking saves and restores. Unlike the
// toolkit's get_cursor_lines and set_cursor_lines they pass the scan lines
// separately, go straight to the BIOS (no switching-off of the EGA cursor
// emulation, so a read followed by a set gives back exactly what was read)
// and leave the toolkit's record of the last shape alone.

namespace kv {

// The start and end scan lines of the cursor of the page the BIOS shows
// (the page byte at 0040:0062), by BIOS video function 03h.
void get_cursor_shape(int& start, int& end);

// BIOS video function 01h with CH = start and CL = end, for that page.
void set_cursor_shape(int start, int end);

}  // namespace kv
