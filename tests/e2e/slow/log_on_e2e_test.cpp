// The log-on end to end in a real terminal: KVSHELL started from bash on
// the demonstration installation with a checked user log-on asks for the
// user name and its password, shows the menu, runs an option through the
// batch loop and comes back to the menu; left alone for the configured
// minute it logs the user off by itself and shows the log-on again, and
// LOGINOUT.LOG holds the log-on and the log-off.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../tmux_session.h"
#include "support/temp_dir.h"

namespace {

bool wait_for(const std::function<bool()>& done, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// The host file of a DOS name in `folder`, whatever the case of its name.
std::string host_file(const std::string& folder, const std::string& dos_name) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == dos_name) return entry.path().string();
  }
  return {};
}

// The event codes of an event log: 26-byte records after the 6-byte
// header, the code a little-endian word at offset 20.
std::vector<int> event_codes(const std::string& path) {
  const std::string bytes = kvtest::read_file(path);
  std::vector<int> codes;
  for (size_t at = 6; at + 26 <= bytes.size(); at += 26)
    codes.push_back(static_cast<uint8_t>(bytes[at + 20]) | static_cast<uint8_t>(bytes[at + 21]) << 8);
  return codes;
}

TEST(LogOnEndToEnd, AnUnattendedShellLogsTheUserOffAndShowsTheLogOnAgain) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  root.mkdir("KV");
  root.mkdir("tmp");
  std::filesystem::create_symlink(KV_SHELL_PROGRAM, root / "KV/kvshell");
  std::filesystem::create_symlink(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");
  ASSERT_EQ(std::system((kvtest::shell_quoted(KV_DEMO_WRITER) + " " + kvtest::shell_quoted(root.path())).c_str()), 0);
  ASSERT_EQ(std::system((kvtest::shell_quoted(KV_LOGON_SETUP) + " " + kvtest::shell_quoted(root.path())).c_str()), 0);

  kvtest::TmuxSession pane("logon");
  const std::string command = "cd " + kvtest::shell_quoted(root / "KV") +
                              " && env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT KV_DRIVES=C=" +
                              root.path() + " TMPDIR=" + (root / "tmp") + " KV_MOUSE=off ./kvshell; sleep 600";
  ASSERT_TRUE(pane.start(command, 100, 30, "xterm", root));
  auto shows = [&](const std::string& text) { return pane.capture().find(text) != std::string::npos; };

  ASSERT_TRUE(wait_for([&] { return shows("Enter User Name"); }, 20)) << pane.capture();
  pane.literal("ANN");
  pane.keys("Enter");
  ASSERT_TRUE(wait_for([&] { return shows("Enter User Name Password"); }, 10)) << pane.capture();
  pane.literal("PW");  // typed with Caps Lock on: taken
  pane.keys("Enter");
  ASSERT_TRUE(wait_for([&] { return shows("Files And Disks"); }, 10)) << pane.capture();
  EXPECT_TRUE(shows("ANN")) << "the signed-on user on the top line\n" << pane.capture();

  // Files And Disks, then Disk Space: df runs through MAIN.BAT and pauses.
  pane.literal("B");
  ASSERT_TRUE(wait_for([&] { return shows("Disk Space"); }, 10)) << pane.capture();
  pane.literal("B");
  ASSERT_TRUE(wait_for([&] { return shows("any key"); }, 20)) << pane.capture();
  pane.literal("x");
  ASSERT_TRUE(wait_for([&] { return shows("Disk Space") && !shows("any key"); }, 20)) << pane.capture();

  // Left alone, the shell signs the user off after its minute.
  ASSERT_TRUE(wait_for([&] { return shows("Enter User Name"); }, 100)) << pane.capture();
  EXPECT_FALSE(shows("Disk Space")) << pane.capture();

  const std::string log = host_file(root / "KV", "LOGINOUT.LOG");
  ASSERT_FALSE(log.empty()) << "no LOGINOUT.LOG";
  EXPECT_EQ(event_codes(log), (std::vector<int>{14, 2})) << "the log-on, then the log-off";
}

}  // namespace
