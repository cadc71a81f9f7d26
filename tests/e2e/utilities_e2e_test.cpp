// KVSETUP's utilities end to end, in a real terminal, on the demonstration
// installation with a usage program: KVUSAGE deleted through the
// Utilities (through the screen probe) takes "Usage Tracking" off KVSHELL's
// key legend; restored from the distribution folder mapped as drive A:, it
// is back, and KVSHELL's F2 runs it.
//
// The usage program is the one the build made (the shell carries its
// statistics), packed with the build's kvpack as the distribution disk
// holds it.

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

int run_tool(const std::string& tool, const std::string& arguments) {
  return std::system((shell_quoted(tool) + " " + arguments).c_str());
}

TEST(UtilitiesEndToEnd, KvusageRemovedAndRestoredFromTheDistributionDiskComesAndGoesInTheShell) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  root.mkdir("KV");
  root.mkdir("tmp");
  root.mkdir("DIST");
  ASSERT_EQ(std::system((shell_quoted(KV_DEMO_TOOL) + " " + shell_quoted(root.path())).c_str()), 0);
  std::filesystem::copy_file(KV_SHELL_PROGRAM, root / "KV/kvshell");
  std::filesystem::copy_file(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");
  std::filesystem::copy_file(KV_SETUP_PROBE, root / "KV/setupprb");
  std::filesystem::copy_file(KV_USAGE_PROGRAM, root / "KV/kvusage");
  const std::string stamped = kvtest::read_file(root / "KV/kvusage");
  root.write("KV/KVUSAGE.HLP", "the usage help");
  root.write("search.dat", "the search database");
  ASSERT_EQ(run_tool(KV_PACK_TOOL, shell_quoted(root / "KV/kvusage") + " " + shell_quoted(root / "DIST/KVUSAGE.KV5")), 0);
  ASSERT_EQ(run_tool(KV_PACK_TOOL, shell_quoted(root / "KV/KVUSAGE.HLP") + " " + shell_quoted(root / "DIST/QLOG_HLP.KV5")),
            0);
  ASSERT_EQ(run_tool(KV_PACK_TOOL, shell_quoted(root / "search.dat") + " " + shell_quoted(root / "DIST/FSEARCH0.KV5")), 0);

  TmuxSession pane("utilities");
  const std::string environment =
      "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP -u KV KV_DRIVES='C=" + root.path() +
      ";A=" + (root / "DIST") + "' TMPDIR=" + (root / "tmp") + " PS1='kvtest$ ' KV_MOUSE=off";
  ASSERT_TRUE(pane.start(environment + " bash --norc --noprofile", 80, 25, "xterm", root));
  ASSERT_TRUE(TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; })) << pane.capture();
  const auto at_prompt = [&] { return TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; }); };
  const auto start = [&](const std::string& command, const std::string& expected) {
    pane.literal(command);
    pane.keys("Enter");
    return TmuxSession::wait_until([&] { return shows(pane, expected); });
  };

  pane.literal("cd " + root.path() + "/KV");
  pane.keys("Enter");
  ASSERT_TRUE(start("./kvshell", "C) People And System")) << pane.capture();
  EXPECT_TRUE(shows(pane, "F2 Usage Tracking")) << pane.capture();
  pane.keys("F10");
  ASSERT_TRUE(at_prompt()) << pane.capture();

  // Deleted: confirmed with Continue, and the usage log the shell's run
  // wrote goes too.
  ASSERT_TRUE(start("./setupprb utilities", "C) Delete Usage Tracking Files")) << pane.capture();
  pane.literal("c");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "the 'Usage Tracking' program files."); }))
      << pane.capture();
  pane.literal("o");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "Delete 'Usage Tracking' Log Files?"); }))
      << pane.capture();
  pane.literal("y");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "C) Retrieve Usage Tracking Files"); }))
      << pane.capture();
  EXPECT_FALSE(std::filesystem::exists(root / "KV/kvusage"));
  for (const auto& entry : std::filesystem::directory_iterator(root / "KV"))
    EXPECT_NE(entry.path().extension(), ".LOG") << entry.path();
  pane.keys("Escape");
  ASSERT_TRUE(at_prompt()) << pane.capture();
  ASSERT_TRUE(start("./kvshell", "C) People And System")) << pane.capture();
  EXPECT_FALSE(shows(pane, "Usage Tracking")) << pane.capture();
  pane.keys("F10");
  ASSERT_TRUE(at_prompt()) << pane.capture();

  // Restored from drive A:, the proposed drive.
  ASSERT_TRUE(start("./setupprb utilities", "C) Retrieve Usage Tracking Files")) << pane.capture();
  pane.literal("c");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "The Distribution Disk"); })) << pane.capture();
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "C) Delete Usage Tracking Files"); }))
      << pane.capture();
  pane.keys("Escape");
  ASSERT_TRUE(at_prompt()) << pane.capture();
  EXPECT_EQ(kvtest::read_file(root / "KV/KVUSAGE.EXE"), stamped) << "byte for byte";
  EXPECT_EQ(kvtest::read_file(root / "KV/KVUSAGE.HLP"), "the usage help");

  ASSERT_TRUE(start("./kvshell", "F2 Usage Tracking")) << pane.capture();
  pane.keys("F2");
  EXPECT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "U S A G E   T R A C K I N G"); })) << pane.capture();
}

}  // namespace
