#include <gtest/gtest.h>

#include "support/test_paths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/lzhuf_decoder.h"
#include "support/temp_dir.h"
#include "tools/lzhuf_encoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes read_test_file(const std::string& name) {
  return read_host_file(kvtest::test_file(name));
}

// Expansion result and output of a whole .KV5 image.
std::pair<int, Bytes> expand(const Bytes& image) {
  kv::LzhufDecoder decoder;
  kv::LzhufMemorySource source(image);
  kv::LzhufMemorySink sink;
  const int result =
      kv::expand_lzhuf_stream(decoder, source, static_cast<std::uint32_t>(image.size()), sink, nullptr);
  return {result, std::move(sink.data)};
}

Bytes random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

// Words of a small vocabulary with a skewed choice, in CR LF lines: matches
// of every length and distance, and many symbols per kilobyte.
Bytes text(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> words;
  for (int i = 0; i < 400; ++i) {
    std::string w;
    for (unsigned len = 2 + rng() % 8; len > 0; --len) w += static_cast<char>('a' + rng() % 26);
    words.push_back(w);
  }
  std::geometric_distribution<unsigned> pick(0.02);
  Bytes b;
  unsigned column = 0;
  while (b.size() < n) {
    const std::string& w = words[pick(rng) % words.size()];
    b.insert(b.end(), w.begin(), w.end());
    column += static_cast<unsigned>(w.size()) + 1;
    if (column > 70) {
      b.insert(b.end(), {'\r', '\n'});
      column = 0;
    } else {
      b.push_back(' ');
    }
  }
  b.resize(n);
  return b;
}

struct RoundTrip {
  std::string name;
  Bytes data;
};

std::vector<RoundTrip> structured_cases() {
  std::vector<RoundTrip> cases = {
      {"empty", {}},
      {"one byte", {'x'}},
      {"two bytes", {0, 0xFF}},
      {"three blanks, matched from the blank ring", Bytes(3, ' ')},
      {"run of 100,000 A", Bytes(100000, 'A')},
      {"run of 70,000 blanks", Bytes(70000, ' ')},
      {"run of 9,000 zeros", Bytes(9000, 0)},
  };
  // Lengths around the blank prefix (4,036), the ring (4,096) and twice it.
  for (std::size_t n : {59u, 60u, 61u, 4035u, 4036u, 4037u, 4095u, 4096u, 4097u, 8191u, 8192u, 8193u}) {
    cases.push_back({"text of " + std::to_string(n), text(n, static_cast<unsigned>(n))});
  }
  Bytes all_values;
  for (int round = 0; round < 20; ++round) {
    for (int v = 0; v < 256; ++v) all_values.push_back(static_cast<std::uint8_t>(v));
  }
  cases.push_back({"every byte value twenty times", all_values});
  // A pattern repeating at 4,095 bytes: matches at the farthest distance.
  Bytes far = random_bytes(4095, 9);
  const Bytes copy = far;
  far.insert(far.end(), copy.begin(), copy.end());
  far.insert(far.end(), copy.begin(), copy.end());
  cases.push_back({"random block repeated at distance 4,095", far});
  // About a symbol per byte: the tree is rebuilt every 16,000 symbols or so.
  cases.push_back({"150,000 random bytes", random_bytes(150000, 1)});
  cases.push_back({"400,000 bytes of text", text(400000, 2)});
  Bytes mixed = text(30000, 3);
  for (unsigned seed = 4; seed < 10; ++seed) {
    const Bytes part = seed % 2 ? random_bytes(5000 + seed * 311, seed) : Bytes(3000 + seed * 97, '=');
    mixed.insert(mixed.end(), part.begin(), part.end());
  }
  cases.push_back({"text, runs and random bytes mixed", mixed});
  return cases;
}

TEST(LzhufEncoder, StructuredDataSurvivesEncodingAndExpansion) {
  for (const auto& c : structured_cases()) {
    SCOPED_TRACE(c.name);
    const Bytes image = kv::lzhuf_encode(c.data);
    ASSERT_GE(image.size(), 4u);
    const std::uint32_t stated = image[0] | image[1] << 8 | image[2] << 16 | static_cast<std::uint32_t>(image[3]) << 24;
    EXPECT_EQ(stated, c.data.size());
    const auto [result, output] = expand(image);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(output.size(), c.data.size());
    EXPECT_TRUE(output == c.data);
  }
}

// Random lengths and random mixtures of runs, copies and noise, with the
// shallowest and a deep match search.
TEST(LzhufEncoder, RandomDataSurvivesEncodingAndExpansion) {
  std::mt19937 rng(42);
  for (int round = 0; round < 40; ++round) {
    Bytes data;
    const std::size_t target = rng() % 20000;
    while (data.size() < target) {
      switch (rng() % 3) {
        case 0:
          data.insert(data.end(), 1 + rng() % 200, static_cast<std::uint8_t>(rng()));
          break;
        case 1:
          if (!data.empty()) {
            const std::size_t from = rng() % data.size();
            const std::size_t n = std::min<std::size_t>(1 + rng() % 100, data.size() - from);
            const Bytes piece(data.begin() + static_cast<std::ptrdiff_t>(from),
                              data.begin() + static_cast<std::ptrdiff_t>(from + n));
            data.insert(data.end(), piece.begin(), piece.end());
          }
          break;
        default:
          for (unsigned n = 1 + rng() % 50; n > 0; --n) data.push_back(static_cast<std::uint8_t>(rng()));
      }
    }
    const kv::LzhufEncoderOptions options{round % 2 ? 1u : 256u};
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(data.size()) + " bytes");
    const auto [result, output] = expand(kv::lzhuf_encode(data, options));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(output == data);
  }
}

// The published encoder's sample, packed again by ours, comes back intact.
TEST(LzhufEncoder, RepackedSampleExpandsToTheSample) {
  const Bytes sample = read_test_file("lzhuf/sample.bin");
  ASSERT_EQ(sample.size(), 259295u);
  const Bytes image = kv::lzhuf_encode(sample);
  EXPECT_LT(image.size(), sample.size());
  const auto [result, output] = expand(image);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(output == sample);
}

// The best case of the format (60-byte matches at distance 1) stays inside
// the expansion limit the decoder enforces, so no real file is refused.
TEST(LzhufEncoder, LongestRunsStayWithinTheExpansionLimit) {
  const Bytes run(2000000, 'Z');
  const Bytes image = kv::lzhuf_encode(run);
  EXPECT_TRUE(kv::lzhuf_length_plausible(static_cast<std::uint32_t>(run.size()),
                                         static_cast<std::uint32_t>(image.size() - 4)));
  EXPECT_LT(run.size() / (image.size() - 4), 50u);
  EXPECT_TRUE(expand(image).second == run);
}

// kvpack writes the same image as the library for a host file.
TEST(Kvpack, PacksAHostFile) {
  const std::string tool = KV_KVPACK_PATH;
  if (!std::ifstream(tool)) GTEST_SKIP() << "kvpack not built at " << tool;
  kvtest::TempDir dir;
  const Bytes data = text(30000, 5);
  dir.write("readme.txt", std::string(data.begin(), data.end()));

  ASSERT_EQ(std::system(("'" + tool + "' '" + dir / "readme.txt" + "' '" + dir / "README.KV5" + "'").c_str()), 0);
  const Bytes image = read_host_file(dir / "README.KV5");
  EXPECT_TRUE(image == kv::lzhuf_encode(data));
  EXPECT_TRUE(expand(image).second == data);

  EXPECT_NE(std::system(("'" + tool + "' '" + dir / "missing.txt" + "' '" + dir / "OUT.KV5" + "' 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(std::ifstream(dir / "OUT.KV5"));
}

}  // namespace
