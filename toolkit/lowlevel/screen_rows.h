#pragma once
// Whole runs of screen cells: saving and restoring them for pop-ups, and
// recolouring a rectangle. These work on the screen's first page, in the
// segment the equipment byte names (B000h for a monochrome adapter, else
// B800h), and keep clear of CGA snow by copying inside retraces.

#include <cstdint>
#include <span>

namespace kv {

// Copies `count` character/attribute words from video memory, starting at
// byte `offset` of the video segment, into `buffer`, and back. The copy
// stays on the screen and inside the buffer; returns the number of words
// copied.
int save_screen_rows(int count, int offset, std::span<uint16_t> buffer);
int restore_screen_rows(int count, int offset, std::span<const uint16_t> buffer);

// Rewrites only the attribute bytes of a rectangle (a foreground of 16..31
// blinks). -1 unless 0 <= left <= 79, 0 <= top <= 24, the width is 1..80
// and the height 1..25; the part beyond column 79 or row 24 is left out.
// Else 0.
int set_rect_attribute(int top, int left, int bottom, int right, int fg, int bg);

}  // namespace kv
