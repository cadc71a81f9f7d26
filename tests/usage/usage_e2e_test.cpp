// KVUSAGE end to end on the demonstration installation, in a real
// terminal: KVSHELL's maintenance key hands over to it (KVSETUP is not
// installed), a log is picked from the list and the criteria changed, F2
// finds none of its unfinished, undated records, and F10 saves the criteria and
// hands back to KVSHELL, whose F10 ends at the bash prompt. A log that is
// not a usage log is left as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "../e2e/tmux_session.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/report_settings.h"
#include "usagelog/day_numbers.h"
#include "usagelog/usage_record.h"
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

// A weekly summary of this year's usage on the screen: the start date
// typed as the first of January, the display mode changed to standard
// lines, the report paged through to its totals, which count this
// year's records (last year's one left out, the shell's own record of
// the hand-over, not ended yet, counted) and add up their time.
TEST(UsageEndToEnd, AWeeklySummaryOfThisYearOnTheScreenEndsWithItsTotals) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  ASSERT_TRUE(kvtest::install_demo(
      root, KV_DEMO_TOOL,
      {{KV_SHELL_PROGRAM, "kvshell"}, {KV_USAGE_PROGRAM, "kvusage"}, {KV_INTERPRETER_PROGRAM, "kvcmd"}}));
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  const int year = today.tm_year + 1900;
  // 40 runs over this year's days so far, and one of last year.
  kvtest::Bytes records;
  uint64_t minutes = 0;
  const char* users[] = {"ANN", "BOB", "CARL"};
  for (int i = 0; i < 40; ++i) {
    kv::UsageRecord r;
    kv::set_text(r.project_id, "ALPHA");
    kv::set_text(r.user_name, users[i % 3]);
    kv::set_text(r.activity, i % 2 ? "Spreadsheet" : "Word Processing");
    const int day_of_year = i * today.tm_yday / 40;
    std::tm d{};
    d.tm_year = today.tm_year;
    d.tm_mday = 1 + day_of_year;
    d.tm_hour = 12;
    std::mktime(&d);
    r.start_date = kv::pack_dos_date(year, d.tm_mon + 1, d.tm_mday);
    r.start_time = static_cast<uint16_t>(kv::pack_dos_time(8 + i % 10, 5, 0));
    r.elapsed_seconds = static_cast<uint32_t>((10 + i) * 60);
    minutes += 10 + static_cast<uint64_t>(i);
    records = kvtest::concat(records, kvtest::record_bytes(r));
  }
  kv::UsageRecord old;
  kv::set_text(old.user_name, "ANN");
  old.start_date = kv::pack_dos_date(year - 1, 6, 1);
  old.elapsed_seconds = 3600;
  records = kvtest::concat(records, kvtest::record_bytes(old));
  const kvtest::Bytes log = kvtest::current_log(records);
  root.write("KV/USAGE.LOG", std::string(log.begin(), log.end()));

  TmuxSession pane("usage");
  ASSERT_TRUE(pane.start_demo_bash(root)) << pane.capture();
  pane.literal("cd " + root.path() + "/KV && ./kvshell");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("C) People And System"); })) << pane.capture();
  pane.keys("F2");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("U S A G E   T R A C K I N G"); })) << pane.capture();
  pane.literal("a");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("P R I N T   R E P O R T S"); })) << pane.capture();
  // Summary, standard lines, weekly, to the screen; from 1 January.
  for (int i = 0; i < 4; ++i) pane.keys("Down");
  pane.keys("Right");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("[Standard Line]"); })) << pane.capture();
  pane.keys("End");
  pane.keys("Up");
  char start[8];
  std::snprintf(start, sizeof start, "0101%02d", year % 100);
  pane.literal(start);
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows(std::string("[01-01-") + (start + 4) + "]"); }))
      << pane.capture();
  pane.keys("F2");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Matched 41 of 42 Records."); })) << pane.capture();
  pane.literal("y");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("WEEKLY"); })) << pane.capture();
  for (int page = 0; page < 40 && !pane.shows("R E P O R T   T O T A L"); ++page) {
    ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Press Any Key To Continue"); })) << pane.capture();
    if (pane.shows("R E P O R T   T O T A L")) break;
    const std::string before = pane.capture();
    pane.keys("Space");
    ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.capture() != before; })) << "the next page";
  }
  char total[80];
  std::snprintf(total, sizeof total, "%7d %7llu Hr %2llu Min    100.0 %%", 41, static_cast<unsigned long long>(minutes / 60),
                static_cast<unsigned long long>(minutes % 60));
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("R E P O R T   T O T A L"); })) << pane.capture();
  EXPECT_TRUE(pane.shows(total)) << total << "\n" << pane.capture();
  EXPECT_TRUE(pane.shows("W E E K L Y    T O T A L"));
  pane.keys("Space");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("F2 Print Report"); })) << pane.capture();

  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("C) People And System"); })) << pane.capture();
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();
}

}  // namespace
