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

int pcx_bytes_per_line(const PcxSpec& spec) {
  int bytes = (spec.width * spec.bits_per_pixel + 7) / 8;
  return bytes + (bytes & 1);
}

std::string write_pcx(const PcxSpec& spec) {
  std::string out(128, '\0');
  out[0] = 0x0A;
  out[1] = static_cast<char>(spec.version);
  out[2] = spec.run_length ? 1 : 0;
  out[3] = static_cast<char>(spec.bits_per_pixel);
  put16(out, 4, 0);
  put16(out, 6, 0);
  put16(out, 8, spec.width - 1);
  put16(out, 10, spec.height - 1);
  put16(out, 12, spec.horizontal_resolution);
  put16(out, 14, spec.vertical_resolution);
  for (size_t i = 0; i < 48; ++i) out[16 + i] = static_cast<char>(spec.header_palette[i]);
  out[65] = static_cast<char>(spec.planes);
  const int bpl = pcx_bytes_per_line(spec);
  put16(out, 66, bpl);
  put16(out, 68, 1);

  const bool direct = spec.bits_per_pixel * spec.planes > 8;
  const uint32_t mask = (1u << spec.bits_per_pixel) - 1;
  std::vector<uint8_t> all;
  for (int y = 0; y < spec.height; ++y) {
    std::vector<uint8_t> line(static_cast<size_t>(bpl) * spec.planes, 0);
    for (int plane = 0; plane < spec.planes; ++plane) {
      for (int x = 0; x < spec.width; ++x) {
        uint32_t pixel = spec.pixels[static_cast<size_t>(y * spec.width + x)];
        uint32_t v;
        if (direct) {
          int shift = plane < 3 ? 16 - 8 * plane : 24;
          v = ((pixel >> shift) & 0xFF) >> (8 - spec.bits_per_pixel);
        } else {
          v = (pixel >> (plane * spec.bits_per_pixel)) & mask;
        }
        int bit = x * spec.bits_per_pixel;
        line[static_cast<size_t>(plane * bpl + bit / 8)] |=
            static_cast<uint8_t>(v << (8 - spec.bits_per_pixel - bit % 8));
      }
    }
    if (!spec.run_length) {
      out.append(line.begin(), line.end());
    } else if (spec.runs_across_lines) {
      all.insert(all.end(), line.begin(), line.end());
    } else {
      encode_runs(line, out);
    }
  }
  if (spec.run_length && spec.runs_across_lines) encode_runs(all, out);
  if (spec.end_palette) {
    out += '\x0C';
    out.append(spec.end_palette->begin(), spec.end_palette->end());
  }
  return out;
}

}  // namespace kvtest
