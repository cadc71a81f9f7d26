#pragma once
// PCX pictures as PC Paintbrush writes them: the 128-byte header, the
// run-length coded scan lines of 1, 2, 4 or 8 bits per pixel in 1 to 4
// planes, and their palettes (16 colours in the header, 256 colours after
// the picture data, or the adapter's default colours for version 3 files,
// which carry none). The graphics kit of the layer decodes pictures with
// these functions and shows them on the console.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pc {

constexpr size_t kPcxHeaderSize = 128;
constexpr size_t kPcxPaletteBytes = 768;  // 256 entries of red, green, blue
// Larger pictures are refused: no display of the period shows them, and a
// damaged header must not make the layer allocate gigabytes.
constexpr int kPcxMaxSide = 4096;

struct PcxHeader {
  uint8_t manufacturer = 0x0A;
  uint8_t version = 5;
  uint8_t encoding = 1;  // 1 run-length coded, 0 stored
  uint8_t bits_per_pixel = 8;
  uint16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  uint16_t horizontal_resolution = 0;  // bytes 12-13
  uint16_t vertical_resolution = 0;    // bytes 14-15
  std::array<uint8_t, 48> palette{};   // 16 entries of red, green, blue
  uint8_t reserved = 0;
  uint8_t planes = 1;
  uint16_t bytes_per_line = 0;  // per plane, of one scan line
  uint16_t palette_info = 1;
  uint16_t screen_width = 0, screen_height = 0;
  std::array<uint8_t, 54> filler{};

  int width() const { return static_cast<int>(x_max) - static_cast<int>(x_min) + 1; }
  int height() const { return static_cast<int>(y_max) - static_cast<int>(y_min) + 1; }
  int bits() const { return bits_per_pixel * planes; }  // bits of one pixel over all planes
};

// Reads the header from the first 128 bytes; none when fewer are given.
std::optional<PcxHeader> parse_pcx_header(std::span<const uint8_t> bytes);
std::array<uint8_t, kPcxHeaderSize> encode_pcx_header(const PcxHeader& header);

// Whether the layer can decode a picture with this header: the PCX mark,
// a known coding, 1, 2, 4 or 8 bits per pixel, 1 to 4 planes, a size within
// kPcxMaxSide and scan lines long enough for the width.
bool pcx_header_usable(const PcxHeader& header);

// A decoded picture in 24-bit colour, 0xRRGGBB per pixel, row by row.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The pixel values of a picture before colours are looked up: for up to 8
// bits a palette index, for more (8 bits in 3 planes) the red, green and
// blue planes packed as 0xRRGGBB.
struct PcxPixels {
  int width = 0;
  int height = 0;
  bool direct_colour = false;
  std::vector<uint32_t> values;
};

// Decodes the scan lines after the header. Data that ends early leaves the
// rest of the picture at 0. None for a header that is not usable.
std::optional<PcxPixels> decode_pcx_pixels(std::span<const uint8_t> file);

// The picture's own palette, 256 entries (unused ones black): the
// 256-colour palette after the data (a 0Ch byte, then 768 bytes) for
// pictures of more than 4 bits, the header's 16 colours for up to 4 bits,
// and the default colours for a version 3 file. None when a picture of
// more than 4 bits has no palette at the end and is not of version 3; a
// picture in direct colour gets an empty (all black) palette.
std::optional<std::array<uint8_t, kPcxPaletteBytes>> pcx_palette(std::span<const uint8_t> file);

// The default colours of a version 3 picture with `bits` bits per pixel:
// black and white for 1 bit, the CGA's black, cyan, magenta and white for
// 2, the 16 EGA colours for up to 4 and the same followed by a grey scale
// for 8.
std::array<uint8_t, kPcxPaletteBytes> default_pcx_palette(int bits);

// Looks the pixels' colours up in `palette`.
RgbPicture colour_pcx_pixels(const PcxPixels& pixels,
                             const std::array<uint8_t, kPcxPaletteBytes>& palette);

}  // namespace pc
