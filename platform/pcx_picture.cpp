/*
 * Turns the bytes of a PCX file into coloured pixels in two steps: decoding yields raw values, and
 * a separate palette lookup gives them colour. Decoding and palette choice each parse the header
 * again from the same file bytes and return nothing when it fails the usability check, so they can
 * run in either order. Colouring then joins their results, which have to come from the same file
 * to make sense. No state is shared between calls, and the header encoder writes the fields at the
 * offsets where the parser reads them.
 */
#include "platform/pcx_picture.h"

#include <algorithm>

namespace pc {

namespace {

// Low byte first, so 7F 02 reads as 0x027F, or 639. There is no bounds check: the caller must have
// made sure that at + 1 is inside the data.
uint16_t le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

void put16(std::array<uint8_t, kPcxHeaderSize>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The 16 colours of the EGA and VGA text modes, 0xRRGGBB.
constexpr std::array<uint32_t, 16> kEgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void set_entry(std::array<uint8_t, kPcxPaletteBytes>& palette, size_t index, uint32_t rgb) {
  palette[index * 3] = static_cast<uint8_t>(rgb >> 16);
  palette[index * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
  palette[index * 3 + 2] = static_cast<uint8_t>(rgb);
}

}  // namespace

// Copies the fields without judging them, so a result only means that 128 bytes were there. The
// size test must come before the reads; the last copy, 54 bytes from offset 74, ends exactly at
// 128.
std::optional<PcxHeader> parse_pcx_header(std::span<const uint8_t> b) {
  if (b.size() < kPcxHeaderSize) return std::nullopt;
  PcxHeader h;
  h.manufacturer = b[0];
  h.version = b[1];
  h.encoding = b[2];
  h.bits_per_pixel = b[3];
  h.x_min = le16(b, 4);
  h.y_min = le16(b, 6);
  h.x_max = le16(b, 8);
  h.y_max = le16(b, 10);
  h.horizontal_resolution = le16(b, 12);
  h.vertical_resolution = le16(b, 14);
  std::copy_n(b.begin() + 16, 48, h.palette.begin());
  h.reserved = b[64];
  h.planes = b[65];
  h.bytes_per_line = le16(b, 66);
  h.palette_info = le16(b, 68);
  h.screen_width = le16(b, 70);
  h.screen_height = le16(b, 72);
  std::copy_n(b.begin() + 74, 54, h.filler.begin());
  return h;
}

std::array<uint8_t, kPcxHeaderSize> encode_pcx_header(const PcxHeader& h) {
  std::array<uint8_t, kPcxHeaderSize> b{};
  b[0] = h.manufacturer;
  b[1] = h.version;
  b[2] = h.encoding;
  b[3] = h.bits_per_pixel;
  put16(b, 4, h.x_min);
  put16(b, 6, h.y_min);
  put16(b, 8, h.x_max);
  put16(b, 10, h.y_max);
  put16(b, 12, h.horizontal_resolution);
  put16(b, 14, h.vertical_resolution);
  std::copy(h.palette.begin(), h.palette.end(), b.begin() + 16);
  b[64] = h.reserved;
  b[65] = h.planes;
  put16(b, 66, h.bytes_per_line);
  put16(b, 68, h.palette_info);
  put16(b, 70, h.screen_width);
  put16(b, 72, h.screen_height);
  std::copy(h.filler.begin(), h.filler.end(), b.begin() + 74);
  return b;
}

bool pcx_header_usable(const PcxHeader& h) {
  if (h.manufacturer != 0x0A || h.encoding > 1) return false;
  int bpp = h.bits_per_pixel;
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) return false;
  if (h.planes < 1 || h.planes > 4) return false;
  if (h.x_max < h.x_min || h.y_max < h.y_min) return false;
  if (h.width() > kPcxMaxSide || h.height() > kPcxMaxSide) return false;
  // Rounds a row up to whole bytes: 639 pixels of 1 bit need (639 + 7) / 8 = 80 bytes in each
  // plane. With a shorter line the decoder would read beyond the plane's own bytes.
  return h.bytes_per_line >= (h.width() * bpp + 7) / 8;
}

std::optional<PcxPixels> decode_pcx_pixels(std::span<const uint8_t> file) {
  std::optional<PcxHeader> header = parse_pcx_header(file);
  if (!header || !pcx_header_usable(*header)) return std::nullopt;
  const PcxHeader& h = *header;
  const int width = h.width();
  const int height = h.height();
  const int bpp = h.bits_per_pixel;
  const size_t line_bytes = static_cast<size_t>(h.bytes_per_line) * h.planes;

  // The data is one stream of runs: a run may go on past the end of a scan
  // line, as some writers let it.
  std::vector<uint8_t> data(line_bytes * static_cast<size_t>(height), 0);
  size_t in = kPcxHeaderSize;
  size_t out = 0;
  while (out < data.size() && in < file.size()) {
    uint8_t b = file[in++];
    // A coded byte with both top bits set holds a count in its low six bits, and the next byte is
    // the value: C5 07 gives five bytes of 07, C0 07 gives none. A literal of C0 or more must
    // therefore be written as a run of one.
    if (h.encoding == 1 && (b & 0xC0) == 0xC0) {
      // A count with no value after it ends the decoding; the rest of the buffer keeps its zeros.
      if (in >= file.size()) break;
      size_t count = b & 0x3Fu;
      uint8_t value = file[in++];
      for (; count > 0 && out < data.size(); --count) data[out++] = value;
    } else {
      data[out++] = b;
    }
  }

  PcxPixels p;
  p.width = width;
  p.height = height;
  p.direct_colour = h.bits() > 8;
  p.values.assign(static_cast<size_t>(width) * height, 0);
  const unsigned mask = (1u << bpp) - 1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = data.data() + static_cast<size_t>(y) * line_bytes;
    for (int x = 0; x < width; ++x) {
      const size_t bit = static_cast<size_t>(x) * bpp;
      // The leftmost pixel sits in the highest bits. At 2 bits per pixel, x = 5 starts at bit 10,
      // so it lies in byte 1 with a shift of 8 - 2 - 2 = 4.
      const int shift = 8 - bpp - static_cast<int>(bit % 8);
      uint32_t value = 0;
      for (int plane = 0; plane < h.planes; ++plane) {
        unsigned v = (line[static_cast<size_t>(plane) * h.bytes_per_line + bit / 8] >> shift) & mask;
        if (p.direct_colour) {
          // Red, green and blue planes; a fourth plane (intensity or alpha)
          // is not shown. Fewer than 8 bits are scaled up to 8.
          if (plane < 3) value |= (v * 255u / mask) << (16 - 8 * plane);
        } else {
          // Later planes supply higher bits of the index: four 1-bit planes reading 1, 0, 1, 0
          // from plane 0 on give 5.
          value |= v << (plane * bpp);
        }
      }
      p.values[static_cast<size_t>(y) * width + x] = value;
    }
  }
  return p;
}

// Entries not set here stay black from the zeroed array, which is how entry 0 of the 1-bit and
// 2-bit palettes gets its colour.
std::array<uint8_t, kPcxPaletteBytes> default_pcx_palette(int bits) {
  std::array<uint8_t, kPcxPaletteBytes> palette{};
  if (bits <= 1) {
    set_entry(palette, 1, 0xFFFFFF);
  } else if (bits == 2) {
    set_entry(palette, 1, 0x55FFFF);
    set_entry(palette, 2, 0xFF55FF);
    set_entry(palette, 3, 0xFFFFFF);
  } else {
    for (size_t i = 0; i < kEgaColours.size(); ++i) set_entry(palette, i, kEgaColours[i]);
    if (bits > 4) {
      for (size_t i = 16; i < 256; ++i) {
        // Spreads 240 greys over the full range: entry 16 gets 0 and entry 255 gets 239 * 255 /
        // 239 = 255. The multiplication below copies the level into all three colour bytes.
        uint32_t grey = static_cast<uint32_t>((i - 16) * 255 / 239);
        set_entry(palette, i, grey * 0x010101u);
      }
    }
  }
  return palette;
}

std::optional<std::array<uint8_t, kPcxPaletteBytes>> pcx_palette(std::span<const uint8_t> file) {
  std::optional<PcxHeader> header = parse_pcx_header(file);
  if (!header || !pcx_header_usable(*header)) return std::nullopt;
  const PcxHeader& h = *header;
  std::array<uint8_t, kPcxPaletteBytes> palette{};
  if (h.bits() > 8) return palette;
  if (h.bits() > 4) {
    // The marker and 768 colour bytes make 769, counted back from the end of the file. A file too
    // short to hold them after the header gives 0, which can stand for "no palette" because a real
    // position is at least 128.
    const size_t at = file.size() >= kPcxHeaderSize + 769 ? file.size() - 769 : 0;
    if (at != 0 && file[at] == 0x0C) {
      std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at) + 1, kPcxPaletteBytes, palette.begin());
      return palette;
    }
    if (h.version == 3) return default_pcx_palette(h.bits());
    return std::nullopt;
  }
  if (h.version == 3) return default_pcx_palette(h.bits());
  std::copy(h.palette.begin(), h.palette.end(), palette.begin());
  // A two-colour picture whose header gives both entries the same colour
  // (writers often leave the palette empty) shows white on black, as a
  // monochrome display shows it.
  if (h.bits() == 1 && std::equal(palette.begin(), palette.begin() + 3, palette.begin() + 3))
    return default_pcx_palette(1);
  return palette;
}

RgbPicture colour_pcx_pixels(const PcxPixels& pixels,
                             const std::array<uint8_t, kPcxPaletteBytes>& palette) {
  RgbPicture picture;
  picture.width = pixels.width;
  picture.height = pixels.height;
  picture.pixels.resize(pixels.values.size());
  for (size_t i = 0; i < pixels.values.size(); ++i) {
    uint32_t v = pixels.values[i];
    if (pixels.direct_colour) {
      picture.pixels[i] = v;
    } else {
      // The mask keeps the lookup inside the palette whatever the value: index 255 reads bytes 765
      // to 767.
      size_t e = (v & 0xFF) * 3;
      picture.pixels[i] = (static_cast<uint32_t>(palette[e]) << 16) |
                          (static_cast<uint32_t>(palette[e + 1]) << 8) | palette[e + 2];
    }
  }
  return picture;
}

}  // namespace pc
