#pragma once
// A screen where every cell differs from its neighbours, and the bytes of
// video memory, for tests that show a screen put back byte for byte.

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace kvtest {

constexpr uint32_t COLOUR_VIDEO = 0xB8000;
constexpr int SCREEN_BYTES = 80 * 25 * 2;

// Fills the 80x25 cells with characters and attributes that change from
// cell to cell, so a cell put back in the wrong place shows.
inline void fill_screen_pattern(pc::Machine& m, int seed = 0) {
  for (int cell = 0; cell < 80 * 25; ++cell) {
    m.memory.write8(COLOUR_VIDEO + cell * 2, static_cast<uint8_t>('!' + (cell + seed) % 90));
    m.memory.write8(COLOUR_VIDEO + cell * 2 + 1, static_cast<uint8_t>(1 + (cell * 7 + seed) % 254));
  }
}

// `count` bytes of video memory from `offset`.
inline std::vector<uint8_t> video_bytes(pc::Machine& m, int offset = 0, int count = SCREEN_BYTES) {
  std::vector<uint8_t> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = m.memory.read8(COLOUR_VIDEO + offset + i);
  return out;
}

}  // namespace kvtest
