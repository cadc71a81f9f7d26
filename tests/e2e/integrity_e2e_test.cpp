// The integrity check end to end in a real terminal: KVSHELL runs its
// batch loop in a tmux pane with the highest detection level; one byte of
// the program a menu option runs is changed; choosing the option shows the
// alarm, the alarm is refused, and the program does not run.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace {

using kvtest::TmuxSession;

// Waits up to `seconds` for `done`: the start of the shell reads its
// program files, which takes a while in a sanitizer build on a busy machine.
bool wait_for(const std::function<bool()>& done, int seconds = 15) {
  for (int i = 0; i < seconds * 40; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

bool pane_shows(const TmuxSession& pane, const std::string& text) {
  return pane.capture().find(text) != std::string::npos;
}

// An installation in a folder of its own: KVSHELL and the interpreter, and
// a Linux program HELLO whose statistics the menu has recorded; it writes
// a marker file when it runs.
class IntegrityEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
    root.mkdir("KV");
    root.mkdir("APPS");
    root.mkdir("tmp");
    std::filesystem::create_symlink(KV_SHELL_PROGRAM, root / "KV/kvshell");
    std::filesystem::create_symlink(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");
    write_program("#!/bin/sh\necho hello > " + kvtest::shell_quoted(marker()) + "\n");
    ASSERT_EQ(std::system((std::string(KV_INTEGRITY_SETUP) + " " + kvtest::shell_quoted(root.path())).c_str()), 0);
  }

  std::string marker() const { return root / "RAN.TXT"; }
  void write_program(const std::string& text) {
    root.write("APPS/hello", text);
    ::chmod((root / "APPS/hello").c_str(), 0755);
  }

  // Starts the shell from a prompt and enters the Tools sub-menu.
  void start_in_tools() {
    const std::string command = "cd " + kvtest::shell_quoted(root / "KV") +
                                " && env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP -u KV"
                                " KV_DRIVES=C=" + kvtest::shell_quoted(root.path()) +
                                " TMPDIR=" + kvtest::shell_quoted(root / "tmp") + " KV_MOUSE=off ./kvshell /bios";
    ASSERT_TRUE(pane.start(command, 80, 25, "xterm", root));
    ASSERT_TRUE(wait_for([&] { return pane_shows(pane, "A) Tools"); })) << pane.capture();
    pane.literal("a");
    ASSERT_TRUE(wait_for([&] { return pane_shows(pane, "Say Hello"); })) << pane.capture();
  }

  kvtest::TempDir root;
  TmuxSession pane{"integrity"};
};

TEST_F(IntegrityEndToEnd, AnUnchangedProgramRuns) {
  start_in_tools();
  pane.literal("a");
  EXPECT_TRUE(wait_for([&] { return std::filesystem::exists(marker()); })) << pane.capture();
  EXPECT_FALSE(pane_shows(pane, "Failed Detection"));
}

TEST_F(IntegrityEndToEnd, AChangedProgramShowsTheAlarmAndDoesNotRunWhenRefused) {
  // One byte of the program changes after its statistics were recorded.
  std::string program = root.read("APPS/hello");
  program[program.find("hello >")] = 'j';
  write_program(program);
  start_in_tools();
  pane.literal("a");
  ASSERT_TRUE(wait_for([&] { return pane_shows(pane, "Do You Wish To Continue?"); }))
      << pane.capture();
  EXPECT_TRUE(pane_shows(pane, "Failed Detection Level 2")) << pane.capture();
  EXPECT_TRUE(pane_shows(pane, "Warning: HELLO.EXE has been changed!")) << pane.capture();
  EXPECT_TRUE(pane_shows(pane, "* New Version of 'Say Hello'")) << pane.capture();

  pane.literal("n");
  ASSERT_TRUE(wait_for([&] { return pane_shows(pane, "Do You Want To Erase 'HELLO.EXE'?"); }))
      << pane.capture();
  pane.literal("n");
  ASSERT_TRUE(wait_for([&] { return !pane_shows(pane, "Failed Detection"); })) << pane.capture();
  EXPECT_TRUE(pane_shows(pane, "Say Hello")) << "back at the sub-menu\n" << pane.capture();

  // Give a run that wrongly went ahead the time to show itself.
  wait_for([&] { return std::filesystem::exists(marker()); }, 3);
  EXPECT_FALSE(std::filesystem::exists(marker())) << "the changed program ran";
  EXPECT_EQ(root.read("APPS/hello"), program) << "the refused file is kept as it is";
  EXPECT_EQ(root.read("KV/MAIN.BAT").find("HELLO"), std::string::npos) << root.read("KV/MAIN.BAT");
}

// A KVSETUP that is not the one this shell was built with raises the alarm
// at the first start, though it carries a stamp of its own that fits it.
TEST_F(IntegrityEndToEnd, AKvSetupOtherThanTheOneBuiltWithTheShellShowsTheAlarm) {
  std::filesystem::copy_file(KV_STANDIN_SETUP, root / "KV/kvsetup");
  const std::string command = "cd " + kvtest::shell_quoted(root / "KV") +
                              " && env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP -u KV"
                              " KV_DRIVES=C=" + kvtest::shell_quoted(root.path()) +
                              " TMPDIR=" + kvtest::shell_quoted(root / "tmp") + " KV_MOUSE=off ./kvshell /bios";
  ASSERT_TRUE(pane.start(command, 80, 25, "xterm", root));
  ASSERT_TRUE(wait_for([&] { return pane_shows(pane, "Do You Want To Erase 'KVSETUP.EXE'?"); })) << pane.capture();
  EXPECT_TRUE(pane_shows(pane, "Warning: KVSETUP.EXE has been changed!")) << pane.capture();
  pane.literal("n");
  ASSERT_TRUE(wait_for([&] { return !pane_shows(pane, "Failed Detection"); })) << pane.capture();
  EXPECT_FALSE(pane_shows(pane, "A) Tools")) << "the shell ends at the prompt\n" << pane.capture();
  EXPECT_TRUE(std::filesystem::exists(root / "KV/kvsetup")) << "kept when not erased";
}

}  // namespace
