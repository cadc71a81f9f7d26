// KVSETUP's configuration screens end to end, in a real terminal, on the
// demonstration installation: the Program Configuration screen (through
// the screen probe) gets a blue background on its Colors & Display screen
// and a new greeting, saves them with F10, and KVSHELL started afterwards
// on the same installation shows its menu in them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace {

using kvtest::shell_quoted;
using kvtest::TmuxSession;

using kvtest::last_line;
using kvtest::shows;

// The first line of the pane with its escape sequences.
std::string first_line_with_colours(const TmuxSession& pane) {
  std::istringstream lines(pane.capture(true));
  std::string line;
  std::getline(lines, line);
  return line;
}

constexpr const char* BLUE_BACKGROUND = "\x1b[44m";

TEST(SetupScreensEndToEnd, ColoursAndGreetingSavedThereAreWhatKvshellShows) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  root.mkdir("KV");
  root.mkdir("tmp");
  ASSERT_EQ(std::system((shell_quoted(KV_DEMO_TOOL) + " " + shell_quoted(root.path())).c_str()), 0);
  std::filesystem::copy_file(KV_SHELL_PROGRAM, root / "KV/kvshell");
  std::filesystem::copy_file(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");
  std::filesystem::copy_file(KV_SETUP_PROBE, root / "KV/setupprb");

  TmuxSession pane("setup");
  const std::string environment =
      "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP -u KV KV_DRIVES=C=" + root.path() +
      " TMPDIR=" + (root / "tmp") + " PS1='kvtest$ ' KV_MOUSE=off";
  ASSERT_TRUE(pane.start(environment + " bash --norc --noprofile", 80, 25, "xterm", root));
  ASSERT_TRUE(TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; })) << pane.capture();

  pane.literal("cd " + root.path() + "/KV && ./setupprb config");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "P R O G R A M   C O N F I G U R A T I O N"); }))
      << pane.capture();

  // Colors & Display: the background one step on, from black to blue,
  // kept with "Y".
  pane.keys("F2");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "C O L O R S   &   D I S P L A Y"); }))
      << pane.capture();
  pane.keys("Down Down Down Right");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "Background ............ [Blue      ]"); }))
      << pane.capture();
  pane.keys("Escape");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "Save?"); })) << pane.capture();
  pane.literal("y");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "P R O G R A M   C O N F I G U R A T I O N"); }))
      << pane.capture();

  // The greeting, typed over the old one; F10 saves and ends.
  pane.keys("Down Down");
  for (int i = 0; i < 27; ++i) pane.keys("BSpace");
  pane.literal("Hello From Setup");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "[Hello From Setup "); })) << pane.capture();
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; })) << pane.capture();

  pane.literal("./kvshell");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "C) People And System"); })) << pane.capture();
  EXPECT_TRUE(shows(pane, "...Hello From Setup")) << pane.capture();
  EXPECT_NE(first_line_with_colours(pane).find(BLUE_BACKGROUND), std::string::npos)
      << "the menu on the blue background\n" << pane.capture(true);
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; })) << pane.capture();
}

}  // namespace
