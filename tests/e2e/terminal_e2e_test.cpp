// End to end in a real terminal: tmux runs the probe program, the test
// types keys into the pane and reads the pane back, and checks that the
// terminal is as the shell wants it after the program ends.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string run_output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool tmux_missing() { return std::system("command -v tmux >/dev/null 2>&1") != 0; }

bool terminfo_missing(const std::string& term) {
  return std::system(("infocmp " + shell_quoted(term) + " >/dev/null 2>&1").c_str()) != 0;
}

// One tmux server of its own per test (so parallel tests never meet),
// always killed at the end.
class TmuxSession {
 public:
  explicit TmuxSession(const std::string& name)
      : socket_("kvtest-" + std::to_string(getpid()) + "-" + name) {}
  ~TmuxSession() { tmux("kill-server"); }

  int tmux(const std::string& arguments) const {
    return std::system(("tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str());
  }

  // Starts `command` in a pane of the given size with TERM = `term`.
  bool start(const std::string& command, int columns, int rows, const std::string& term,
             const kvtest::TempDir& dir) {
    dir.write("tmux.conf", "set -g default-terminal " + shell_quoted(term) + "\n");
    return tmux("-f " + shell_quoted(dir / "tmux.conf") + " new-session -d -s probe -x " +
                std::to_string(columns) + " -y " + std::to_string(rows) + " " +
                shell_quoted("sh -c " + shell_quoted(command))) == 0;
  }

  std::string capture(bool with_escapes = false) const {
    return run_output("tmux -L " + socket_ + " capture-pane -p " + (with_escapes ? "-e " : "") +
                      "-t probe 2>/dev/null");
  }

  std::string row(int n) const {
    std::istringstream lines(capture());
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i)
      if (i == n) return line;
    return {};
  }

  void keys(const std::string& names) const { tmux("send-keys -t probe " + names); }
  void literal(const std::string& text) const { tmux("send-keys -t probe -l " + shell_quoted(text)); }

  // Waits up to a few seconds for `done`.
  static bool wait_until(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
  }

 private:
  std::string socket_;
};

// After the probe ends the pane runs `stty -a` into a file: the terminal's
// settings as the next program finds them.
std::string pane_command(const kvtest::TempDir& dir, const std::string& environment = "") {
  return environment + " " + shell_quoted(KV_TERMINAL_PROBE) + "; echo $? > " + shell_quoted(dir / "status") +
         "; stty -a > " + shell_quoted(dir / "stty") + " 2>&1; touch " + shell_quoted(dir / "done") +
         "; exec sleep 60";
}

void expect_cooked(const std::string& stty) {
  std::istringstream words(stty);
  std::vector<std::string> all;
  for (std::string w; words >> w;) all.push_back(w);
  auto has = [&](const std::string& w) {
    for (const auto& x : all) {
      std::string t = x;
      if (!t.empty() && t.back() == ';') t.pop_back();
      if (t == w) return true;
    }
    return false;
  };
  for (const char* mode : {"echo", "icanon", "isig", "icrnl"})
    EXPECT_TRUE(has(mode)) << mode << " is back on; stty -a says:\n" << stty;
}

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

  EXPECT_EQ(tmux.row(0), "╔" + [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "═";
    return s;
  }() + "╗");
  EXPECT_NE(tmux.row(5).find("┌────┐  ░▒▓█  ►◄▲▼→←○"), std::string::npos) << tmux.row(5);
  EXPECT_NE(tmux.capture(true).find("44m"), std::string::npos) << "a blue background";

  tmux.keys("Up Down F1 a");
  tmux.literal("é");
  tmux.keys("Home C-c BSpace");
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
  ASSERT_TRUE(TmuxSession::wait_until([&] {
    return tmux.capture().find("Kelvara terminal probe") != std::string::npos &&
           !read_file(pid_file).empty();
  }));
  pid_t pid = std::atoi(read_file(pid_file).c_str());
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(TmuxSession::wait_until([&] { return std::ifstream(dir / "done").good(); }));
  EXPECT_EQ(read_file(dir / "status"), "143\n") << "ended by the signal";
  expect_cooked(read_file(dir / "stty"));
}

TEST_F(TerminalEndToEndExits, SmallTerminalGetsAMessageAndNoScreen) {
  TmuxSession tmux("small");
  ASSERT_TRUE(tmux.start(pane_command(dir), 60, 20, "tmux-256color", dir));
  ASSERT_TRUE(TmuxSession::wait_until([&] { return std::ifstream(dir / "done").good(); }));
  EXPECT_EQ(read_file(dir / "status"), "1\n");
  std::string pane = tmux.capture();
  EXPECT_NE(pane.find("at least 80 columns by 25 rows"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("Kelvara terminal probe"), std::string::npos) << pane;
  expect_cooked(read_file(dir / "stty"));
}

}  // namespace
