#pragma once
// Constants shared by the two fast CRC-16 forms, all derived at compile
// time from the generator polynomial x^16 + x^12 + x^5 + 1.

#include <array>
#include <cstdint>

namespace kv::crc16_paths {

inline constexpr std::uint32_t CRC16_POLYNOMIAL = 0x11021;

// x^n mod the generator: the factor that moves a remainder n bits on.
constexpr std::uint16_t power_of_x_mod(unsigned n) {
  std::uint32_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r & 0x10000) r ^= CRC16_POLYNOMIAL;
  }
  return static_cast<std::uint16_t>(r);
}

// SLICE_TABLES[k][v] = v * x^(16 + 8k) mod the generator; table 0 is the
// classic byte table of the augmented CRC.
using SliceTables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr SliceTables make_slice_tables() {
  SliceTables t{};
  for (unsigned v = 0; v < 256; ++v) {
    std::uint32_t r = v << 8;
    for (int bit = 0; bit < 8; ++bit) {
      r <<= 1;
      if (r & 0x10000) r ^= CRC16_POLYNOMIAL;
    }
    t[0][v] = static_cast<std::uint16_t>(r);
  }
  for (unsigned k = 1; k < 8; ++k) {
    for (unsigned v = 0; v < 256; ++v) {
      const std::uint16_t prev = t[k - 1][v];
      t[k][v] = static_cast<std::uint16_t>((prev << 8) ^ t[0][prev >> 8]);
    }
  }
  return t;
}

inline constexpr SliceTables SLICE_TABLES = make_slice_tables();

}  // namespace kv::crc16_paths
