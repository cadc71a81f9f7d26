// The file browser and the program-line checks end to end, in a real
// terminal, on the demonstration installation with a Linux program in
// C:\APPS: the browser probe opens the browser on line A of a sub-menu as
// F7 opens it, the program is chosen, and the checked line shows its
// drive, directory and command. A second run leaves the directory out and
// names the program, which the browser then searches for.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace {

using kvtest::TmuxSession;

class BrowserEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(kvtest::install_demo(root, KV_DEMO_TOOL, {{KV_BROWSER_PROBE, "browsprb"}}));
    // A Linux program: an executable file without extension, HELLO.EXE to DOS.
    root.mkdir("apps");
    std::ofstream(root / "apps/hello") << "#!/bin/sh\necho hello\n";
    ::chmod((root / "apps/hello").c_str(), 0755);
    ASSERT_TRUE(pane.start_demo_bash(root)) << pane.capture();
  }
  // The line of the grid that holds `text`, or "".
  std::string line_with(const std::string& text) const {
    for (int r = 0; r < 25; ++r) {
      const std::string line = pane.row(r);
      if (line.find(text) != std::string::npos) return line;
    }
    return "";
  }
  // The word after `marker` in `line`, blanks skipped.
  static std::string word_after(const std::string& line, const std::string& marker) {
    const size_t at = line.find(marker);
    if (at == std::string::npos) return "";
    const size_t start = line.find_first_not_of(' ', at + marker.size());
    if (start == std::string::npos) return "";
    return line.substr(start, line.find(' ', start) - start);
  }
  void ends_at_the_prompt() {
    pane.keys("Enter");
    ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();
  }

  kvtest::TempDir root;
  TmuxSession pane{"browser"};
};

TEST_F(BrowserEndToEnd, ALinuxProgramChosenInTheBrowserFillsTheLine) {
  pane.literal("cd " + root.path() + "/KV && ./browsprb");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Directory Of Drive C:"); })) << pane.capture();
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("F2 Change Drive"); })) << pane.capture();
  // The tree: C:\, then APPS.
  pane.keys("Down");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("HELLO    EXE"); })) << pane.capture();
  ASSERT_TRUE(pane.shows("C:\\APPS")) << pane.capture();
  pane.keys("Right");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("F3 Find Next File"); })) << pane.capture();
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Line Checked"); })) << pane.capture();
  const std::string line = line_with(" A) ");
  EXPECT_NE(line.find("A) HELLO"), std::string::npos) << line;
  EXPECT_NE(line.find(" C \\APPS"), std::string::npos) << line;
  EXPECT_EQ(word_after(line, "C \\APPS"), "HELLO") << line;
  EXPECT_TRUE(pane.shows("Status 0")) << pane.capture();
  ends_at_the_prompt();
}

TEST_F(BrowserEndToEnd, AProgramNamedOnTheLineIsSearchedForAndHighlighted) {
  pane.literal("cd " + root.path() + "/KV && ./browsprb C '' hello");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("F3 Find Next File"); })) << pane.capture();
  EXPECT_TRUE(pane.shows("C:\\APPS")) << pane.capture();
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Line Checked"); })) << pane.capture();
  EXPECT_EQ(word_after(line_with(" A) "), "C \\APPS"), "HELLO") << pane.capture();
  ends_at_the_prompt();
}

}  // namespace
