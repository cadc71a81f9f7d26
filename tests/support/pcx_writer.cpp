/*
 * Builds a PCX file in memory: a 128-byte header, the scan lines with their planes one after
 * another, then optionally a palette. Each line is packed as raw bytes first, and only then stored
 * or run-length coded.
 */
#include "support/pcx_writer.h"

namespace kvtest {

namespace {

void put16(std::string& out, size_t at, int value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void encode_runs(const std::vector<uint8_t>& bytes, std::string& out) {
  size_t i = 0;
  while (i < bytes.size()) {
    uint8_t value = bytes[i];
    size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == value && run < 63) ++run;
    // A byte with both top bits set would read as a count, so even a single one is written as a
    // run: 0xC5 becomes C1 C5. Five 0x07 become C5 07. The count has six bits, hence the limit of
    // 63.
    if (run > 1 || (value & 0xC0) == 0xC0) {
      out += static_cast<char>(0xC0 | run);
      out += static_cast<char>(value);
    } else {
      out += static_cast<char>(value);
    }
    i += run;
  }
}

}  // namespace

int pcx_bytes_per_line(const PcxDrawing& drawing) {
  int bytes = (drawing.width * drawing.bits_per_pixel + 7) / 8;
  // Rounds up to an even count: 17 pixels of 1 bit need 3 bytes and get 4.
  return bytes + (bytes & 1);
}

std::string write_pcx(const PcxDrawing& drawing) {
  std::string out(128, '\0');
  out[0] = 0x0A;
  out[1] = static_cast<char>(drawing.version);
  out[2] = drawing.run_length ? 1 : 0;
  out[3] = static_cast<char>(drawing.bits_per_pixel);
  put16(out, 4, 0);
  put16(out, 6, 0);
  // The header holds the last coordinate, not the size: width 320 is stored as 319.
  put16(out, 8, drawing.width - 1);
  put16(out, 10, drawing.height - 1);
  put16(out, 12, drawing.horizontal_resolution);
  put16(out, 14, drawing.vertical_resolution);
  for (size_t i = 0; i < 48; ++i) out[16 + i] = static_cast<char>(drawing.header_palette[i]);
  out[65] = static_cast<char>(drawing.planes);
  const int bpl = pcx_bytes_per_line(drawing);
  put16(out, 66, bpl);
  put16(out, 68, 1);

  const bool direct = drawing.bits_per_pixel * drawing.planes > 8;
  const uint32_t mask = (1u << drawing.bits_per_pixel) - 1;
  std::vector<uint8_t> all;
  for (int y = 0; y < drawing.height; ++y) {
    std::vector<uint8_t> line(static_cast<size_t>(bpl) * drawing.planes, 0);
    for (int plane = 0; plane < drawing.planes; ++plane) {
      for (int x = 0; x < drawing.width; ++x) {
        uint32_t pixel = drawing.pixels[static_cast<size_t>(y * drawing.width + x)];
        uint32_t v;
        if (direct) {
          int shift = plane < 3 ? 16 - 8 * plane : 24;
          // Keeps the top bits of the channel: at 4 bits 0xAB gives 0xA.
          v = ((pixel >> shift) & 0xFF) >> (8 - drawing.bits_per_pixel);
        } else {
          v = (pixel >> (plane * drawing.bits_per_pixel)) & mask;
        }
        int bit = x * drawing.bits_per_pixel;
        // The leftmost pixel takes the highest bits. At 2 bits, x = 5 starts at bit 10: byte 1,
        // shifted left by 8 - 2 - 2 = 4.
        line[static_cast<size_t>(plane * bpl + bit / 8)] |=
            static_cast<uint8_t>(v << (8 - drawing.bits_per_pixel - bit % 8));
      }
    }
    if (!drawing.run_length) {
      out.append(line.begin(), line.end());
    } else if (drawing.runs_across_lines) {
      all.insert(all.end(), line.begin(), line.end());
    } else {
      encode_runs(line, out);
    }
  }
  if (drawing.run_length && drawing.runs_across_lines) encode_runs(all, out);
  if (drawing.end_palette) {
    out += '\x0C';
    out.append(drawing.end_palette->begin(), drawing.end_palette->end());
  }
  return out;
}

}  // namespace kvtest
