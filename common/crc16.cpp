#include "common/crc16.h"

#include "common/crc16_paths.h"
#include "common/crc16_tables.h"

namespace kv {

std::uint16_t crc16_update(std::uint16_t reg, std::uint8_t byte) {
  for (int bit = 7; bit >= 0; --bit) {
    const bool carry = (reg & 0x8000) != 0;
    reg = static_cast<std::uint16_t>((reg << 1) | ((byte >> bit) & 1));
    if (carry) reg ^= 0x1021;
  }
  return reg;
}

std::uint16_t crc16(std::span<const std::uint8_t> buffer) {
  // Below a few dozen bytes the set-up of the folding costs more than it
  // saves.
  static const bool folding = crc16_paths::folding_supported();
  static const bool wide = crc16_paths::wide_folding_supported();
  if (wide && buffer.size() >= 256) return crc16_paths::crc16_folded_wide(buffer);
  if (folding && buffer.size() >= 64) return crc16_paths::crc16_folded(buffer);
  return crc16_paths::crc16_sliced(buffer);
}

namespace crc16_paths {

// Without augmentation the register after a message M is M mod the
// generator. That equals the augmented CRC (M * x^16 mod the generator) of
// M without its last two bytes, XORed with those two bytes read as a
// big-endian number; the augmented form is the one the tables compute.
std::uint16_t crc16_sliced(std::span<const std::uint8_t> buffer) {
  const std::size_t size = buffer.size();
  if (size < 2) return size == 0 ? 0 : buffer[0];
  const std::uint8_t* p = buffer.data();
  std::size_t n = size - 2;
  const auto& t = SLICE_TABLES;
  std::uint16_t crc = 0;
  while (n >= 8) {
    crc = static_cast<std::uint16_t>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^ t[5][p[2]] ^
                                     t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    p += 8;
    n -= 8;
  }
  while (n > 0) {
    crc = static_cast<std::uint16_t>((crc << 8) ^ t[0][(crc >> 8) ^ *p++]);
    --n;
  }
  return static_cast<std::uint16_t>(crc ^ (p[0] << 8) ^ p[1]);
}

}  // namespace crc16_paths
}  // namespace kv
