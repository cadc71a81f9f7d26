// The help pages of the configuration screens: their source builds, and
// the pages the screens ask for hold their topics.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "setup/colors_display.h"
#include "setup/program_configuration.h"
#include "tools/help_source.h"

namespace {

constexpr size_t PAGE_SIZE = 1890;  // 21 lines of 90 bytes

std::string first_line_of(const std::vector<uint8_t>& image, int page) {
  const size_t at = static_cast<size_t>(page - 1) * PAGE_SIZE;
  if (at >= image.size()) return {};
  std::string line;
  for (size_t i = at; i < image.size() && image[i] != 0; ++i) line += static_cast<char>(image[i]);
  return line;
}

TEST(ConfigurationHelpPages, TheSourceBuildsAndHoldsThePagesTheScreensShow) {
  std::ifstream in(std::string(KV_TEST_FILES) + "/../../help/kvsetup.txt");
  ASSERT_TRUE(in.good());
  std::ostringstream source;
  source << in.rdbuf();
  const kv::HelpBuild built = kv::build_help_file(source.str());
  for (const kv::HelpSourceError& e : built.errors) ADD_FAILURE() << "line " << e.line << ": " << e.message;
  EXPECT_EQ(first_line_of(built.image, kv::CONFIGURATION_HELP_PAGE), "PROGRAM CONFIGURATION");
  EXPECT_EQ(first_line_of(built.image, kv::COLOURS_HELP_PAGE), "COLORS & DISPLAY");
}

}  // namespace
