// The help pages of KVSETUP's configuration screens and utilities: each
// source builds, and the pages the screens ask for hold their topics.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "setup/colors_display.h"
#include "setup/menu_report_screen.h"
#include "setup/program_configuration.h"
#include "setup/utilities_menu.h"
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

TEST(SetupHelpPages, EachSourceBuildsAndHoldsThePagesItsScreensShow) {
  const struct {
    const char* source;
    std::vector<std::pair<int, const char*>> pages;  // page, first line
  } cases[] = {
      {"kvsetup_config.txt",
       {{kv::CONFIGURATION_HELP_PAGE, "PROGRAM CONFIGURATION"}, {kv::COLOURS_HELP_PAGE, "COLORS & DISPLAY"}}},
      {"kvsetup_utilities.txt",
       {{41, "VALID USER NAMES AND PROJECT IDS"},
        {kv::UTILITIES_HELP_PAGE, "UTILITIES"},
        {kv::PRINT_MENU_HELP_PAGE, "PRINT MENU STRUCTURE"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::ifstream in(std::string(KV_TEST_FILES) + "/../../help/" + c.source);
    ASSERT_TRUE(in.good());
    std::ostringstream source;
    source << in.rdbuf();
    const kv::HelpBuild built = kv::build_help_file(source.str());
    for (const kv::HelpSourceError& e : built.errors) ADD_FAILURE() << "line " << e.line << ": " << e.message;
    for (const auto& [page, first] : c.pages) EXPECT_EQ(first_line_of(built.image, page), first) << page;
  }
}

}  // namespace
