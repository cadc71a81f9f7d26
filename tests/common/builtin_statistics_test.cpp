// The statistics the system's programs carry of themselves: finding the
// reserved block, stamping it without touching the length or the first
// block, reading it back through DOS, and the shipped programs passing
// their own check while a changed byte of their first block fails it.

#include "common/builtin_statistics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_statistics.h"
#include "support/machine_fixture.h"

namespace {

// A file that cannot be opened reads as an empty vector, not as an error; the size checks of the
// callers notice it.
std::vector<uint8_t> read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_host(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The block of the test program itself, found in its own file.
std::vector<uint8_t> own_block() {
  // Read from the running executable once and then kept, since several tests need it. The result
  // is empty if the search does not find exactly one usable block; the first test below reports
  // that case.
  static const std::vector<uint8_t> block = [] {
    const std::vector<uint8_t> self = read_host("/proc/self/exe");
    const size_t at = kv::find_statistics_block(self);
    if (at == kv::NO_OWN_BLOCK) return std::vector<uint8_t>{};
    return std::vector<uint8_t>(self.begin() + static_cast<long>(at),
                                self.begin() + static_cast<long>(at + kv::OWN_BLOCK_SIZE));
  }();
  return block;
}

// A program file of `size` bytes with a block at `at`.
std::vector<uint8_t> program_with_block(size_t size, size_t at) {
  // The caller must choose `at` so that the whole block fits into `size`; nothing checks it here.
  std::vector<uint8_t> file(size);
  // A filler that varies from byte to byte (3, 10, 17, ...), so a byte moved or overwritten by the
  // stamping shows in a comparison.
  for (size_t i = 0; i < size; ++i) file[i] = static_cast<uint8_t>(i * 7 + 3);
  const std::vector<uint8_t> block = own_block();
  std::copy(block.begin(), block.end(), file.begin() + static_cast<long>(at));
  return file;
}

TEST(BuiltinStatistics, TheTestProgramCarriesOneBlockBeyondItsFirstBlock) {
  // The tests that build files from this block depend on it being found.
  ASSERT_EQ(own_block().size(), kv::OWN_BLOCK_SIZE);
  EXPECT_EQ(kv::own_statistics(), kv::BuiltinStatistics{}) << "a program the build did not stamp holds zeros";
}

struct BlockCase {
  const char* name;
  // Offsets at which a copy of the block is placed in the file.
  std::vector<size_t> blocks;
  // The offset the search must give, or NO_OWN_BLOCK.
  size_t found;
};

// GoogleTest finds this overload through the parameter's type and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class BlockPlaces : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockPlaces, OnlyOneBlockBeyondTheFirstBlockCounts) {
  const BlockCase& c = GetParam();
  std::vector<uint8_t> file(8192, 0x55);
  const std::vector<uint8_t> block = own_block();
  for (size_t at : c.blocks) {
    // Copies only as much as fits: for the block at 8192 - 20 that is its first 20 bytes, which
    // makes the cut-off case without writing past the vector.
    std::copy_n(block.begin(), std::min(block.size(), file.size() - at), file.begin() + static_cast<long>(at));
  }
  EXPECT_EQ(kv::find_statistics_block(file), c.found);
}

// The first block is 1024 bytes long, so a block at 1024 counts and one at 1000 does not. Two
// blocks count as none, because there is no telling which of them holds the values.
INSTANTIATE_TEST_SUITE_P(
    Places, BlockPlaces,
    ::testing::Values(BlockCase{"none", {}, kv::NO_OWN_BLOCK}, BlockCase{"one at 4096", {4096}, 4096},
                      BlockCase{"one right after the first block", {1024}, 1024},
                      BlockCase{"one inside the first block", {1000}, kv::NO_OWN_BLOCK},
                      BlockCase{"two", {2048, 6000}, kv::NO_OWN_BLOCK},
                      BlockCase{"cut off by the end", {8192 - 20}, kv::NO_OWN_BLOCK}));

TEST(BuiltinStatistics, StampingKeepsTheLengthAndTheFirstBlock) {
  std::vector<uint8_t> file = program_with_block(30000, 12000);
  const std::vector<uint8_t> before = file;
  ASSERT_TRUE(kv::stamp_statistics(file));
  EXPECT_EQ(file.size(), before.size());
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 1024, before.begin()));
  // Only the eight bytes of the values changed.
  size_t changed = 0;
  for (size_t i = 0; i < file.size(); ++i) changed += file[i] != before[i] ? 1 : 0;
  // An upper bound, not an exact count: a value byte that is the same as the one already there
  // does not show as a change.
  EXPECT_LE(changed, 8u);
  // The block lies beyond the first 1024 bytes and the length stays, so stamping does not alter
  // the statistics it records. Without that a file could never carry its own values.
  EXPECT_EQ(kv::statistics_of_bytes(file), kv::statistics_of_bytes(before));
}

TEST(BuiltinStatistics, AFileWithoutABlockIsNotStamped) {
  std::vector<uint8_t> file(5000, 1);
  const std::vector<uint8_t> before = file;
  EXPECT_FALSE(kv::stamp_statistics(file));
  EXPECT_EQ(file, before);
}

class ProgramFileTest : public kvtest::MachineTest {};

TEST_F(ProgramFileTest, TheValuesReadBackAreThoseTheStatisticsGiveTheFile) {
  std::vector<uint8_t> file = program_with_block(20000, 9000);
  ASSERT_TRUE(kv::stamp_statistics(file));
  // Written on the host and then read by its DOS path, so the block is found through the DOS file
  // calls and not in the vector.
  write_host(drive_c / "PROG.EXE", file);
  kv::BuiltinStatistics carried;
  ASSERT_EQ(kv::read_program_statistics("C:\\PROG.EXE", carried), 0);
  uint32_t length = 0, first = 0, all = 0;
  // Works the statistics out from the file itself, independently of the block. Only the length and
  // the check of the first block are compared, as the block carries nothing else.
  ASSERT_EQ(kv::file_statistics("C:\\PROG.EXE", length, first, all, kv::STATISTICS_FIRST_BLOCK, 0), 0);
  EXPECT_EQ(carried.file_length, length);
  EXPECT_EQ(carried.first_block_check, first);
  // A file without a block, and none at all, carry nothing.
  write_host(drive_c / "PLAIN.EXE", std::vector<uint8_t>(3000, 2));
  // Result 1 covers both a file without a block and a file that does not exist.
  EXPECT_EQ(kv::read_program_statistics("C:\\PLAIN.EXE", carried), 1);
  EXPECT_EQ(kv::read_program_statistics("C:\\NONE.EXE", carried), 1);
}

// The programs the build stamped, as shipped.
TEST_F(ProgramFileTest, TheShippedProgramsPassTheirOwnCheckAndAChangedByteFailsIt) {
  int checked = 0;
  for (const char* program : {"kvshell", "kvsetup", "kvusage"}) {
    const std::string built = std::string(KV_BUILD_DIR) + "/programs/" + program;
    // A program that was not built is skipped; the count after the loop makes sure that at least
    // one was there to check.
    if (!std::filesystem::exists(built)) continue;
    ++checked;
    SCOPED_TRACE(program);
    std::vector<uint8_t> bytes = read_host(built);
    write_host(drive_c / program, bytes);
    ::chmod((drive_c / program).c_str(), 0755);  // shown as NAME.EXE
    const std::string dos_path = std::string("C:\\") + program + ".EXE";

    kv::BuiltinStatistics carried;
    ASSERT_EQ(kv::read_program_statistics(dos_path, carried), 0);
    uint32_t length = 0, first = 0, all = 0;
    ASSERT_EQ(kv::file_statistics(dos_path, length, first, all, kv::STATISTICS_FIRST_BLOCK, 0), 0);
    EXPECT_EQ(carried, (kv::BuiltinStatistics{length, first}));

    // Byte 700 lies within the first 1024. One flipped bit leaves the length as it was and must
    // change the check.
    bytes[700] ^= 0x01;  // inside the first block
    // Overwriting the existing file keeps the mode set above, so it is still found under its .EXE
    // name.
    write_host(drive_c / program, bytes);
    ASSERT_EQ(kv::file_statistics(dos_path, length, first, all, kv::STATISTICS_FIRST_BLOCK, 0), 0);
    EXPECT_EQ(length, carried.file_length);
    EXPECT_NE(first, carried.first_block_check);
  }
  EXPECT_GE(checked, 1) << "the build stamps at least KVSHELL";
}

}  // namespace
