#pragma once
// Writes PCX pictures for the tests, independently of the layer's decoder:
// any bit depth and plane count, run-length coded or stored, with a header
// palette and optionally the 256-colour palette after the data.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvtest {

struct PcxDrawing {
  int bits_per_pixel = 8;
  int planes = 1;
  int width = 1;
  int height = 1;
  // Per pixel, row by row: the value whose bits are spread over the planes
  // (plane 0 takes the lowest `bits_per_pixel` bits). For direct colour
  // pictures (more than 8 bits) plane 0 is red, 1 green, 2 blue, 3 the
  // fourth byte, each `bits_per_pixel` wide from the top of 0xAARRGGBB.
  std::vector<uint32_t> pixels;
  int version = 5;
  bool run_length = true;
  uint16_t horizontal_resolution = 0;
  uint16_t vertical_resolution = 0;
  std::array<uint8_t, 48> header_palette{};
  std::optional<std::array<uint8_t, 768>> end_palette;
  // Runs go on across scan lines (as some writers do) instead of stopping
  // at the end of each.
  bool runs_across_lines = false;
};

// The whole file.
std::string write_pcx(const PcxDrawing& drawing);

// Bytes per plane of one scan line, as the writer rounds it (even).
int pcx_bytes_per_line(const PcxDrawing& drawing);

}  // namespace kvtest
