// The carry-less-multiply forms of the CRC-16: the data is taken as one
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

bool wide_folding_supported() {
  __builtin_cpu_init();
  return folding_supported() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
}

namespace {

// Evaluated by the compiler, never per call.
template <unsigned N>
inline constexpr long long X_POWER = power_of_x_mod(N);

// Factors for moving a 128-bit value on by `bits`: its high 64 bits by
// x^(bits + 64), its low 64 bits by x^bits.
#define KV_FOLD_FACTORS(bits) _mm_set_epi64x(X_POWER<(bits) + 64>, X_POWER<(bits)>)
#define KV_WIDE_TARGET __attribute__((target("vpclmulqdq,avx2,pclmul,ssse3")))

__attribute__((target("pclmul,ssse3"))) inline __m128i load_msb_first(const std::uint8_t* p) {
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

// x * x^bits, reduced to at most 79 significant bits.
__attribute__((target("pclmul,ssse3"))) inline __m128i fold(__m128i x, __m128i factors) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, factors, 0x11), _mm_clmulepi64_si128(x, factors, 0x00));
}

// Each 128-bit half of a 256-bit register holds one 16-byte block.
KV_WIDE_TARGET inline __m256i load_wide_msb_first(const std::uint8_t* p) {
  const __m256i reverse = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  //
                                           15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), reverse);
}

KV_WIDE_TARGET inline __m256i fold_wide(__m256i x, __m256i factors) {
  return _mm256_xor_si256(_mm256_clmulepi64_epi128(x, factors, 0x11), _mm256_clmulepi64_epi128(x, factors, 0x00));
}

// The folded value as 16 bytes, highest first, followed by the rest: the
// same remainder as the whole buffer.
__attribute__((target("pclmul,ssse3"))) std::uint16_t finish(__m128i x, const std::uint8_t* rest, std::size_t n) {
  std::array<std::uint8_t, 32> tail{};
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(tail.data()), _mm_shuffle_epi8(x, reverse));
  std::memcpy(tail.data() + 16, rest, n);
  return crc16_sliced(std::span<const std::uint8_t>(tail.data(), 16 + n));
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
  return finish(x, p, n);
}

KV_WIDE_TARGET std::uint16_t crc16_folded_wide(std::span<const std::uint8_t> buffer) {
  const std::uint8_t* p = buffer.data();
  std::size_t n = buffer.size();
  if (n < 256) return crc16_folded(buffer);

  // Eight 16-byte blocks in four registers, each moved on by 1,024 bits a
  // step.
  const __m256i by1024 = _mm256_broadcastsi128_si256(KV_FOLD_FACTORS(1024));
  __m256i y0 = load_wide_msb_first(p), y1 = load_wide_msb_first(p + 32);
  __m256i y2 = load_wide_msb_first(p + 64), y3 = load_wide_msb_first(p + 96);
  p += 128;
  n -= 128;
  while (n >= 128) {
    y0 = _mm256_xor_si256(fold_wide(y0, by1024), load_wide_msb_first(p));
    y1 = _mm256_xor_si256(fold_wide(y1, by1024), load_wide_msb_first(p + 32));
    y2 = _mm256_xor_si256(fold_wide(y2, by1024), load_wide_msb_first(p + 64));
    y3 = _mm256_xor_si256(fold_wide(y3, by1024), load_wide_msb_first(p + 96));
    p += 128;
    n -= 128;
  }

  // The eight blocks in stream order, joined 128 bits at a time.
  const __m128i by128 = KV_FOLD_FACTORS(128);
  __m128i x = _mm256_castsi256_si128(y0);
  x = _mm_xor_si128(fold(x, by128), _mm256_extracti128_si256(y0, 1));
  for (const __m256i& y : {y1, y2, y3}) {
    x = _mm_xor_si128(fold(x, by128), _mm256_castsi256_si128(y));
    x = _mm_xor_si128(fold(x, by128), _mm256_extracti128_si256(y, 1));
  }
  while (n >= 16) {
    x = _mm_xor_si128(fold(x, by128), load_msb_first(p));
    p += 16;
    n -= 16;
  }
  return finish(x, p, n);
}

#undef KV_FOLD_FACTORS
#undef KV_WIDE_TARGET

#else

bool folding_supported() { return false; }

std::uint16_t crc16_folded(std::span<const std::uint8_t> buffer) { return crc16_sliced(buffer); }

bool wide_folding_supported() { return false; }

std::uint16_t crc16_folded_wide(std::span<const std::uint8_t> buffer) { return crc16_sliced(buffer); }

#endif

}  // namespace kv::crc16_paths
