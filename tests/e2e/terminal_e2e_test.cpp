// End to end in a real terminal: tmux runs the probe program, the test
// types keys into the pane and reads the pane back, and checks that the
// terminal is as the shell wants it after the program ends.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace {

using kvtest::read_file;
using kvtest::shell_quoted;
using kvtest::terminfo_missing;
using kvtest::tmux_missing;
using kvtest::TmuxSession;

// After the probe ends the pane runs `stty -a` into a file: the terminal's
// settings as the next program finds them.
std::string pane_command(const kvtest::TempDir& dir, const std::string& environment = "") {
  // The environment assignments prefix the probe alone. Its exit status must be saved straight
  // after it, before stty replaces $?. The done file is touched last, so a test that sees it can
  // read complete status and stty files. The closing sleep keeps the pane open for a capture after
  // the probe has ended.
  return environment + " " + shell_quoted(KV_TERMINAL_PROBE) + "; echo $? > " + shell_quoted(dir / "status") +
         "; stty -a > " + shell_quoted(dir / "stty") + " 2>&1; touch " + shell_quoted(dir / "done") +
         "; exec sleep 60";
}

// Splits the output of stty -a into words and compares whole words, because a setting that is off
// is printed with a leading minus: "-echo" must not pass for "echo", nor must "echoe".
void expect_cooked(const std::string& stty) {
  std::istringstream words(stty);
  std::vector<std::string> all;
  for (std::string w; words >> w;) all.push_back(w);
  auto has = [&](const std::string& w) {
    for (const auto& x : all) {
      std::string t = x;
      // stty ends some entries with a semicolon, which would stay attached to the word.
      if (!t.empty() && t.back() == ';') t.pop_back();
      if (t == w) return true;
    }
    return false;
  };
  for (const char* mode : {"echo", "icanon", "isig", "icrnl"})
    EXPECT_TRUE(has(mode)) << mode << " is back on; stty -a says:\n" << stty;
}

// The parameter is the terminal type the pane is started with; a type without a terminfo entry on
// this machine is skipped, not failed.
class TerminalEndToEnd : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (tmux_missing()) GTEST_SKIP() << "tmux is not installed (make deps installs it)";
    if (terminfo_missing(GetParam())) GTEST_SKIP() << "no terminfo entry for " << GetParam();
  }
  kvtest::TempDir dir;
};

TEST_P(TerminalEndToEnd, ProbeDrawsBoxesAndColoursReadsKeysAndLeavesTheTerminalAsItWas) {
  TmuxSession tmux("probe-" + GetParam());
  ASSERT_TRUE(tmux.start(pane_command(dir), 80, 25, GetParam(), dir));
  ASSERT_TRUE(TmuxSession::wait_until([&] {
    return tmux.capture().find("Kelvara terminal probe") != std::string::npos;
  })) << tmux.capture();

  // One corner, 78 bars and one corner fill the 80 columns of the pane exactly.
  EXPECT_EQ(tmux.row(0), "╔" + [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "═";
    return s;
  }() + "╗");
  EXPECT_NE(tmux.row(5).find("┌────┐  ░▒▓█  ►◄▲▼→←○"), std::string::npos) << tmux.row(5);
  // Only the end of the escape sequence is matched, so the blue background is found even when
  // other attributes precede it, as in "1;44m".
  EXPECT_NE(tmux.capture(true).find("44m"), std::string::npos) << "a blue background";

  tmux.keys("Up Down F1 a");
  tmux.literal("é");
  tmux.keys("Home C-c BSpace");
  // One hexadecimal word for each of the eight keys, scan code in the high byte and character in
  // the low one: "a" gives 1E61, Up has no character and gives 4800, and "é" has no scan code and
  // gives 0082, its code page 437 value. 2E03 shows that Ctrl-C arrives as a key and does not
  // interrupt the probe.
  const std::string expected = "4800 5000 3B00 1E61 0082 4700 2E03 0E08";
  ASSERT_TRUE(TmuxSession::wait_until([&] {
    return tmux.row(20).find(expected) != std::string::npos;
  })) << "row 20: " << tmux.row(20);

  tmux.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return std::ifstream(dir / "done").good(); }))
      << tmux.capture();
  EXPECT_EQ(read_file(dir / "status"), "0\n");
  expect_cooked(read_file(dir / "stty"));
  EXPECT_NE(tmux.capture().find("Kelvara terminal probe"), std::string::npos)
      << "the screen stays for the next program (no alternate screen)";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalEndToEnd,
                         ::testing::Values("tmux-256color", "screen", "xterm-256color"),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so "tmux-256color" becomes "tmux_256color".
                           std::string n = info.param;
                           for (char& c : n) if (c == '-') c = '_';
                           return n;
                         });

class TerminalEndToEndExits : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tmux_missing()) GTEST_SKIP() << "tmux is not installed (make deps installs it)";
  }
  kvtest::TempDir dir;
};

TEST_F(TerminalEndToEndExits, FatalSignalRestoresTheTerminal) {
  TmuxSession tmux("signal");
  std::string pid_file = dir / "pid";
  ASSERT_TRUE(tmux.start(pane_command(dir, "KV_PROBE_PID_FILE=" + shell_quoted(pid_file)), 80, 25,
                         "tmux-256color", dir));
  // Both conditions are needed: the screen shows that the probe has set up the terminal, and the
  // file must hold the process number before it is read.
  ASSERT_TRUE(TmuxSession::wait_until([&] {
    return tmux.capture().find("Kelvara terminal probe") != std::string::npos &&
           !read_file(pid_file).empty();
  }));
  pid_t pid = std::atoi(read_file(pid_file).c_str());
  // An empty or unreadable number becomes 0, and kill with 0 would signal the test's own process
  // group.
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(TmuxSession::wait_until([&] { return std::ifstream(dir / "done").good(); }));
  // The shell reports a death by signal as 128 plus its number, and SIGTERM is 15. Only the probe
  // is signalled, so the pane's shell goes on to write the files.
  EXPECT_EQ(read_file(dir / "status"), "143\n") << "ended by the signal";
  expect_cooked(read_file(dir / "stty"));
}

// A terminal too small gets a message and a wait: Esc leaves without a
// screen, a terminal made large enough gets the program's screen.
TEST_F(TerminalEndToEndExits, SmallTerminalWaitsWithAMessageUntilEscOrLargeEnough) {
  {
    TmuxSession tmux("small");
    ASSERT_TRUE(tmux.start(pane_command(dir), 60, 20, "tmux-256color", dir));
    ASSERT_TRUE(TmuxSession::wait_until([&] { return tmux.capture().find("press Esc") != std::string::npos; }))
        << tmux.capture();
    std::string pane = tmux.capture();
    EXPECT_NE(pane.find("at least 80 columns by 25 rows"), std::string::npos) << pane;
    tmux.keys("Escape");
    ASSERT_TRUE(TmuxSession::wait_until([&] { return std::ifstream(dir / "done").good(); })) << tmux.capture();
    EXPECT_EQ(read_file(dir / "status"), "0\n");
    // Captured afresh, since the earlier copy still holds the message.
    pane = tmux.capture();
    EXPECT_EQ(pane.find("Kelvara terminal probe"), std::string::npos) << pane;
    EXPECT_EQ(pane.find("at least 80 columns"), std::string::npos) << "the message is gone\n" << pane;
    expect_cooked(read_file(dir / "stty"));
  }
  // Both runs share the folder, so the first run's marker is cleared before the second starts.
  std::filesystem::remove(dir / "done");
  TmuxSession tmux("grown");
  ASSERT_TRUE(tmux.start(pane_command(dir), 60, 20, "tmux-256color", dir));
  ASSERT_TRUE(TmuxSession::wait_until([&] { return tmux.capture().find("press Esc") != std::string::npos; }))
      << tmux.capture();
  // Exactly the smallest size the message names; no key is sent, so the resize alone has to bring
  // up the screen.
  tmux.tmux("resize-window -t probe -x 80 -y 25");
  EXPECT_TRUE(TmuxSession::wait_until([&] { return tmux.capture().find("Kelvara terminal probe") != std::string::npos; }))
      << tmux.capture();
  EXPECT_EQ(tmux.capture().find("at least 80 columns"), std::string::npos) << tmux.capture();
}

}  // namespace
