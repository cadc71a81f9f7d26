/*
 * Checks the built help files as raw bytes, once per file listed at the end. A file is a row of
 * 1890-byte pages, each 21 lines of 90 bytes, and a link is the byte 0x80 followed by a page
 * number counted from 1.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace {

constexpr size_t PAGE_SIZE = 1890;
constexpr size_t LINE_SIZE = 90;

std::vector<unsigned char> read_help_file(const std::string& name) {
  std::ifstream in(kvtest::build_path("help/" + name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool page_has_text(const std::vector<unsigned char>& file, size_t page) {
  // The second bound makes a page past the end of the file count as empty, which is how a link
  // beyond the last page is caught.
  for (size_t i = page * PAGE_SIZE; i < (page + 1) * PAGE_SIZE && i < file.size(); ++i) {
    if (file[i] > ' ') return true;
  }
  return false;
}

// The pages each program's screens ask for (counted from 1) hold text, and
// every cross-reference leads to a page that does.
struct ShippedFile {
  const char* name;
  std::vector<size_t> asked;
};

class ShippedHelp : public ::testing::TestWithParam<ShippedFile> {};

TEST_P(ShippedHelp, HasTheScreensPagesAndNoDeadLinks) {
  const ShippedFile& shipped = GetParam();
  const std::vector<unsigned char> file = read_help_file(shipped.name);
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(file.size() % PAGE_SIZE, 0u);
  for (size_t asked : shipped.asked) EXPECT_TRUE(page_has_text(file, asked - 1)) << "page " << asked;

  int links = 0;
  for (size_t line = 0; line < file.size() / LINE_SIZE; ++line) {
    // Stopping one byte short of the line's end keeps file[i + 1] inside the line.
    for (size_t i = line * LINE_SIZE; i + 1 < (line + 1) * LINE_SIZE && file[i] != 0; ++i) {
      if (file[i] != 0x80) continue;
      ++links;
      const unsigned target = file[i + 1];
      ASSERT_GE(target, 1u);
      ASSERT_LE(target, 127u);
      // Target 3, for example, is page index 2, bytes 3780 to 5669.
      EXPECT_TRUE(page_has_text(file, target - 1)) << "link on line " << line;
      ++i;
    }
  }
  EXPECT_GT(links, 10);
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedHelp,
                         ::testing::Values(ShippedFile{"KVSHELL.HLP", {2, 3, 6}},
                                           ShippedFile{"KVSETUP.HLP", {1, 2, 3, 8, 13, 14, 25, 26}}),
                         [](const ::testing::TestParamInfo<ShippedFile>& info) {
                           // KVSHELL.HLP becomes KVSHELL, as gtest allows no dot in a test name.
                           return std::string(info.param.name).substr(0, 7);
                         });

}  // namespace
