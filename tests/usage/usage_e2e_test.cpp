// KVUSAGE end to end on the demonstration installation, in a real
// terminal: KVSHELL's maintenance key hands over to it (KVSETUP is not
// installed), a log is picked from the list and the criteria changed, F2
// finds none of its unfinished, undated records, and F10 saves the criteria and
// hands back to KVSHELL, whose F10 ends at the bash prompt. A log that is
// not a usage log is left as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../e2e/tmux_session.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "toolkit/lowlevel/report_settings.h"
#include "usage_log_fixture.h"

namespace {

using kvtest::TmuxSession;

TEST(UsageEndToEnd, FromTheShellsMaintenanceKeyToTheCriteriaAndBack) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  ASSERT_TRUE(kvtest::install_demo(
      root, KV_DEMO_TOOL,
      {{KV_SHELL_PROGRAM, "kvshell"}, {KV_USAGE_PROGRAM, "kvusage"}, {KV_INTERPRETER_PROGRAM, "kvcmd"}}));
  const kvtest::Bytes work = kvtest::current_log(kvtest::Bytes(2 * 68, 0));
  root.write("KV/WORK.LOG", std::string(work.begin(), work.end()));
  const std::string foreign = "backup done\r\n";
  root.write("KV/BACKUP.LOG", foreign);

  TmuxSession pane("usage");
  ASSERT_TRUE(pane.start_demo_bash(root)) << pane.capture();
  pane.literal("cd " + root.path() + "/KV && ./kvshell");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("C) People And System"); })) << pane.capture();

  pane.keys("F2");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("U S A G E   T R A C K I N G"); })) << pane.capture();
  pane.literal("a");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Select Usage Log Files"); })) << pane.capture();
  EXPECT_FALSE(pane.shows("BACKUP")) << "no usage log";
  // USAGE (the shell's, empty) comes first; WORK holds the records.
  pane.keys("Down");
  pane.keys("Space");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("1 File,    2 Records Selected"); })) << pane.capture();
  pane.keys("F2");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("P R I N T   R E P O R T S"); })) << pane.capture();
  EXPECT_TRUE(pane.shows("WORK")) << pane.capture();
  // Down to the report group, Monthly instead of Weekly.
  for (int i = 0; i < 5; ++i) pane.keys("Down");
  pane.keys("Right");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Monthly]"); })) << pane.capture();
  pane.keys("F2");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Matched Selection Criteria."); })) << pane.capture();
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return !pane.shows("Matched Selection Criteria."); }));

  // F10 keeps the criteria and goes back to the shell.
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("C) People And System"); })) << pane.capture();
  const std::string cnf = root.read("KV/MENU.CNF");
  ASSERT_GE(cnf.size(), kv::DATA_FILE_HEADER_SIZE + kv::CONFIG_RECORD_SIZE);
  const auto* bytes = reinterpret_cast<const uint8_t*>(cnf.data()) + kv::DATA_FILE_HEADER_SIZE;
  const kv::ConfigRecord saved =
      kv::config_from_file_bytes(std::span<const uint8_t, kv::CONFIG_RECORD_SIZE>(bytes, kv::CONFIG_RECORD_SIZE));
  EXPECT_EQ(saved.report_settings.report_group, kv::GROUP_MONTHLY);
  EXPECT_EQ(root.read("KV/BACKUP.LOG"), foreign);

  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();
  EXPECT_TRUE(std::filesystem::is_empty(root / "tmp")) << "a session file was left behind";
}

}  // namespace
