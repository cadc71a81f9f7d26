// Expansion of distribution files from DOS file to DOS file: the result,
// the percentages on the screen, the replaced target, and what is refused
// or cleaned up when the source, the length word or the disk is bad.

#include "common/lzhuf_expand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/lzhuf_decoder.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "tools/lzhuf_encoder.h"
#include "progress_screen_test.h"

namespace kv {
void PrintTo(LzhufFailure failure, std::ostream* os) {
  *os << (failure == LzhufFailure::NONE ? "NONE" : failure == LzhufFailure::NO_ROOM ? "NO_ROOM" : "OTHER");
}
}  // namespace kv

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kRow = 12;
constexpr int kColumn = 60;
constexpr std::uint8_t kAttribute = 0x1E;  // yellow on blue

std::string read_test_file(const std::string& name) {
  std::ifstream in(kvtest::test_file(name), std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string as_text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Bytes the encoder can only send as literals, one symbol per byte.
Bytes literal_only(std::size_t n) {
  Bytes b;
  for (std::size_t k = 0; b.size() < n; ++k) {
    b.push_back(static_cast<std::uint8_t>(k % 128));
    if (b.size() < n) b.push_back(static_cast<std::uint8_t>(128 + k / 128));
  }
  return b;
}

std::string packed(const Bytes& data) { return as_text(kv::lzhuf_encode(data)); }

using kvtest::FileSizeLimit;

class LzhufExpandTest : public kvtest::ProgressScreenTest {
 protected:
  int expand(const std::string& source, const std::string& target) {
    return kv::lzhuf_expand(source, target, kRow, kColumn, 14, 1);
  }
  // The same, and why it failed.
  int expand(const std::string& source, const std::string& target, kv::LzhufFailure& failure) {
    return kv::lzhuf_expand(source, target, kRow, kColumn, 14, 1, failure);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(drive_c / name); }

};

TEST_F(LzhufExpandTest, ExpandsTheSampleOfThePublishedEncoderFileToFile) {
  drive_c.write("SAMPLE.KV5", read_test_file("lzhuf/sample.kv5"));
  ASSERT_EQ(expand("C:\\SAMPLE.KV5", "C:\\SAMPLE.BIN"), 0);
  EXPECT_TRUE(drive_c.read("SAMPLE.BIN") == read_test_file("lzhuf/sample.bin"));
  EXPECT_EQ(pc::screen_text(*machine, kRow, kColumn, 5), " 100%");
  EXPECT_EQ(pc::screen_attribute(*machine, kColumn, kRow), kAttribute);
  EXPECT_EQ(pc::screen_attribute(*machine, kColumn + 4, kRow), kAttribute);
}

struct PercentCase {
  std::string name;
  std::string source;
  std::size_t length;
  std::vector<std::string> shown;
};

// "%4ld%%" after the first symbol, whenever the bytes written reach the
// next kilobyte, and 100 at the end; every one at the same place.
TEST_F(LzhufExpandTest, ShowsThePercentagesAtTheProgressPlace) {
  const std::vector<PercentCase> cases = {
      {"a 4-byte file of 0: empty target, 100%", std::string(4, '\0'), 0, {" 100%"}},
      {"100 bytes, first symbol a literal", packed(literal_only(100)), 100, {"   1%", " 100%"}},
      {"3,000 bytes: the first symbol, 1,024 and 2,048", packed(literal_only(3000)), 3000,
       {"   0%", "  34%", "  68%", " 100%"}},
  };
  for (const PercentCase& c : cases) {
    SCOPED_TRACE(c.name);
    drive_c.write("DATA.KV5", c.source);
    kvtest::VideoWriteLog log(*machine);
    ASSERT_EQ(expand("C:\\DATA.KV5", "C:\\DATA.DAT"), 0);
    EXPECT_EQ(std::filesystem::file_size(drive_c / "DATA.DAT"), c.length);
    EXPECT_EQ(log.texts_on_row(kRow), c.shown);
    for (const kvtest::WrittenText& t : log.texts) {
      EXPECT_EQ(t.column, kColumn);
      EXPECT_EQ(t.attribute, kAttribute);
    }
  }
}

TEST_F(LzhufExpandTest, AnExistingTargetIsReplacedNotWrittenOver) {
  const Bytes data = literal_only(500);
  drive_c.write("DATA.KV5", packed(data));
  drive_c.write("DATA.DAT", std::string(5000, 'x'));
  ASSERT_EQ(expand("C:\\DATA.KV5", "C:\\DATA.DAT"), 0);
  EXPECT_EQ(drive_c.read("DATA.DAT"), as_text(data));
}

// The missing input reads as zero bits, so the target still gets the
// stated length, and what the input did cover is right.
TEST_F(LzhufExpandTest, ASourceEndingEarlyStillGivesTheFullLength) {
  const std::string sample = read_test_file("lzhuf/sample.kv5");
  const std::string expected = read_test_file("lzhuf/sample.bin");
  drive_c.write("CUT.KV5", sample.substr(0, sample.size() / 2));
  ASSERT_EQ(expand("C:\\CUT.KV5", "C:\\CUT.BIN"), 0);
  const std::string out = drive_c.read("CUT.BIN");
  ASSERT_EQ(out.size(), expected.size());
  EXPECT_EQ(out.substr(0, 1000), expected.substr(0, 1000));
  EXPECT_EQ(pc::screen_text(*machine, kRow, kColumn, 5), " 100%");
}

struct RefusalCase {
  std::string name;
  std::string source_path;
  std::string target_path;
  kv::LzhufFailure failure = kv::LzhufFailure::OTHER;
};

// Refused before the target is touched: an old target stays as it was and
// none is made where there was none; nothing is shown.
TEST_F(LzhufExpandTest, RefusesABadSourceOrLengthWordBeforeTouchingTheTarget) {
  std::string damaged = read_test_file("lzhuf/sample.kv5");
  damaged[3] = '\x7F';  // about 2 GB stated from 100 KB
  drive_c.write("DAMAGED.KV5", damaged);
  drive_c.write("SHORT.KV5", std::string(3, '\0'));
  drive_c.write("GOOD.KV5", packed(literal_only(100)));
  drive_c.mkdir("SUBDIR");
  // 3,000,000,000 bytes stated by a sparse file of 47,000,004: plausible
  // for its size, but more than any DOS drive holds (2 GB at most).
  {
    std::ofstream big(drive_c / "BIG.KV5", std::ios::binary);
    big.write("\x00\x5E\xD0\xB2", 4);
  }
  std::filesystem::resize_file(drive_c / "BIG.KV5", 47000004);
  ASSERT_TRUE(kv::lzhuf_length_plausible(3000000000u, 47000000));

  const std::vector<RefusalCase> cases = {
      {"a missing source", "C:\\NONE.KV5", "C:\\OLD.DAT"},
      {"a source shorter than its length word", "C:\\SHORT.KV5", "C:\\OLD.DAT"},
      {"a damaged length word", "C:\\DAMAGED.KV5", "C:\\OLD.DAT"},
      {"a length the drive has no room for", "C:\\BIG.KV5", "C:\\OLD.DAT", kv::LzhufFailure::NO_ROOM},
      {"a target name with wildcards", "C:\\GOOD.KV5", "C:\\*.DAT"},
      {"the source is a directory", "C:\\SUBDIR", "C:\\OLD.DAT"},
      {"a missing source, no old target", "C:\\NONE.KV5", "C:\\NEW.DAT"},
      {"a damaged length word, no old target", "C:\\DAMAGED.KV5", "C:\\NEW.DAT"},
      {"no room, no old target", "C:\\BIG.KV5", "C:\\NEW.DAT", kv::LzhufFailure::NO_ROOM},
  };
  // Should the refusal ever fail, the expansion stops at a megabyte.
  const FileSizeLimit safety(1 << 20);
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    drive_c.write("OLD.DAT", "the old file");
    kvtest::VideoWriteLog log(*machine);
    kv::LzhufFailure failure = kv::LzhufFailure::NONE;
    EXPECT_EQ(expand(c.source_path, c.target_path, failure), 1);
    EXPECT_EQ(failure, c.failure) << "a full disk is told apart from the rest";
    EXPECT_EQ(drive_c.read("OLD.DAT"), "the old file");
    EXPECT_FALSE(exists("NEW.DAT"));
    EXPECT_TRUE(log.texts.empty());
  }
}

// The target would be deleted to make way for the expansion, and with it
// the source: however the target names the source, nothing is touched.
TEST_F(LzhufExpandTest, ATargetThatIsTheSourceItselfIsRefused) {
  const std::string source = packed(literal_only(100));
  drive_c.write("GOOD.KV5", source);
  drive_c.mkdir("SUBDIR");
  std::filesystem::create_symlink("GOOD.KV5", drive_c / "LINK.KV5");
  std::filesystem::create_hard_link(drive_c / "GOOD.KV5", drive_c / "HARD.KV5");
  const std::vector<std::string> targets = {"C:\\GOOD.KV5", "c:\\good.kv5", "C:\\SUBDIR\\..\\GOOD.KV5", "GOOD.KV5",
                                            "C:\\LINK.KV5", "C:\\HARD.KV5"};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    kvtest::VideoWriteLog log(*machine);
    EXPECT_EQ(expand("C:\\GOOD.KV5", target), 1);
    EXPECT_EQ(drive_c.read("GOOD.KV5"), source);
    EXPECT_TRUE(log.texts.empty());
  }
  // A copy is another file.
  drive_c.write("COPY.KV5", source);
  EXPECT_EQ(expand("C:\\GOOD.KV5", "C:\\COPY.KV5"), 0);
  EXPECT_EQ(drive_c.read("GOOD.KV5"), source);
}

TEST_F(LzhufExpandTest, ATargetThatCannotBeMadeFails) {
  drive_c.write("GOOD.KV5", packed(literal_only(100)));
  EXPECT_EQ(expand("C:\\GOOD.KV5", "C:\\NODIR\\GOOD.DAT"), 1);
  EXPECT_EQ(expand("C:\\GOOD.KV5", "Q:\\GOOD.DAT"), 1);
}

// Whatever fails once the target exists, no incomplete target is left.
TEST_F(LzhufExpandTest, AReadErrorHalfWayDeletesTheIncompleteTarget) {
  const std::string sample = read_test_file("lzhuf/sample.kv5");
  ASSERT_GT(sample.size(), kv::LZHUF_INPUT_PIECE + 4);  // a second piece is read
  insert_diskette("SAMPLE.KV5", sample);
  kvtest::VideoWriteLog log(*machine);
  // Out after the first piece has been read: the second read fails.
  log.on_text_start = [&](const kvtest::WrittenText&) {
    if (log.texts.size() == 2) take_diskette_out();
  };
  kv::LzhufFailure failure = kv::LzhufFailure::NONE;
  EXPECT_EQ(expand("A:\\SAMPLE.KV5", "C:\\SAMPLE.BIN", failure), 1);
  EXPECT_EQ(failure, kv::LzhufFailure::OTHER);
  EXPECT_FALSE(exists("SAMPLE.BIN"));
}

TEST_F(LzhufExpandTest, ADiskFillingUpDeletesTheIncompleteTarget) {
  drive_c.write("SAMPLE.KV5", read_test_file("lzhuf/sample.kv5"));
  int result = -1;
  kv::LzhufFailure failure = kv::LzhufFailure::NONE;
  {
    const FileSizeLimit full(100000);  // room for three of the 27,999-byte pieces
    result = expand("C:\\SAMPLE.KV5", "C:\\SAMPLE.BIN", failure);
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(failure, kv::LzhufFailure::NO_ROOM) << "a short write is a full disk";
  EXPECT_FALSE(exists("SAMPLE.BIN"));
}

}  // namespace
