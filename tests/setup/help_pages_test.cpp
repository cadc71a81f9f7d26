// The help pages of KVSETUP's configuration screens and utilities: the
// shipped KVSETUP.HLP holds the topics on the pages the screens ask for.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "setup/colors_display.h"
#include "setup/menu_report_screen.h"
#include "setup/program_configuration.h"
#include "setup/utilities_menu.h"

namespace {

constexpr size_t PAGE_SIZE = 1890;  // 21 lines of 90 bytes

// Pages count from 1, so page 41 starts at byte 40 * 1890 = 75600. The text runs to the first zero
// byte or the end of the file. A page beyond the end gives an empty string, which fails the
// comparison instead of reading outside the image.
std::string first_line_of(const std::vector<uint8_t>& image, int page) {
  const size_t at = static_cast<size_t>(page - 1) * PAGE_SIZE;
  if (at >= image.size()) return {};
  std::string line;
  for (size_t i = at; i < image.size() && image[i] != 0; ++i) line += static_cast<char>(image[i]);
  return line;
}

TEST(SetupHelpPages, TheShippedHelpFileHoldsThePagesTheScreensShow) {
  std::ifstream in(std::string(KV_BUILD_DIR) + "/help/KVSETUP.HLP", std::ios::binary);
  ASSERT_TRUE(in.good());
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::pair<int, const char*> pages[] = {
      {kv::CONFIGURATION_HELP_PAGE, "PROGRAM CONFIGURATION"},
      {kv::COLOURS_HELP_PAGE, "COLORS & DISPLAY"},
      {41, "VALID USER NAMES AND PROJECT IDS"},
      {kv::UTILITIES_HELP_PAGE, "UTILITIES"},
      {kv::PRINT_MENU_HELP_PAGE, "PRINT MENU STRUCTURE"},
  };
  // Compares the whole first line, so a longer heading fails too.
  for (const auto& [page, first] : pages) EXPECT_EQ(first_line_of(image, page), first) << page;
}

}  // namespace
