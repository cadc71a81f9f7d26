// KVSHELL end to end on the demonstration installation, in a real terminal:
// bash starts it, the main menu comes up, a sub-menu is chosen and an
// application of it run through MAIN.BAT and the interpreter; afterwards
// the shell is back on the same sub-menu with the same option highlighted.
// F10 twice leaves for the bash prompt with the terminal as bash wants it,
// and the usage log holds the run with its elapsed time.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace {

using kvtest::TmuxSession;

// The escape sequences of the pane's line that holds `text`, up to it: the
// colours the text is drawn in.
std::string colours_before(const TmuxSession& pane, const std::string& text) {
  std::istringstream lines(pane.capture(true));
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(text);
    if (at == std::string::npos) continue;
    const size_t escape = line.rfind("\x1b[", at);
    if (escape == std::string::npos) return {};
    return line.substr(escape, line.find('m', escape) + 1 - escape);
  }
  return "(not shown)";
}

uint32_t u32_at(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value * 256 + static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
  return value;
}

TEST(ShellEndToEnd, ARunFromASubMenuComesBackToItAndF10EndsAtTheBashPrompt) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  ASSERT_TRUE(kvtest::install_demo(root, KV_DEMO_TOOL, {{KV_SHELL_PROGRAM, "kvshell"}, {KV_INTERPRETER_PROGRAM, "kvcmd"}}));

  TmuxSession pane("shell");
  ASSERT_TRUE(pane.start_demo_bash(root)) << pane.capture();

  pane.literal("cd " + root.path() + "/KV && ./kvshell");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("D) Utilities"); })) << pane.capture();

  pane.literal("d");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("U T I L I T I E S"); })) << pane.capture();
  ASSERT_TRUE(pane.shows("Esc 1st Level")) << pane.capture();

  // "Who Is Logged In": who, then PAUSE.
  pane.literal("d");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Press any key"); })) << pane.capture();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  pane.keys("Space");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("U T I L I T I E S"); })) << pane.capture();
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Who Is Logged In"); })) << pane.capture();
  EXPECT_NE(colours_before(pane, "Who Is Logged In"), colours_before(pane, "Disk Space"))
      << "the option that ran is highlighted\n" << pane.capture(true);
  EXPECT_EQ(colours_before(pane, "Disk Space"), colours_before(pane, "Program Directory"));

  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("D) Utilities"); })) << pane.capture();
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();

  // The terminal is as bash wants it.
  pane.literal("stty -a > " + (root / "stty.txt"));
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return !root.read("stty.txt").empty(); }));
  std::string stty = " " + root.read("stty.txt") + " ";
  for (char& c : stty) {
    if (c == '\n') c = ' ';
  }
  for (const char* setting : {" icanon", " echo ", " isig", " icrnl", " opost"}) {
    EXPECT_NE(stty.find(setting), std::string::npos) << setting << " in\n" << stty;
  }
  EXPECT_TRUE(std::filesystem::is_empty(root / "tmp")) << "a session file was left behind";

  // The usage log: a 6-byte header, then 68-byte records; the run of "who"
  // is ended with the time it took (the two seconds of the pause at least).
  const std::string log = root.read("KV/USAGE.LOG");
  ASSERT_GE(log.size(), 6u + 68u) << "no usage record";
  bool found = false;
  for (size_t at = 6; at + 68 <= log.size(); at += 68) {
    if (log.compare(at + 44, 3, "who") != 0) continue;
    found = true;
    EXPECT_EQ(log.compare(at + 20, 16, "Who Is Logged In"), 0);
    const uint32_t elapsed = u32_at(log, at + 64);
    EXPECT_GE(elapsed, 2u);
    EXPECT_LE(elapsed, 60u);
  }
  EXPECT_TRUE(found) << "no record of the run";
}

}  // namespace
