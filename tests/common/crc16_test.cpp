#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/crc16.h"
#include "common/crc16_paths.h"

namespace {

using kv::crc16;
using kv::crc16_update;
namespace paths = kv::crc16_paths;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::uint16_t bitwise(std::span<const std::uint8_t> data) {
  std::uint16_t reg = 0;
  for (std::uint8_t b : data) reg = crc16_update(reg, b);
  return reg;
}

struct CheckValue {
  std::string text;
  std::uint16_t expected;
};

// The stored check values of existing menu files were made with these.
TEST(Crc16, KnownCheckValuesFromEveryForm) {
  const std::vector<CheckValue> cases = {
      {"abc", 0x1EE4},
      {"123456789", 0xBEEF},
      {"A", 0x0041},
      {"", 0x0000},
      // Without augmentation: two zero bytes after a text give its
      // CRC-16/XMODEM, whose published check value for "123456789" is 31C3h.
      {std::string("123456789\0\0", 11), 0x31C3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\" of " + std::to_string(c.text.size()) + " bytes");
    EXPECT_EQ(bitwise(bytes_of(c.text)), c.expected);
    EXPECT_EQ(crc16(bytes_of(c.text)), c.expected);
    EXPECT_EQ(paths::crc16_sliced(bytes_of(c.text)), c.expected);
    if (paths::folding_supported()) {
      EXPECT_EQ(paths::crc16_folded(bytes_of(c.text)), c.expected);
    }
    if (paths::wide_folding_supported()) {
      EXPECT_EQ(paths::crc16_folded_wide(bytes_of(c.text)), c.expected);
    }
  }
}

// Every length up to a few hundred bytes crosses each boundary of the fast
// forms (8-byte slices, 16-byte folds, 64- and 128-byte steps, the table
// tail), at several alignments of the start.
TEST(Crc16, FastFormsMatchTheBitwiseRoutineOnRandomBuffers) {
  std::mt19937 rng(20240611);
  std::vector<std::uint8_t> data(70000 + 16);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 600; ++n) lengths.push_back(n);
  for (std::size_t n : {1023u, 1024u, 1025u, 10239u, 10240u, 65535u, 65536u, 70000u}) lengths.push_back(n);

  for (std::size_t offset : {0u, 1u, 7u, 13u}) {
    for (std::size_t n : lengths) {
      const std::span<const std::uint8_t> buffer(data.data() + offset, n);
      const std::uint16_t expected = bitwise(buffer);
      SCOPED_TRACE("length " + std::to_string(n) + " at offset " + std::to_string(offset));
      ASSERT_EQ(crc16(buffer), expected);
      ASSERT_EQ(paths::crc16_sliced(buffer), expected);
      if (paths::folding_supported()) {
        ASSERT_EQ(paths::crc16_folded(buffer), expected);
      }
      if (paths::wide_folding_supported()) {
        ASSERT_EQ(paths::crc16_folded_wide(buffer), expected);
      }
    }
  }
}

// All-ones and all-zero blocks drive the register through its extremes,
// where a fold constant off by one bit would show.
TEST(Crc16, FastFormsMatchOnUniformBlocks) {
  for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x80}}) {
    for (std::size_t n : {64u, 127u, 128u, 256u, 383u, 1024u, 10240u}) {
      const std::vector<std::uint8_t> data(n, fill);
      SCOPED_TRACE("fill " + std::to_string(fill) + " length " + std::to_string(n));
      EXPECT_EQ(crc16(data), bitwise(data));
      EXPECT_EQ(paths::crc16_sliced(data), bitwise(data));
      if (paths::folding_supported()) {
        EXPECT_EQ(paths::crc16_folded(data), bitwise(data));
      }
      if (paths::wide_folding_supported()) {
        EXPECT_EQ(paths::crc16_folded_wide(data), bitwise(data));
      }
    }
  }
}

}  // namespace
