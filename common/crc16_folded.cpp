// The carry-less-multiply form of the CRC-16: the data is taken as one
// long polynomial (first byte highest, bit 7 first, as the bitwise routine
// feeds it) and folded 128 bits at a time onto the next block, which keeps
// the value congruent modulo the generator. The last 16 to 31 bytes go
// through the tables, which give the exact remainder.

#include <array>
#include <cstring>

#include "common/crc16_paths.h"
#include "common/crc16_tables.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KV_CRC16_FOLDING 1
#endif

namespace kv::crc16_paths {

#ifdef KV_CRC16_FOLDING

bool folding_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}

namespace {

// Factors for moving a 128-bit value on by `bits`: its high 64 bits by
// x^(bits + 64), its low 64 bits by x^bits.
#define KV_FOLD_FACTORS(bits) \
  _mm_set_epi64x(power_of_x_mod((bits) + 64), power_of_x_mod(bits))

__attribute__((target("pclmul,ssse3"))) inline __m128i load_msb_first(const std::uint8_t* p) {
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

// x * x^bits, reduced to at most 79 significant bits.
__attribute__((target("pclmul,ssse3"))) inline __m128i fold(__m128i x, __m128i factors) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, factors, 0x11), _mm_clmulepi64_si128(x, factors, 0x00));
}

}  // namespace

__attribute__((target("pclmul,ssse3"))) std::uint16_t crc16_folded(std::span<const std::uint8_t> buffer) {
  const std::uint8_t* p = buffer.data();
  std::size_t n = buffer.size();
  if (n < 32) return crc16_sliced(buffer);

  const __m128i by128 = KV_FOLD_FACTORS(128);
  __m128i x;
  if (n >= 128) {
    // Four lanes side by side hide the latency of the multiplier.
    const __m128i by512 = KV_FOLD_FACTORS(512);
    __m128i x0 = load_msb_first(p), x1 = load_msb_first(p + 16);
    __m128i x2 = load_msb_first(p + 32), x3 = load_msb_first(p + 48);
    p += 64;
    n -= 64;
    while (n >= 64) {
      x0 = _mm_xor_si128(fold(x0, by512), load_msb_first(p));
      x1 = _mm_xor_si128(fold(x1, by512), load_msb_first(p + 16));
      x2 = _mm_xor_si128(fold(x2, by512), load_msb_first(p + 32));
      x3 = _mm_xor_si128(fold(x3, by512), load_msb_first(p + 48));
      p += 64;
      n -= 64;
    }
    x = _mm_xor_si128(fold(x0, by128), x1);
    x = _mm_xor_si128(fold(x, by128), x2);
    x = _mm_xor_si128(fold(x, by128), x3);
  } else {
    x = load_msb_first(p);
    p += 16;
    n -= 16;
  }
  while (n >= 16) {
    x = _mm_xor_si128(fold(x, by128), load_msb_first(p));
    p += 16;
    n -= 16;
  }

  // The folded value as 16 bytes, highest first, followed by the rest: the
  // same remainder as the whole buffer.
  std::array<std::uint8_t, 32> tail{};
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(tail.data()), _mm_shuffle_epi8(x, reverse));
  std::memcpy(tail.data() + 16, p, n);
  return crc16_sliced(std::span<const std::uint8_t>(tail.data(), 16 + n));
}

#undef KV_FOLD_FACTORS

#else

bool folding_supported() { return false; }

std::uint16_t crc16_folded(std::span<const std::uint8_t> buffer) { return crc16_sliced(buffer); }

#endif

}  // namespace kv::crc16_paths
