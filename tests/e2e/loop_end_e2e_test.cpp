// The ends of the batch loop end to end, with KVSHELL in a real terminal
// started from bash: an option whose command is EXIT (or whose batch file
// says EXIT) does not leave the loop; a terminal that shrinks while an
// application runs gets the shell's wait message instead of a second run
// of the application, and Esc there ends the loop cleanly; a shell killed
// with SIGKILL leaves bash a terminal in its normal mode.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <algorithm>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace {

using kvtest::shell_quoted;
using kvtest::TmuxSession;

// Longer than TmuxSession's wait: the shell's start reads its program
// files, which takes a while in a sanitizer build on a busy machine.
bool wait_for(const std::function<bool()>& done, int seconds = 15) {
  for (int i = 0; i < seconds * 40; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

std::string whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class LoopEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
    root.mkdir("KV");
    root.mkdir("APPS");
    root.mkdir("tmp");
    std::filesystem::create_symlink(KV_SHELL_PROGRAM, root / "KV/kvshell");
    std::filesystem::create_symlink(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");
    // The application notes each run, and the terminal's size while it
    // waits until the test lets it end.
    root.write("APPS/slowjob", "#!/bin/sh\necho run >> " + shell_quoted(runs()) + "\nwhile [ ! -e " +
                                   shell_quoted(go()) + " ]; do stty size > " + shell_quoted(size()) +
                                   "; sleep 0.05; done\nrm -f " + shell_quoted(go()) + "\n");
    ::chmod((root / "APPS/slowjob").c_str(), 0755);
    ASSERT_EQ(std::system((std::string(KV_LOOP_SETUP) + " " + shell_quoted(root.path())).c_str()), 0);
  }

  std::string runs() const { return root / "RUNS.TXT"; }
  std::string go() const { return root / "GO"; }
  std::string size() const { return root / "SIZE.TXT"; }
  int run_count() const {
    std::string text = whole_file(runs());
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  bool shows(const std::string& text) const { return pane.capture().find(text) != std::string::npos; }
  // bash's prompt, wherever the cursor stood when the loop ended.
  bool at_bash() const { return shows("kvtest$"); }

  // bash in the pane starts the shell and enters the Tools sub-menu.
  void start_in_tools() {
    const std::string environment =
        "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP -u KV KV_DRIVES=C=" +
        shell_quoted(root.path()) + " TMPDIR=" + shell_quoted(root / "tmp") + " PS1='kvtest$ ' KV_MOUSE=off";
    ASSERT_TRUE(pane.start(environment + " bash --norc --noprofile", 80, 25, "xterm", root));
    ASSERT_TRUE(wait_for([&] { return at_bash(); })) << pane.capture();
    pane.literal("cd " + shell_quoted(root / "KV") + " && ./kvshell");
    pane.keys("Enter");
    ASSERT_TRUE(wait_for([&] { return shows("A) Tools"); })) << pane.capture();
    pane.literal("a");
    ASSERT_TRUE(wait_for([&] { return shows("Slow Job"); })) << pane.capture();
  }

  // bash has the terminal back in its normal mode, and the session is gone.
  void expect_back_at_bash_as_it_was() {
    ASSERT_TRUE(wait_for([&] { return at_bash(); })) << pane.capture();
    std::filesystem::remove(root / "stty.txt");
    pane.literal("stty -a > " + shell_quoted(root / "stty.txt"));
    pane.keys("Enter");
    ASSERT_TRUE(wait_for([&] { return !root.read("stty.txt").empty(); })) << pane.capture();
    std::string stty = " " + root.read("stty.txt") + " ";
    for (char& c : stty) {
      if (c == '\n' || c == ';') c = ' ';
    }
    for (const char* setting : {" icanon ", " echo ", " isig ", " icrnl ", " opost "}) {
      EXPECT_NE(stty.find(setting), std::string::npos) << setting << " in\n" << stty;
    }
    EXPECT_TRUE(std::filesystem::is_empty(root / "tmp")) << "a session file was left behind";
  }

  // Runs "Slow Job" with the terminal shrunk to 60 x 20 meanwhile; the
  // shell that starts after it waits for a larger terminal.
  void run_the_slow_job_and_shrink() {
    int before = run_count();
    pane.literal("c");
    ASSERT_TRUE(wait_for([&] { return run_count() == before + 1; })) << pane.capture();
    pane.tmux("resize-window -t probe -x 60 -y 20");
    // tmux passes a new size on to the terminal a little later.
    ASSERT_TRUE(wait_for([&] { return whole_file(size()) == "20 60\n"; })) << whole_file(size());
    root.write("GO", "");
    ASSERT_TRUE(wait_for([&] { return shows("press Esc"); })) << pane.capture();
    EXPECT_TRUE(shows("at least 80 columns by 25 rows")) << pane.capture();
    // Give a second run of the application the time to show itself.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(run_count(), before + 1) << "the application ran again";
  }

  kvtest::TempDir root;
  TmuxSession pane{"loopend"};
};

TEST_F(LoopEndToEnd, AnOptionThatSaysExitComesBackToTheMenu) {
  start_in_tools();
  for (const char* letter : {"a", "b"}) {
    std::filesystem::remove(root / "KV/MAIN.BAT");
    pane.literal(letter);
    // The shell has written the option into MAIN.BAT and run it, and is
    // back on its sub-menu: the loop did not end.
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(root / "KV/MAIN.BAT"); })) << pane.capture();
    ASSERT_TRUE(wait_for([&] { return shows("Slow Job") && shows("Esc 1st Level"); })) << pane.capture();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(at_bash()) << "option " << letter << " left the loop\n" << pane.capture();
    EXPECT_TRUE(shows("Slow Job")) << pane.capture();
  }
  EXPECT_NE(root.read("KV/MAIN.BAT").find("Call BYE"), std::string::npos) << root.read("KV/MAIN.BAT");
  pane.keys("F10");
  ASSERT_TRUE(wait_for([&] { return shows("A) Tools"); })) << pane.capture();
  pane.keys("F10");
  expect_back_at_bash_as_it_was();
}

TEST_F(LoopEndToEnd, AShrunkTerminalDuringAnApplicationGetsTheWaitNotASecondRun) {
  start_in_tools();
  run_the_slow_job_and_shrink();
  // Large enough again: the shell draws its sub-menu and goes on.
  pane.tmux("resize-window -t probe -x 80 -y 25");
  ASSERT_TRUE(wait_for([&] { return shows("Slow Job") && !shows("press Esc"); })) << pane.capture();
  EXPECT_EQ(run_count(), 1);

  // Once more, and Esc at the wait ends the whole loop at the bash prompt.
  run_the_slow_job_and_shrink();
  pane.keys("Escape");
  expect_back_at_bash_as_it_was();
  EXPECT_EQ(run_count(), 2);
  EXPECT_FALSE(shows("at least 80 columns")) << pane.capture();
}

// The shell's process, found by its DOS name and this test's folder.
int shell_pid(const std::string& tmpdir) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  int found = 0;
  while (dirent* entry = readdir(proc)) {
    int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::string base = std::string("/proc/") + entry->d_name;
    std::string command = whole_file(base + "/cmdline");
    std::string environment = whole_file(base + "/environ");
    if (command.rfind(std::string("C:\\KV\\KVSHELL.EXE") + '\0', 0) == 0 &&
        environment.find(std::string("TMPDIR=") + tmpdir + '\0') != std::string::npos) {
      found = pid;
    }
  }
  closedir(proc);
  return found;
}

TEST_F(LoopEndToEnd, AShellKilledWithSigkillLeavesBashItsTerminal) {
  start_in_tools();
  int pid = shell_pid(root / "tmp");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  expect_back_at_bash_as_it_was();
  EXPECT_EQ(run_count(), 0);
}

}  // namespace
