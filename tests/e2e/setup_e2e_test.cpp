// KVSETUP end to end from KVSHELL's maintenance key, in a real terminal:
// the shell hands over to KVSETUP, a new option is typed on the main menu
// and made a sub-menu with an option of its own, F10 saves and hands back,
// and the shell shows the option. MENU.DAT holds the new sub-menu with nothing broken.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "common/menu_page.h"
#include "support/data_files/data_file_checks.h"
#include "support/data_files/menu_file_image.h"
#include "support/temp_dir.h"
#include "tmux_session.h"
#include "toolkit/lowlevel/byte_fields.h"

namespace {

using kvtest::shell_quoted;
using kvtest::TmuxSession;

using kvtest::last_line;
using kvtest::shows;

TEST(SetupEndToEnd, AnOptionMadeASubMenuInKvsetupShowsInTheShell) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  root.mkdir("KV");
  root.mkdir("tmp");
  ASSERT_EQ(std::system((shell_quoted(KV_DEMO_TOOL) + " " + shell_quoted(root.path())).c_str()), 0);
  std::filesystem::copy_file(KV_SHELL_PROGRAM, root / "KV/kvshell");
  std::filesystem::copy_file(KV_SETUP_PROGRAM, root / "KV/kvsetup");
  std::filesystem::copy_file(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");

  TmuxSession pane("setup");
  const std::string environment =
      "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP -u KV KV_DRIVES=C=" + root.path() +
      " TMPDIR=" + (root / "tmp") + " PS1='kvtest$ ' KV_MOUSE=off";
  ASSERT_TRUE(pane.start(environment + " bash --norc --noprofile", 80, 25, "xterm", root));
  ASSERT_TRUE(TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; })) << pane.capture();
  pane.literal("cd " + root.path() + "/KV && ./kvshell");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "C) People And System"); })) << pane.capture();
  ASSERT_FALSE(shows(pane, "D)")) << pane.capture();

  // F2: KVSETUP takes over.
  pane.keys("F2");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "M A I N T E N A N C E"); })) << pane.capture();
  pane.literal("a");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "M A I N   M E N U"); })) << pane.capture();

  // A new option on line D, made a sub-menu with Enter.
  pane.keys("Down Down Down");
  pane.literal("Games");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "D) Games"); })) << pane.capture();
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "The Title Of This Sub-Menu Is 'Games'"); }))
      << pane.capture();
  // The sub-menu's first option, so that it is kept.
  pane.literal("Solitaire");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "A) Solitaire"); })) << pane.capture();

  // F10 saves, ends KVSETUP and hands back to the shell, which shows the
  // option.
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "D) Games") && shows(pane, "F2 Maintenance"); }))
      << pane.capture();
  EXPECT_FALSE(shows(pane, "C R E A T E")) << pane.capture();

  const std::string bytes = root.read("KV/MENU.DAT");
  const kvtest::FileBytes file(bytes.begin(), bytes.end());
  const kvtest::MenuFileImage menu = kvtest::MenuFileImage::from_bytes(file);
  bool found = false;
  for (const kv::MenuLine& line : menu.pages[0].lines) {
    if (kv::text_of(line.description) != "Games") continue;
    found = true;
    EXPECT_EQ(line.letter_index, 3) << "line D";
    EXPECT_EQ(line.option_word & kv::OPTION_SUB_MENU, kv::OPTION_SUB_MENU);
    ASSERT_EQ(line.target % 1500, 0u);
    const size_t page = line.target / 1500;
    ASSERT_LT(page, menu.pages.size());
    EXPECT_EQ(kv::text_of(menu.pages[page].lines[0].description), "Solitaire");
  }
  EXPECT_TRUE(found);
  const auto problems = kvtest::menu_file_problems(file);
  EXPECT_TRUE(problems.empty()) << kvtest::describe_problems(problems);

  // F10 at the shell's main menu leaves for the prompt.
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; })) << pane.capture();
}

// A new sub-menu with a custom application that asks for a value: made in
// KVSETUP's editors, run from the shell, the answer in the command it runs.
TEST(SetupEndToEnd, ACustomApplicationMadeInKvsetupAsksAndRunsWithTheAnswer) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  root.mkdir("KV");
  root.mkdir("tmp");
  ASSERT_EQ(std::system((shell_quoted(KV_DEMO_TOOL) + " " + shell_quoted(root.path())).c_str()), 0);
  std::filesystem::copy_file(KV_SHELL_PROGRAM, root / "KV/kvshell");
  std::filesystem::copy_file(KV_SETUP_PROGRAM, root / "KV/kvsetup");
  std::filesystem::copy_file(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");
  std::filesystem::copy_file(std::string(KV_BUILD_FOLDER) + "/help/KVSETUP.HLP", root / "KV/KVSETUP.HLP");

  TmuxSession pane("custom");
  const std::string environment =
      "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP -u KV KV_DRIVES=C=" + root.path() +
      " TMPDIR=" + (root / "tmp") + " PS1='kvtest$ ' KV_MOUSE=off";
  ASSERT_TRUE(pane.start(environment + " bash --norc --noprofile", 80, 25, "xterm", root));
  ASSERT_TRUE(TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; })) << pane.capture();
  pane.literal("cd " + root.path() + "/KV && ./kvshell");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "C) People And System"); })) << pane.capture();

  // KVSETUP: a new main-menu option D made a sub-menu.
  pane.keys("F2");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "M A I N T E N A N C E"); })) << pane.capture();
  pane.literal("a");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "M A I N   M E N U"); })) << pane.capture();
  pane.keys("Down Down Down");
  pane.literal("Greetings");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "D) Greetings"); })) << pane.capture();
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "The Title Of This Sub-Menu Is 'Greetings'"); }))
      << pane.capture();

  // Its line A a custom application that asks who is there.
  pane.literal("Say Hello");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "A) Say Hello"); })) << pane.capture();
  pane.keys("F5");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "Custom Application For 'Say Hello'"); }))
      << pane.capture();
  pane.literal("%WHO \"Who is there?\"");
  pane.keys("Enter");
  pane.literal("echo Hello %WHO, welcome");
  pane.keys("Down");
  pane.literal("pause");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "3) pause"); })) << pane.capture();

  // F10 stores it and ends KVSETUP; the shell shows the new option.
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "D) Greetings") && shows(pane, "F2 Maintenance"); }))
      << pane.capture();

  // The sub-menu holds one application, which runs at once and asks.
  pane.literal("d");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "Who is there?"); })) << pane.capture();
  pane.literal("Ann");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "Hello Ann, welcome"); })) << pane.capture();
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "Press any key"); })) << pane.capture();
  pane.keys("Space");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return shows(pane, "D) Greetings"); })) << pane.capture();
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return last_line(pane) == "kvtest$"; })) << pane.capture();
}

}  // namespace
