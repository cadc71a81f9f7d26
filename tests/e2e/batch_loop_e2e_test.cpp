// The batch loop end to end in a real terminal: bash in a tmux pane starts
// a program of the system with no launch marker; it writes MAIN.BAT and
// hands over to the interpreter, which runs it; the program starts again
// with the marker, rewrites MAIN.BAT to run a Linux command and restart
// itself, and at last writes an exit batch. The terminal is then back at
// the bash prompt, in its normal mode, and everything ran in order.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace {

using kvtest::run_output;
using kvtest::shell_quoted;

// Longer than TmuxSession's wait: a whole batch loop runs in between.
bool wait_until(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

// A tmux server of its own, killed at the end.
class Pane {
 public:
  Pane() : socket_("kvloop-" + std::to_string(getpid())) {}
  ~Pane() { tmux("kill-server"); }

  int tmux(const std::string& arguments) const {
    return std::system(("tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str());
  }
  bool start(const std::string& command) const {
    return tmux("-f /dev/null new-session -d -s loop -x 100 -y 30 " + shell_quoted(command)) == 0;
  }
  std::string capture() const { return run_output("tmux -L " + socket_ + " capture-pane -p -t loop 2>/dev/null"); }
  void type(const std::string& text) const {
    tmux("send-keys -t loop -l " + shell_quoted(text));
    tmux("send-keys -t loop Enter");
  }
  // The last line of the pane that is not empty.
  std::string last_line() const { return kvtest::last_line_of(capture()); }

 private:
  std::string socket_;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The terminal is in the normal mode bash wants: line editing, echo,
// signals, CR to NL on input, output processing.
void expect_sane_terminal(const Pane& pane, const kvtest::TempDir& root) {
  pane.type("stty -a > " + (root / "stty.txt"));
  ASSERT_TRUE(wait_until([&] { return !root.read("stty.txt").empty(); }));
  std::string stty = " " + root.read("stty.txt") + " ";
  for (char& c : stty) {
    if (c == '\n') c = ' ';
  }
  for (const char* setting : {" icanon", " echo ", " isig", " icrnl", " opost"}) {
    EXPECT_NE(stty.find(setting), std::string::npos) << setting << " in\n" << stty;
  }
}

TEST(BatchLoopEndToEnd, AFirstStartFromBashRunsTheLoopAndReturnsToTheBashPrompt) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  root.mkdir("KV");
  root.mkdir("tmp");
  std::filesystem::create_symlink(KV_LOOP_PROBE, root / "KV/loopprob");
  std::filesystem::create_symlink(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");

  Pane pane;
  std::string environment = "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC KV_DRIVES=C=" + root.path() +
                            " TMPDIR=" + (root / "tmp") + " PS1='kvtest$ ' TERM=xterm";
  ASSERT_TRUE(pane.start(environment + " bash --norc --noprofile"));
  ASSERT_TRUE(wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();

  pane.type(root / "KV/loopprob");
  ASSERT_TRUE(wait_until([&] { return root.read("LOG.TXT").find("end d=1") != std::string::npos; }))
      << root.read("LOG.TXT") << pane.capture();
  ASSERT_TRUE(wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();

  EXPECT_EQ(lines_of(root.read("LOG.TXT")),
            (std::vector<std::string>{"first start", "start marker=255 d=0", "end d=0", "linux-command-ran",
                                      "start marker=FF d=1", "end d=1"}));
  EXPECT_NE(pane.capture().find("C:\\KV>C:MAIN.BAT"), std::string::npos) << "the typed line, as DOS shows it\n"
                                                                         << pane.capture();
  // The terminal is as bash wants it, and the session is gone with the
  // interpreter that ended the loop.
  expect_sane_terminal(pane, root);
  EXPECT_TRUE(std::filesystem::is_empty(root / "tmp")) << "a session file was left behind";
  EXPECT_EQ(lines_of(root.read("KV/MAIN.BAT")).back(), "CD \\") << "the exit batch";
}

// The same loop with a program on the program frame as the shell: its
// start-up hands a start from bash over to the interpreter, a rewrite runs
// a Linux command and returns to a sub-menu through the level file, the
// hand-over to a program that is not installed falls back to the shell, and
// the exit batch ends the loop.
TEST(BatchLoopEndToEnd, TheProgramFrameRunsTheWholeLoopFromBashBackToBash) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  root.mkdir("KV");
  root.mkdir("tmp");
  std::filesystem::create_symlink(KV_FRAME_SHELL, root / "KV/kvshell");
  std::filesystem::create_symlink(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");

  Pane pane;
  std::string environment = "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP KV_DRIVES=C=" +
                            root.path() + " TMPDIR=" + (root / "tmp") + " PS1='kvtest$ ' TERM=xterm KV_MOUSE=off";
  ASSERT_TRUE(pane.start(environment + " bash --norc --noprofile"));
  ASSERT_TRUE(wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();

  pane.type("cd " + root.path() + " && KV/kvshell /bios");
  ASSERT_TRUE(wait_until([&] { return root.read("LOG.TXT").find("end d=2") != std::string::npos; }))
      << root.read("LOG.TXT") << pane.capture();
  ASSERT_TRUE(wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();

  EXPECT_EQ(lines_of(root.read("LOG.TXT")),
            (std::vector<std::string>{"start /bios",  // a first start: MAIN.BAT, the typed line, the end
                                      "start 255", "ready d=0 depth=0", "end d=0", "linux-command-ran",
                                      "start <FF> /D1 /L /S1/1500/3/17",
                                      "ready d=1 depth=1 title=Tools key=1500 selection=17", "hand-over",
                                      "start <FF> /u0 /D2 /p1", "ready d=2 depth=0", "end d=2"}));
  EXPECT_FALSE(std::filesystem::exists(root / "KV/00000000.SUB")) << "the level file is gone once read";
  EXPECT_TRUE(std::filesystem::exists(root / "KV/00000000.USR")) << "every shutdown saves the user";
  EXPECT_EQ(root.read("KV/MAIN.BAT"), "@ECHO OFF\r\nKVSHELL \xFF   %1 %2 %3 %4 %5\r\nCD \\\r\n");
  EXPECT_NE(root.read("KV/MENU.CNF"), "") << "the display option of the first start is kept";
  expect_sane_terminal(pane, root);
  EXPECT_TRUE(std::filesystem::is_empty(root / "tmp")) << "a session file was left behind";
}

}  // namespace
