#pragma once
// Shows a graphics-mode picture on a text terminal: two pixel rows per
// character cell, the upper one as the foreground of an upper half block
// and the lower one as its background. The picture is scaled to fit the
// screen's cells keeping its shape on the display it was made for, and
// centred on black. Colours go out in 24 bits where the terminal announces
// it (COLORTERM), else as the nearest of its 256, 16 or 8 colours; a
// terminal without colours gets shades by brightness.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pcx_picture.h"
#include "platform/terminal_caps.h"

namespace pc {

// The picture on a grid of `columns` x 2 * `rows` half cells (0xRRGGBB,
// row by row). A half cell is taken as square, as a terminal cell is about
// twice as high as wide; `pixel_aspect` is a pixel's width to its height.
// Each half cell is the average of the pixels it covers.
std::vector<uint32_t> picture_half_cells(const RgbPicture& picture, double pixel_aspect,
                                         int columns, int rows);

// The nearest colour of the xterm 256-colour palette (its 6x6x6 cube and
// its grey ramp, 16-255), and the nearest of the 16 (or first 8) PC colours.
int nearest_xterm_colour(uint32_t rgb);
int nearest_pc_colour(uint32_t rgb, int count);

// The bytes that draw the picture (or, without one, a black screen) on the
// top left `columns` x `rows` cells, cursor hidden, pen reset afterwards.
std::string render_picture(const RgbPicture* picture, double pixel_aspect,
                           const TerminalCaps& caps, int columns, int rows);

}  // namespace pc
