// A program found with the file browser and run from the shell, end to end
// in a real terminal, on the demonstration installation with a Linux
// program in C:\APPS: KVSHELL's maintenance key hands over to KVSETUP, the
// sub-menu editor's F7 on an empty line of "Programs" opens the browser,
// the program chosen there fills the line's drive, directory and command,
// F10 saves and hands back, and the shell shows the new option, runs the
// program and records the run in its usage log. Once as the installation
// comes (no log-on) and once with a user who logs on.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/menu_page.h"
#include "support/data_files/data_file_checks.h"
#include "support/data_files/menu_file_image.h"
#include "support/temp_dir.h"
#include "tmux_session.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "usagelog/usage_record.h"

namespace {

using kvtest::TmuxSession;

constexpr size_t USAGE_LOG_HEADER = 6;
constexpr uint32_t PROGRAMS_PAGE = 1500;

bool wait_for(const TmuxSession& pane, const std::string& text) {
  return TmuxSession::wait_until([&] { return pane.shows(text); });
}

// The usage log's records after its header.
std::vector<kv::UsageRecord> usage_records(const std::string& bytes) {
  std::vector<kv::UsageRecord> records;
  for (size_t at = USAGE_LOG_HEADER; at + kv::USAGE_RECORD_SIZE <= bytes.size(); at += kv::USAGE_RECORD_SIZE) {
    kv::UsageRecord record;
    kv::decode_from(std::span(reinterpret_cast<const uint8_t*>(bytes.data()) + at, kv::USAGE_RECORD_SIZE), record);
    records.push_back(record);
  }
  return records;
}

struct Installation {
  bool log_on;
  const char* user;  // as the usage log records it
};

void PrintTo(const Installation& c, std::ostream* out) { *out << (c.log_on ? "with log-on" : "without log-on"); }

class BrowsedProgramEndToEnd : public ::testing::TestWithParam<Installation> {
 protected:
  void SetUp() override {
    if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(kvtest::install_demo(root, KV_DEMO_TOOL,
                                     {{KV_SHELL_PROGRAM, "kvshell"}, {KV_SETUP_PROGRAM, "kvsetup"},
                                      {KV_INTERPRETER_PROGRAM, "kvcmd"}}));
    if (GetParam().log_on) {
      ASSERT_EQ(std::system((kvtest::shell_quoted(KV_LOGON_SETUP) + " " + kvtest::shell_quoted(root.path())).c_str()),
                0);
    }
    // A Linux program, HELLO.EXE to DOS, that leaves a mark of its run.
    root.mkdir("apps");
    std::ofstream(root / "apps/hello") << "#!/bin/sh\necho \"hello ran\" >> " << kvtest::shell_quoted(root / "ran.txt")
                                       << "\n";
    ::chmod((root / "apps/hello").c_str(), 0755);
    ASSERT_TRUE(pane.start_demo_bash(root)) << pane.capture();
  }

  // The grid's line of `letter` as the pane shows it.
  std::string grid_line(char letter) const {
    for (int r = 0; r < 25; ++r) {
      const std::string line = pane.row(r);
      if (line.find(std::string(" ") + letter + ") ") != std::string::npos) return line;
    }
    return "";
  }

  kvtest::TempDir root;
  TmuxSession pane{"grid"};
};

TEST_P(BrowsedProgramEndToEnd, IsChosenInKvsetupAndRunsFromTheShell) {
  pane.literal("cd " + root.path() + "/KV && ./kvshell");
  pane.keys("Enter");
  if (GetParam().log_on) {
    ASSERT_TRUE(pane.log_on("ANN", "pw")) << pane.capture();
  }
  ASSERT_TRUE(wait_for(pane, "C) People And System")) << pane.capture();

  // F2: KVSETUP, the sub-menus, "Programs", its empty line E.
  pane.keys("F2");
  ASSERT_TRUE(wait_for(pane, "M A I N T E N A N C E")) << pane.capture();
  pane.literal("b");
  ASSERT_TRUE(wait_for(pane, "Which Menu Would You Like To Modify?")) << pane.capture();
  pane.keys("Enter");
  ASSERT_TRUE(wait_for(pane, "The Title Of This Sub-Menu Is 'Programs'")) << pane.capture();
  pane.keys("Down Down Down Down");

  // F7: the browser; the tree's second entry is C:\APPS, whose program is
  // chosen from the file pane.
  pane.keys("F7");
  ASSERT_TRUE(wait_for(pane, "Directory Of Drive C:") && wait_for(pane, "F2 Change Drive")) << pane.capture();
  pane.keys("Down");
  ASSERT_TRUE(wait_for(pane, "HELLO    EXE")) << pane.capture();
  pane.keys("Right");
  ASSERT_TRUE(wait_for(pane, "F3 Find Next File")) << pane.capture();
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return grid_line('E').find("E) HELLO") != std::string::npos; }))
      << pane.capture();
  EXPECT_FALSE(pane.shows("Directory Of Drive C:")) << pane.capture();
  const std::string filled = grid_line('E');
  EXPECT_NE(filled.find("C \\APPS"), std::string::npos) << filled;
  EXPECT_NE(filled.find("HELLO.EXE"), std::string::npos) << filled;
  EXPECT_TRUE(std::filesystem::exists(root / "KV/CDIRFILE.KV5")) << "the drive's tree, kept while KVSETUP runs";

  // F10 checks the line, saves and hands back to the shell.
  pane.keys("F10");
  ASSERT_TRUE(wait_for(pane, "F2 Maintenance")) << pane.capture();
  EXPECT_FALSE(std::filesystem::exists(root / "KV/CDIRFILE.KV5")) << "gone with KVSETUP";
  const std::string bytes = root.read("KV/MENU.DAT");
  const kvtest::FileBytes file(bytes.begin(), bytes.end());
  const kvtest::MenuFileImage menu = kvtest::MenuFileImage::from_bytes(file);
  ASSERT_GT(menu.pages.size(), PROGRAMS_PAGE / kv::MENU_PAGE_SIZE);
  const kv::MenuLine& hello = menu.pages[PROGRAMS_PAGE / kv::MENU_PAGE_SIZE].lines[4];
  EXPECT_EQ(hello.letter_index, 4);
  EXPECT_EQ(kv::text_of(hello.description), "HELLO");
  EXPECT_EQ(hello.drive, 'C');
  EXPECT_EQ(kv::text_of(hello.directory), "\\APPS");
  EXPECT_EQ(kv::text_of(hello.command), "HELLO") << "checked: the program without its extension";
  const auto problems = kvtest::menu_file_problems(file);
  EXPECT_TRUE(problems.empty()) << kvtest::describe_problems(problems);

  // The shell: Programs holds the new option, which runs the program.
  const size_t runs_before = usage_records(root.read("KV/USAGE.LOG")).size();
  pane.literal("a");
  ASSERT_TRUE(wait_for(pane, "E) HELLO")) << pane.capture();
  pane.literal("e");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return root.read("ran.txt") == "hello ran\n"; })) << pane.capture();
  ASSERT_TRUE(wait_for(pane, "F2 Maintenance")) << "back at the menu\n" << pane.capture();

  // The usage log: one more run, of the option, ended when the shell came
  // back.
  const std::vector<kv::UsageRecord> records = usage_records(root.read("KV/USAGE.LOG"));
  ASSERT_EQ(records.size(), runs_before + 1);
  const kv::UsageRecord& run = records.back();
  EXPECT_EQ(kv::text_of(run.activity), "HELLO");
  EXPECT_EQ(kv::text_of(run.command), "HELLO");
  EXPECT_EQ(kv::text_of(run.user_name), GetParam().user);
  EXPECT_NE(run.start_date, 0);

  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();
}

INSTANTIATE_TEST_SUITE_P(Installations, BrowsedProgramEndToEnd,
                         ::testing::Values(Installation{false, "None"}, Installation{true, "ANN"}),
                         [](const ::testing::TestParamInfo<Installation>& info) {
                           return info.param.log_on ? "WithLogOn" : "WithoutLogOn";
                         });

}  // namespace
