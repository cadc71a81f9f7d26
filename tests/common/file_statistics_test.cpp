// The statistics of the integrity check: the record, the block rule of
// the two check values in every kind, the moving dots, and files that
// cannot be opened or stop reading half-way.

#include "common/file_statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/crc16.h"
#include "platform/dos.h"
#include "support/temp_dir.h"
#include "toolkit/lowlevel/program_records.h"
#include "progress_screen_test.h"

namespace {

constexpr uint32_t kUntouched = 0xDEADBEEF;

std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// The register of the bitwise routine over a part of a text.
uint16_t bitwise_crc(const std::string& s, size_t from, size_t count) {
  uint16_t reg = 0;
  for (size_t i = from; i < from + count && i < s.size(); ++i) reg = kv::crc16_update(reg, static_cast<uint8_t>(s[i]));
  return reg;
}

// Sets the last two bytes of s[0..n) so that its CRC is `wanted`. Without
// augmentation the two last bytes are XORed straight into the register.
void force_crc(std::string& s, size_t n, uint16_t wanted) {
  uint16_t reg = bitwise_crc(s, 0, n - 2);
  reg = kv::crc16_update(kv::crc16_update(reg, 0), 0);
  const uint16_t tail = static_cast<uint16_t>(reg ^ wanted);
  s[n - 2] = static_cast<char>(tail >> 8);
  s[n - 1] = static_cast<char>(tail & 0xFF);
}

struct Statistics {
  int result = -99;
  uint32_t length = kUntouched;
  uint32_t first = kUntouched;
  uint32_t all = kUntouched;
};

Statistics statistics_of(const std::string& path, int kind, int row = 0) {
  Statistics s;
  s.result = kv::file_statistics(path, s.length, s.first, s.all, kind, row);
  return s;
}

class FileStatisticsTest : public kvtest::ProgressScreenTest {
 protected:
  void SetUp() override {
    ProgressScreenTest::SetUp();
    kv::config().colours.contrast_colour = 15;
    kv::config().colours.greeting_background_colour = 4;
  }
};

TEST(FileStatisticsRecord, TwelveBytesOfThreeLittleEndianLongs) {
  const kv::FileStatistics s{0x00012345, 0x00010000, 0x0000BEF0};
  std::array<uint8_t, kv::FILE_STATISTICS_SIZE> bytes{};
  kv::encode(s, std::span<uint8_t, kv::FILE_STATISTICS_SIZE>(bytes));
  const std::array<uint8_t, 12> expected = {0x45, 0x23, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0xF0, 0xBE, 0x00, 0x00};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(kv::decode<kv::FileStatistics>(std::span<const uint8_t, 12>(bytes)), s);
}

struct BlockCase {
  std::string name;
  std::string content;
  int kind;
  uint32_t first;
  uint32_t all;
};

std::string with_first_block_crc(uint16_t crc, size_t size) {
  std::string s = random_bytes(size, 7);
  force_crc(s, 1024, crc);
  return s;
}

// The first block is 1,024 bytes, every later one 10,240; the all-blocks
// value is the XOR of the blocks' CRCs; both get 1 added.
TEST_F(FileStatisticsTest, ChecksFollowTheBlockRule) {
  const std::string hundred = random_bytes(100, 1);
  const std::string three_blocks = random_bytes(1024 + 10240 + 1, 2);
  const std::string kilobyte = random_bytes(1024, 3);
  // Past the blocks DOS is asked for at once, with a short last block.
  const std::string many_blocks = random_bytes(1024 + 45 * 10240 + 7, 4);
  uint16_t many_xor = bitwise_crc(many_blocks, 0, 1024);
  for (size_t at = 1024; at < many_blocks.size(); at += 10240) many_xor ^= bitwise_crc(many_blocks, at, 10240);
  const std::string large = random_bytes(50000, 5);
  const std::string ffff = with_first_block_crc(0xFFFF, 3000);
  const std::string zero_first = with_first_block_crc(0, 5000);

  const std::vector<BlockCase> cases = {
      {"empty file", "", 3, 1, 1},
      {"100 bytes", hundred, 3, bitwise_crc(hundred, 0, 100) + 1u, bitwise_crc(hundred, 0, 100) + 1u},
      {"exactly the first block", kilobyte, 3, bitwise_crc(kilobyte, 0, 1024) + 1u, bitwise_crc(kilobyte, 0, 1024) + 1u},
      {"1,024 + 10,240 + 1 bytes as three blocks", three_blocks, 3, bitwise_crc(three_blocks, 0, 1024) + 1u,
       (bitwise_crc(three_blocks, 0, 1024) ^ bitwise_crc(three_blocks, 1024, 10240) ^
        bitwise_crc(three_blocks, 11264, 1)) + 1u},
      {"46 blocks and a short one", many_blocks, 3, bitwise_crc(many_blocks, 0, 1024) + 1u, many_xor + 1u},
      {"first block CRC FFFFh gives 10000h", ffff, 3, 0x10000,
       (0xFFFFu ^ bitwise_crc(ffff, 1024, 10240)) + 1u},
      {"a first block of CRC 0 leaves the place to the next", zero_first, 3,
       bitwise_crc(zero_first, 1024, 10240) + 1u, bitwise_crc(zero_first, 1024, 10240) + 1u},
      {"kind 2: the first block only, all-blocks 1", large, 2, bitwise_crc(large, 0, 1024) + 1u, 1},
      {"kind 2 of an empty file", "", 2, 1, 1},
      {"kind 2 with a first block of CRC 0", zero_first, 2, 1, 1},
      {"kind 1: the length only", large, 1, 0, 0},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    drive_c.write("PROG.EXE", c.content);
    const Statistics s = statistics_of("C:\\PROG.EXE", c.kind);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.length, c.content.size());
    EXPECT_EQ(s.first, c.first);
    EXPECT_EQ(s.all, c.all);
  }
}

// Nothing is computed of a file that cannot be opened, and the length is
// left as it was.
TEST_F(FileStatisticsTest, AFileThatCannotBeOpenedGivesOneWithBothChecksZero) {
  drive_c.mkdir("TOOLS");
  for (const char* path : {"C:\\MISSING.EXE", "C:\\TOOLS", "C:\\NODIR\\PROG.EXE", "Q:\\PROG.EXE"}) {
    SCOPED_TRACE(path);
    const Statistics s = statistics_of(path, 3, 20);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.length, kUntouched);
    EXPECT_EQ(s.first, 0u);
    EXPECT_EQ(s.all, 0u);
  }
}

TEST_F(FileStatisticsTest, AKindOutsideOneToThreeIsABadArgument) {
  drive_c.write("PROG.EXE", "MZ");
  for (int kind : {0, 4, -1}) {
    const Statistics s = statistics_of("C:\\PROG.EXE", kind);
    EXPECT_EQ(s.result, -1) << "kind " << kind;
    EXPECT_EQ(s.first, 0u);
    EXPECT_EQ(s.all, 0u);
  }
}

struct DotsCase {
  std::string name;
  size_t size;
  int kind;
  // Where each text of the progress row starts: the first dot, one per
  // read, then the closing row of five.
  std::vector<int> columns;
};

// A dot is added two columns further on for every read, also the one
// that finds the end; after column 43 the row starts again with one dot.
TEST_F(FileStatisticsTest, DotsMoveOnePlacePerReadInTheMessageBoxColours) {
  const std::string one_dot = "\x04 ";
  const std::vector<DotsCase> cases = {
      {"empty file: the read that finds the end", 0, 3, {35, 37, 35}},
      {"three blocks and the end", 1024 + 10240 + 1, 3, {35, 37, 39, 41, 43, 35}},
      {"seven blocks wrap round", 1024 + 6 * 10240, 3, {35, 37, 39, 41, 43, 35, 37, 39, 41, 35}},
      {"kind 2 reads once", 50000, 2, {35, 37, 35}},
      {"kind 1 reads nothing", 50000, 1, {35}},
  };
  for (const DotsCase& c : cases) {
    SCOPED_TRACE(c.name);
    drive_c.write("PROG.EXE", random_bytes(c.size, 9));
    kvtest::VideoWriteLog log(*machine);
    ASSERT_EQ(statistics_of("C:\\PROG.EXE", c.kind, 20).result, 0);
    std::vector<int> columns;
    for (const kvtest::WrittenText& t : log.texts) {
      EXPECT_EQ(t.row, 20);
      EXPECT_EQ(t.attribute, 0x4F) << "at column " << t.column;
      columns.push_back(t.column);
    }
    EXPECT_EQ(columns, c.columns);
    ASSERT_FALSE(log.texts.empty());
    EXPECT_EQ(log.texts.front().text, "\x04         ");
    for (size_t i = 1; i + 1 < log.texts.size(); ++i) {
      EXPECT_EQ(log.texts[i].text, log.texts[i].column == 35 ? "\x04        " : one_dot) << "text " << i;
    }
    if (c.kind != 1) {
      EXPECT_EQ(log.texts.back().text, "\x04 \x04 \x04 \x04 \x04");
      EXPECT_EQ(pc::screen_text(*machine, 20, 35, 10), "\x04 \x04 \x04 \x04 \x04 ");
    }
  }
}

TEST_F(FileStatisticsTest, NoProgressRowWritesNothing) {
  drive_c.write("PROG.EXE", random_bytes(30000, 10));
  for (int row : {0, -1}) {
    kvtest::VideoWriteLog log(*machine);
    ASSERT_EQ(statistics_of("C:\\PROG.EXE", 3, row).result, 0);
    EXPECT_TRUE(log.texts.empty()) << "row " << row;
  }
}

// A read that fails gives no statistics at all: neither those of the part
// read before it nor those of an empty file.
TEST_F(FileStatisticsTest, AReadErrorGivesOneWithBothChecksZero) {
  const std::string program = random_bytes(1024 + 3 * 10240, 11);
  struct Case {
    std::string name;
    size_t taken_out_at_text;  // the progress text at whose start the diskette goes
  };
  for (const Case& c : {Case{"before the first read", 0}, Case{"after the first block", 1},
                        Case{"after the second block", 2}}) {
    SCOPED_TRACE(c.name);
    insert_diskette("PROG.EXE", program);
    kvtest::VideoWriteLog log(*machine);
    log.on_text_start = [&](const kvtest::WrittenText&) {
      if (log.texts.size() == c.taken_out_at_text + 1) take_diskette_out();
    };
    const Statistics s = statistics_of("A:\\PROG.EXE", 3, 20);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.length, kUntouched);
    EXPECT_EQ(s.first, 0u);
    EXPECT_EQ(s.all, 0u);
    discard_diskette();
  }
}

// Kind 2 needs the first 1,024 bytes only: with the diskette gone after
// that read it still succeeds.
TEST_F(FileStatisticsTest, KindTwoReadsOnlyTheFirstBlock) {
  const std::string program = random_bytes(200000, 12);
  insert_diskette("PROG.EXE", program);
  kvtest::VideoWriteLog log(*machine);
  log.on_text_start = [&](const kvtest::WrittenText& t) {
    if (t.column == 37) take_diskette_out();
  };
  const Statistics s = statistics_of("A:\\PROG.EXE", 2, 20);
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(s.length, 200000u);
  EXPECT_EQ(s.first, bitwise_crc(program, 0, 1024) + 1u);
  EXPECT_EQ(s.all, 1u);
}

}  // namespace
