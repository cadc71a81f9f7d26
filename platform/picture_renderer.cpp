/*
 * Scales a picture down or up to a grid of half cells, then writes the terminal bytes that paint
 * that grid row by row. The terminal's capabilities pick one colour style for the whole picture,
 * and each cell takes its two colours from a pair of neighbouring grid rows. The renderer
 * remembers the last colour pair it sent, so colour sequences go out only when the pair changes.
 * Nothing is kept between calls: each returned string sets up the terminal state it needs.
 */
#include "platform/picture_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/cp437.h"
#include "platform/terminal_pen.h"

namespace pc {

namespace {

constexpr char32_t kUpperHalf = U'\u2580';
constexpr std::array<uint32_t, 16> kPcColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

// A squared, weighted difference, good only for comparing candidates. Its largest value, 9 * 255 *
// 255 = 585225, fits an int easily.
int distance(uint32_t a, uint32_t b) {
  int dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;  // weighted as the eye sees it
}

uint32_t rgb_of(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// A tie keeps the lower level because the comparison is strict: 115 is 20 away from both 95 and
// 135 and gives index 1.
int cube_index(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[static_cast<size_t>(i)] - v) < std::abs(kCubeLevels[static_cast<size_t>(best)] - v)) best = i;
  return best;
}

// How the renderer sets a colour.
enum class ColourStyle { Direct, Xterm256, Pc16, Pc8, Shades };

// Tests run from richest to poorest, so a terminal with direct colour gets it whatever its colour
// count says.
ColourStyle style_for(const TerminalCaps& caps) {
  if (caps.direct_colour) return ColourStyle::Direct;
  if (caps.colours >= 256) return ColourStyle::Xterm256;
  if (caps.colours >= 16) return ColourStyle::Pc16;
  if (caps.colours >= 8) return ColourStyle::Pc8;
  return ColourStyle::Shades;
}

std::string colour_bytes(ColourStyle style, const TerminalCaps& caps, uint32_t fg, uint32_t bg) {
  switch (style) {
    case ColourStyle::Direct:
      // SGR 38;2 and 48;2: 24-bit foreground and background
      return "\x1b[38;2;" + std::to_string(red(fg)) + ";" + std::to_string(green(fg)) + ";" +
             std::to_string(blue(fg)) + ";48;2;" + std::to_string(red(bg)) + ";" +
             std::to_string(green(bg)) + ";" + std::to_string(blue(bg)) + "m";
    case ColourStyle::Xterm256:
      return expand(caps.setaf, nearest_xterm_colour(fg)) + expand(caps.setab, nearest_xterm_colour(bg));
    case ColourStyle::Pc16:
    case ColourStyle::Pc8: {
      int count = style == ColourStyle::Pc16 ? 16 : 8;
      int f = terminal_colour(nearest_pc_colour(fg, count), caps.colours);
      int b = terminal_colour(nearest_pc_colour(bg, count), caps.colours);
      return expand(caps.setaf, f) + expand(caps.setab, b);  // foreground, background
    }
    // No colour bytes here: the drawing loop handles shades before it would ask for any.
    case ColourStyle::Shades: return {};
  }
  return {};
}

}  // namespace

int nearest_xterm_colour(uint32_t rgb) {
  int r = cube_index(red(rgb)), g = cube_index(green(rgb)), b = cube_index(blue(rgb));
  uint32_t cube = rgb_of(kCubeLevels[static_cast<size_t>(r)], kCubeLevels[static_cast<size_t>(g)],
                         kCubeLevels[static_cast<size_t>(b)]);
  int average = (red(rgb) + green(rgb) + blue(rgb)) / 3;
  // Ramp levels run from 8 to 238 in steps of 10. An average of 128 gives step 12 and level 128;
  // the clamp holds 255, which would give step 25, at 23.
  int step = std::clamp((average - 3) / 10, 0, 23);
  int level = 8 + 10 * step;
  uint32_t grey = rgb_of(level, level, level);
  // Grey wins only when strictly closer. For 0x808080 the ramp matches exactly while the nearest
  // cube level is 135, so the result is 232 + 12 = 244.
  if (distance(grey, rgb) < distance(cube, rgb)) return 232 + step;
  return 16 + 36 * r + 6 * g + b;
}

int nearest_pc_colour(uint32_t rgb, int count) {
  int best = 0;
  for (int i = 1; i < count && i < 16; ++i)
    if (distance(kPcColours[static_cast<size_t>(i)], rgb) < distance(kPcColours[static_cast<size_t>(best)], rgb)) best = i;
  return best;
}

std::vector<uint32_t> picture_half_cells(const RgbPicture& picture, double pixel_aspect, int columns,
                                         int rows) {
  const int grid_w = columns;
  const int grid_h = rows * 2;
  std::vector<uint32_t> grid(static_cast<size_t>(grid_w) * grid_h, 0);
  // An empty picture or a useless aspect leaves the grid black, and returning here avoids dividing
  // by zero below.
  if (picture.width <= 0 || picture.height <= 0 || pixel_aspect <= 0) return grid;
  const double shown_w = picture.width * pixel_aspect;
  // The tighter direction sets the scale for both. A 640 x 480 picture with square pixels on 80 x
  // 25 cells has a grid of 80 x 50: the height limits it to 50 / 480, giving 67 x 50 half cells,
  // starting at column 6.
  const double scale = std::min(grid_w / shown_w, grid_h / static_cast<double>(picture.height));
  // At least 1 in each direction, so a very flat or narrow picture still shows and the divisions
  // by out_w and out_h are valid.
  const int out_w = std::clamp(static_cast<int>(std::lround(shown_w * scale)), 1, grid_w);
  const int out_h = std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, grid_h);
  const int x0 = (grid_w - out_w) / 2;
  const int y0 = (grid_h - out_h) / 2;
  for (int ty = 0; ty < out_h; ++ty) {
    int sy0 = static_cast<int>(static_cast<long>(ty) * picture.height / out_h);
    // When enlarging, start and end can fall on the same source row; taking at least one row keeps
    // the pixel count n above zero. When shrinking 480 rows to 50, row 0 averages source rows 0 to
    // 8 and row 1 rows 9 to 18.
    int sy1 = std::max(sy0 + 1, static_cast<int>(static_cast<long>(ty + 1) * picture.height / out_h));
    for (int tx = 0; tx < out_w; ++tx) {
      int sx0 = static_cast<int>(static_cast<long>(tx) * picture.width / out_w);
      int sx1 = std::max(sx0 + 1, static_cast<int>(static_cast<long>(tx + 1) * picture.width / out_w));
      uint64_t r = 0, g = 0, b = 0, n = 0;
      for (int y = sy0; y < sy1; ++y) {
        for (int x = sx0; x < sx1; ++x) {
          uint32_t c = picture.at(x, y);
          r += static_cast<uint64_t>(red(c));
          g += static_cast<uint64_t>(green(c));
          b += static_cast<uint64_t>(blue(c));
          ++n;
        }
      }
      grid[static_cast<size_t>(y0 + ty) * grid_w + (x0 + tx)] =
          rgb_of(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
    }
  }
  return grid;
}

std::string render_picture(const RgbPicture* picture, double pixel_aspect, const TerminalCaps& caps,
                           int columns, int rows) {
  std::string out = caps.sgr0 + caps.civis;  // attributes off, cursor invisible
  std::vector<uint32_t> grid = picture != nullptr
                                   ? picture_half_cells(*picture, pixel_aspect, columns, rows)
                                   : std::vector<uint32_t>(static_cast<size_t>(columns) * rows * 2, 0);
  const ColourStyle style = style_for(caps);
  // A terminal that wraps as soon as the last column is filled would scroll the whole picture up
  // after the bottom right cell, so that cell is left undrawn.
  const bool corner_scrolls = caps.auto_margins && !caps.delayed_wrap;
  bool pen_known = false;
  uint32_t pen_fg = 0, pen_bg = 0;
  for (int row = 0; row < rows; ++row) {
    out += expand(caps.cup, row, 0);  // cursor address
    for (int column = 0; column < columns; ++column) {
      if (corner_scrolls && row == rows - 1 && column == columns - 1) break;
      uint32_t top = grid[static_cast<size_t>(2 * row) * columns + column];
      uint32_t bottom = grid[static_cast<size_t>(2 * row + 1) * columns + column];
      if (style == ColourStyle::Shades) {
        // Brightness of the cell as one of five shades.
        static constexpr std::array<char32_t, 5> kShades = {U' ', U'\u2591', U'\u2592', U'\u2593', U'\u2588'};
        // Averages all six components, then splits 0 to 255 into five bands: 51 still gives a
        // space, 52 gives the lightest shade and 255 the full block.
        int light = (red(top) + green(top) + blue(top) + red(bottom) + green(bottom) + blue(bottom)) / 6;
        append_utf8(out, kShades[static_cast<size_t>(std::min(light * 5 / 256, 4))]);
        continue;
      }
      // The known flag forces colours out for the first cell, which could otherwise match the
      // initial black pair and be drawn in the terminal's default colours.
      if (!pen_known || top != pen_fg || bottom != pen_bg) {
        out += colour_bytes(style, caps, top, bottom);
        pen_known = true;
        pen_fg = top;
        pen_bg = bottom;
      }
      append_utf8(out, kUpperHalf);
    }
  }
  out += caps.sgr0;  // attributes off
  return out;
}

}  // namespace pc
