// APPSCOUT end to end in a real terminal: started from bash in a folder
// that holds only the shipped files, it unpacks them and lists the
// applications by program; By Company, an application added, edited and
// later deleted; F10 back at the bash prompt, and each change is there at
// the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace {

using kvtest::shell_quoted;
using kvtest::TmuxSession;

using kvtest::last_line;
using kvtest::shows;

// The program column of the list's rows 3 to 22, as the pane shows them.
std::vector<std::string> programs_shown(const TmuxSession& pane) {
  std::vector<std::string> out;
  for (int r = 3; r <= 22; ++r) {
    const std::string line = pane.row(r);
    const std::string bar = "│";
    const size_t first = line.find(bar);
    const size_t second = line.find(bar, first + bar.size());
    if (first == std::string::npos || second == std::string::npos) continue;
    std::string program = line.substr(first + bar.size(), second - first - bar.size());
    program.erase(program.find_last_not_of(' ') + 1);
    if (!program.empty()) out.push_back(program);
  }
  return out;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

class AppscoutEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
    root.mkdir("APPS");
    root.mkdir("tmp");
    for (const char* packed : {"FSEARCH0.KV5", "FSEARCH1.KV5"}) {
      std::filesystem::copy_file(std::string(KV_SHIPPED_DATABASE) + "/" + packed, root / (std::string("APPS/") + packed));
    }
    const std::string environment = "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC KV_DRIVES=C=" + root.path() +
                                    " TMPDIR=" + (root / "tmp") + " PS1='kvtest$ ' KV_MOUSE=off";
    ASSERT_TRUE(pane.start(environment + " bash --norc --noprofile", 80, 25, "xterm", root));
    ASSERT_TRUE(TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; })) << pane.capture();
    pane.literal("cd " + root.path() + "/APPS");
    pane.keys("Enter");
  }

  // APPSCOUT from the prompt, through its title screen to the list.
  void start() {
    pane.literal(shell_quoted(KV_APPSCOUT_PROGRAM));
    pane.keys("Enter");
    ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "Press The Enter Key"); })) << pane.capture();
    pane.keys("Enter");
    ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "F10 Exit"); })) << pane.capture();
  }
  void leave() {
    pane.keys("F10");
    ASSERT_TRUE(TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; })) << pane.capture();
  }
  bool wait_for(const std::string& text) {
    return TmuxSession::wait_until([&] { return shows(pane, text); });
  }
  void type(const std::string& text) {
    pane.literal(text);
  }

  kvtest::TempDir root;
  TmuxSession pane{"appscout"};
};

TEST_F(AppscoutEndToEnd, BrowseSortAddEditDeleteAndEachChangeIsKeptForTheNextStart) {
  start();
  // Unpacked from the shipped files and sorted by program.
  EXPECT_TRUE(std::filesystem::exists(root / "APPS/FSEARCH.DAT"));
  const std::string status = pane.row(0);
  ASSERT_NE(status.find(" of "), std::string::npos) << pane.capture();
  const int shipped = std::stoi(status.substr(status.find(" of ") + 4));
  const auto of = [](int n) { return " of " + std::to_string(n); };
  std::vector<std::string> programs = programs_shown(pane);
  ASSERT_EQ(programs.size(), 20u) << pane.capture();
  EXPECT_TRUE(std::is_sorted(programs.begin(), programs.end(),
                             [](const std::string& a, const std::string& b) { return upper(a) < upper(b); }))
      << pane.capture();
  EXPECT_TRUE(shows(pane, "Program sort key")) << pane.capture();

  // By Company.
  pane.keys("F4");
  ASSERT_TRUE(wait_for("Sort Selections:")) << pane.capture();
  pane.keys("Down");
  pane.keys("Enter");
  ASSERT_TRUE(wait_for("Company  sort key")) << pane.capture();

  // A new application, first in company order.
  pane.keys("F1");
  ASSERT_TRUE(wait_for("Editing displayed record")) << pane.capture();
  type("Zz Test App");
  pane.keys("Down");
  type("000 Test Company");
  pane.keys("Down");
  type("u");
  pane.keys("Down");
  type("zztest.exe");
  pane.keys("F10");
  ASSERT_TRUE(wait_for("F10 Exit")) << pane.capture();
  pane.keys("Home");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.row(3).find("│000 Test Company") != std::string::npos; }))
      << pane.capture();
  EXPECT_NE(pane.row(3).find("Zz Test App"), std::string::npos) << pane.capture();

  // Edited: the program gets a suffix.
  pane.keys("F3");
  ASSERT_TRUE(wait_for("Editing displayed record")) << pane.capture();
  EXPECT_TRUE(shows(pane, "ZZTEST.EXE")) << pane.capture();
  type(" 2");
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.row(3).find("Zz Test App 2") != std::string::npos; }))
      << pane.capture();
  leave();

  // The next start has it, last in program order.
  start();
  EXPECT_NE(pane.row(0).find("Record   1" + of(shipped + 1)), std::string::npos) << pane.capture();
  pane.keys("End");
  ASSERT_TRUE(wait_for("Zz Test App 2")) << pane.capture();
  EXPECT_NE(pane.row(0).find("Record " + std::to_string(shipped + 1) + of(shipped + 1)), std::string::npos)
      << pane.capture();

  // Deleted.
  pane.keys("F2");
  ASSERT_TRUE(wait_for("Delete this record permanently Y/N?  [N]")) << pane.capture();
  pane.keys("y");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return !shows(pane, "Zz Test App 2") && !shows(pane, "Y/N"); }))
      << pane.capture();
  leave();

  start();
  EXPECT_NE(pane.row(0).find("Record   1" + of(shipped)), std::string::npos) << pane.capture();
  pane.keys("End");
  const std::string last = "Record " + std::to_string(shipped) + of(shipped);
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.row(0).find(last) != std::string::npos; })) << pane.capture();
  EXPECT_FALSE(shows(pane, "Zz Test App")) << pane.capture();
  leave();
  // The terminal is the shell's again: the prompt at the top left.
  EXPECT_EQ(pane.row(0), "kvtest$") << pane.capture();
}

}  // namespace
