#pragma once
// The fixed code of LZHUF match positions (0-4,094, the distance back
// minus one): the upper six bits through a canonical prefix code of the
// lengths below, the lower six bits as they stand.

#include <array>
#include <cstdint>

namespace kv {

struct LzhufPositionCode {
  // Per upper value 0-63: the code length (3-8) and the code itself,
  // left-aligned in a byte.
  std::array<std::uint8_t, 64> length{};
  std::array<std::uint8_t, 64> code{};
  // Per byte of the stream: the upper value whose code starts it and that
  // code's length.
  std::array<std::uint8_t, 256> value_of_byte{};
  std::array<std::uint8_t, 256> length_of_byte{};
};

constexpr LzhufPositionCode make_lzhuf_position_code() {
  // Lengths 3, 4, 5, 6, 7, 8 for 1, 3, 8, 12, 24 and 16 values in order.
  constexpr std::array<unsigned, 6> counts{1, 3, 8, 12, 24, 16};
  LzhufPositionCode t{};
  unsigned value = 0;
  unsigned code = 0;  // right-aligned, `len` bits
  unsigned len = 3;
  for (unsigned group = 0; group < counts.size(); ++group, ++len) {
    if (group > 0) code <<= 1;
    for (unsigned n = 0; n < counts[group]; ++n, ++value, ++code) {
      const unsigned left = code << (8 - len);
      t.length[value] = static_cast<std::uint8_t>(len);
      t.code[value] = static_cast<std::uint8_t>(left);
      for (unsigned b = left; b < left + (1u << (8 - len)); ++b) {
        t.value_of_byte[b] = static_cast<std::uint8_t>(value);
        t.length_of_byte[b] = static_cast<std::uint8_t>(len);
      }
    }
  }
  return t;
}

inline constexpr LzhufPositionCode LZHUF_POSITION_CODE = make_lzhuf_position_code();

// The code fills the byte space exactly: the last value ends at FFh.
static_assert(LZHUF_POSITION_CODE.code[63] == 0xFF && LZHUF_POSITION_CODE.length[63] == 8);
static_assert(LZHUF_POSITION_CODE.code[1] == 0x20 && LZHUF_POSITION_CODE.code[4] == 0x50);

}  // namespace kv
