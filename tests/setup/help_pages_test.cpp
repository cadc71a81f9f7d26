// The help pages of the configuration screens: their source builds, and
// the pages the screens ask for hold their topics.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// KVSETUP.HLP's source as the build reads it: help/kvsetup.txt, then every
// help/kvsetup_*.txt in name order.
std::string setup_help_source() {
  const std::filesystem::path folder = std::string(KV_TEST_FILES) + "/../../help";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("kvsetup_", 0) == 0 && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  files.insert(files.begin(), folder / "kvsetup.txt");
  std::ostringstream source;
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file);
    EXPECT_TRUE(in.good()) << file;
    source << in.rdbuf();
  }
  return source.str();
}

TEST(ConfigurationHelpPages, TheSourceBuildsAndHoldsThePagesTheScreensShow) {
  std::ostringstream source;
  source << setup_help_source();
  const kv::HelpBuild built = kv::build_help_file(source.str());
  for (const kv::HelpSourceError& e : built.errors) ADD_FAILURE() << "line " << e.line << ": " << e.message;
  EXPECT_EQ(first_line_of(built.image, kv::CONFIGURATION_HELP_PAGE), "PROGRAM CONFIGURATION");
  EXPECT_EQ(first_line_of(built.image, kv::COLOURS_HELP_PAGE), "COLORS & DISPLAY");
}

}  // namespace
