#include <gtest/gtest.h>

#include "support/test_paths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/lzhuf_decoder.h"
#include "tools/lzhuf_encoder.h"

namespace {

using kv::LzhufDecoder;
using kv::LzhufMemorySink;
using kv::LzhufMemorySource;
using Bytes = std::vector<std::uint8_t>;

Bytes read_test_file(const std::string& name) {
  std::ifstream in(kvtest::test_file(name), std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Expansion {
  int result = -1;
  Bytes output;
  std::vector<long> progress;
};

Expansion expand(const Bytes& image, std::uint32_t stated_size) {
  Expansion e;
  LzhufDecoder decoder;
  LzhufMemorySource source(image);
  LzhufMemorySink sink;
  e.result = kv::expand_lzhuf_stream(decoder, source, stated_size, sink, [&](long p) { e.progress.push_back(p); });
  e.output = std::move(sink.data);
  return e;
}

Expansion expand(const Bytes& image) { return expand(image, static_cast<std::uint32_t>(image.size())); }

// Bytes without a repeated three-byte string and without three blanks in a
// row: the encoder can only send them as literals, one symbol per byte.
Bytes literal_only(std::size_t n) {
  Bytes b;
  for (std::size_t k = 0; b.size() < n; ++k) {
    b.push_back(static_cast<std::uint8_t>(k % 128));
    if (b.size() < n) b.push_back(static_cast<std::uint8_t>(128 + k / 128));
  }
  return b;
}

Bytes text_of(std::size_t n) {
  static const char* words[] = {"menu", "option", "drive", "program", "usage", "log", "the", "of", "KVSHELL", "batch"};
  Bytes b;
  for (unsigned k = 0; b.size() < n; ++k) {
    const std::string w = std::string(words[(k * 7 + k / 3) % 10]) + ((k % 11 == 10) ? "\r\n" : " ");
    b.insert(b.end(), w.begin(), w.end());
  }
  b.resize(n);
  return b;
}

TEST(LzhufDecoder, ExpandsTheSampleOfThePublishedEncoderByteForByte) {
  const Bytes packed = read_test_file("lzhuf/sample.kv5");
  const Bytes expected = read_test_file("lzhuf/sample.bin");
  ASSERT_FALSE(packed.empty());
  const Expansion e = expand(packed);
  EXPECT_EQ(e.result, 0);
  ASSERT_EQ(e.output.size(), expected.size());
  EXPECT_TRUE(e.output == expected) << "first difference at byte "
                                    << (std::mismatch(e.output.begin(), e.output.end(), expected.begin()).first -
                                        e.output.begin());
  EXPECT_EQ(e.progress.back(), 100);
}

// Records the sizes DOS would be asked for.
class PieceSource : public kv::LzhufByteSource {
 public:
  explicit PieceSource(const Bytes& data) : memory_(data) {}
  long read(std::span<std::uint8_t> buffer) override {
    requests.push_back(buffer.size());
    return memory_.read(buffer);
  }
  std::vector<std::size_t> requests;

 private:
  LzhufMemorySource memory_;
};

class PieceSink : public kv::LzhufByteSink {
 public:
  bool write(std::span<const std::uint8_t> bytes) override {
    pieces.push_back(bytes.size());
    data.insert(data.end(), bytes.begin(), bytes.end());
    return fail_at == 0 || pieces.size() < fail_at;
  }
  std::vector<std::size_t> pieces;
  Bytes data;
  std::size_t fail_at = 0;  // the write (counted from 1) that fails
};

TEST(LzhufDecoder, ReadsAndWritesInPiecesOfTheDosBuffers) {
  const Bytes packed = read_test_file("lzhuf/sample.kv5");
  PieceSource source(packed);
  PieceSink sink;
  LzhufDecoder decoder;
  ASSERT_EQ(kv::expand_lzhuf_stream(decoder, source, static_cast<std::uint32_t>(packed.size()), sink, nullptr), 0);

  // The length word, then the stream: 59,999 at most and never past the end.
  const std::size_t stream = packed.size() - 4;
  ASSERT_EQ(source.requests.size(), 3u);
  EXPECT_EQ(source.requests[0], 4u);
  EXPECT_EQ(source.requests[1], 59999u);
  EXPECT_EQ(source.requests[2], stream - 59999);

  ASSERT_FALSE(sink.pieces.empty());
  for (std::size_t i = 0; i + 1 < sink.pieces.size(); ++i) EXPECT_EQ(sink.pieces[i], 27999u) << "piece " << i;
  EXPECT_EQ(sink.pieces.back(), sink.data.size() - 27999 * (sink.pieces.size() - 1));
  EXPECT_EQ(sink.data.size(), 259295u);
}

struct ProgressCase {
  std::string name;
  Bytes data;
  std::vector<long> expected;
};

// After each symbol, once the bytes written reach the next mark (0, then
// every 1,024): written x 100 / length; 100 at the end.
TEST(LzhufDecoder, ReportsProgressAtEachKilobyteMark) {
  const std::vector<ProgressCase> cases = {
      {"100 bytes, first symbol a literal", literal_only(100), {1, 100}},
      {"3,000 literal bytes", literal_only(3000), {0, 1024 * 100 / 3000, 2048 * 100 / 3000, 100}},
      {"1,024 literal bytes reach the second mark at the end", literal_only(1024), {0, 100, 100}},
      {"empty", {}, {100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Expansion e = expand(kv::lzhuf_encode(c.data));
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(e.output, c.data);
    EXPECT_EQ(e.progress, c.expected);
  }
}

TEST(LzhufDecoder, FourByteFileOfZeroIsEmptyAndComplete) {
  const Expansion e = expand(Bytes{0, 0, 0, 0});
  EXPECT_EQ(e.result, 0);
  EXPECT_TRUE(e.output.empty());
  EXPECT_EQ(e.progress, std::vector<long>{100});
}

// Matches that cross a mark report at the first symbol past it, with the
// percentage of what was written by then.
TEST(LzhufDecoder, ProgressNeverRepeatsAMarkAndEndsAtHundred) {
  const Bytes data = text_of(50000);
  const Expansion e = expand(kv::lzhuf_encode(data));
  ASSERT_EQ(e.result, 0);
  ASSERT_EQ(e.output, data);
  // Marks 0, 1,024, ..., 49,152: 49 reports, then 100.
  ASSERT_EQ(e.progress.size(), 50000 / 1024 + 1 + 1);
  for (std::size_t i = 1; i < e.progress.size(); ++i) EXPECT_LE(e.progress[i - 1], e.progress[i]);
  for (std::size_t i = 1; i + 1 < e.progress.size(); ++i) {
    EXPECT_GE(e.progress[i], static_cast<long>(i * 1024 * 100 / 50000)) << "report " << i;
  }
  EXPECT_EQ(e.progress.back(), 100);
}

// The missing input reads as zero bits, so the target still gets the full
// stated length (and the part the input did cover is right).
TEST(LzhufDecoder, SourceEndingEarlyStillGivesTheFullLength) {
  const Bytes data = text_of(20000);
  Bytes packed = kv::lzhuf_encode(data);
  const std::size_t full = packed.size();
  packed.resize(4 + (full - 4) / 2);

  struct Case {
    std::string name;
    std::uint32_t stated_size;
  };
  for (const Case& c : {Case{"file cut short", static_cast<std::uint32_t>(packed.size())},
                        Case{"reads end before the file size", static_cast<std::uint32_t>(full)}}) {
    SCOPED_TRACE(c.name);
    const Expansion e = expand(packed, c.stated_size);
    EXPECT_EQ(e.result, 0);
    ASSERT_EQ(e.output.size(), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 1000, e.output.begin()));
    EXPECT_EQ(e.progress.back(), 100);
  }
}

// A length word shorter than the stream must cut the last match short, not
// write past the stated length.
TEST(LzhufDecoder, StopsAtTheStatedLengthInsideAMatch) {
  Bytes data;
  for (int i = 0; i < 200; ++i) data.insert(data.end(), {'K', 'V', '5'});
  Bytes packed = kv::lzhuf_encode(data);
  packed[0] = 101;  // 101 of the 600 bytes: inside the second or a later match
  packed[1] = 0;
  const Expansion e = expand(packed);
  EXPECT_EQ(e.result, 0);
  EXPECT_EQ(e.output, Bytes(data.begin(), data.begin() + 101));
}

TEST(LzhufDecoder, ReadErrorFails) {
  class FailingSource : public kv::LzhufByteSource {
   public:
    explicit FailingSource(const Bytes& data) : memory_(data) {}
    long read(std::span<std::uint8_t> buffer) override {
      if (++reads > 2) return -1;  // the length word and one piece, then a bad sector
      return memory_.read(buffer);
    }
    int reads = 0;

   private:
    LzhufMemorySource memory_;
  };
  const Bytes packed = read_test_file("lzhuf/sample.kv5");
  FailingSource source(packed);
  LzhufMemorySink sink;
  LzhufDecoder decoder;
  EXPECT_EQ(kv::expand_lzhuf_stream(decoder, source, static_cast<std::uint32_t>(packed.size()), sink, nullptr), 1);
  EXPECT_LT(sink.data.size(), 259295u);
}

TEST(LzhufDecoder, WriteErrorFailsWithoutMoreWrites) {
  const Bytes packed = read_test_file("lzhuf/sample.kv5");
  for (std::size_t fail_at : {1u, 2u, 10u}) {
    SCOPED_TRACE("write " + std::to_string(fail_at) + " fails");
    LzhufMemorySource source(packed);
    PieceSink sink;
    sink.fail_at = fail_at;
    LzhufDecoder decoder;
    EXPECT_EQ(kv::expand_lzhuf_stream(decoder, source, static_cast<std::uint32_t>(packed.size()), sink, nullptr), 1);
    EXPECT_EQ(sink.pieces.size(), fail_at);
  }
}

struct LengthWordCase {
  std::string name;
  Bytes image;
  int expected;
};

// A damaged length word must not make the decoder write gigabytes: a
// length the stream could never hold is refused before anything is written.
TEST(LzhufDecoder, RefusesAMissingOrImpossibleLengthWord) {
  Bytes ten_bytes_of_stream(14, 0);
  ten_bytes_of_stream[0] = 0x81;  // 641 = 64 x 10 + 1
  ten_bytes_of_stream[1] = 0x02;
  Bytes at_limit = ten_bytes_of_stream;
  at_limit[0] = 0x80;  // 640
  const std::vector<LengthWordCase> cases = {
      {"no bytes", {}, 1},
      {"three bytes", {5, 0, 0}, 1},
      {"4 GB from 2 bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34}, 1},
      {"one more than 64 times the stream", ten_bytes_of_stream, 1},
      {"64 times the stream", at_limit, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Expansion e = expand(c.image);
    EXPECT_EQ(e.result, c.expected);
    if (c.expected != 0) {
      EXPECT_TRUE(e.output.empty());
      EXPECT_TRUE(e.progress.empty());
    }
  }
}

// One decoder object serves several files: nothing of one expansion leaks
// into the next.
TEST(LzhufDecoder, EachExpansionStartsAfresh) {
  const Bytes packed = read_test_file("lzhuf/sample.kv5");
  const Bytes expected = read_test_file("lzhuf/sample.bin");
  const Bytes other = text_of(5000);
  const Bytes other_packed = kv::lzhuf_encode(other);
  LzhufDecoder decoder;
  for (int round = 0; round < 2; ++round) {
    for (const Bytes* image : {&packed, &other_packed}) {
      LzhufMemorySource source(*image);
      LzhufMemorySink sink;
      ASSERT_EQ(kv::expand_lzhuf_stream(decoder, source, static_cast<std::uint32_t>(image->size()), sink, nullptr), 0);
      EXPECT_TRUE(sink.data == (image == &packed ? expected : other)) << "round " << round;
    }
  }
}

}  // namespace
