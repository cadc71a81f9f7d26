// KVSHELL end to end on the demonstration installation, in a real terminal:
// bash starts it, the main menu comes up, a sub-menu is chosen and an
// application of it run through MAIN.BAT and the interpreter; afterwards
// the shell is back on the same sub-menu with the same option highlighted.
// F10 twice leaves for the bash prompt with the terminal as bash wants it,
// and the usage log holds the run with its elapsed time.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace {

using kvtest::TmuxSession;

// The escape sequences of the pane's line that holds `text`, up to it: the
// colours the text is drawn in.
std::string colours_before(const TmuxSession& pane, const std::string& text) {
  std::istringstream lines(pane.capture(true));
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(text);
    if (at == std::string::npos) continue;
    const size_t escape = line.rfind("\x1b[", at);
    if (escape == std::string::npos) return {};
    return line.substr(escape, line.find('m', escape) + 1 - escape);
  }
  return "(not shown)";
}

uint32_t u32_at(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value * 256 + static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
  return value;
}

constexpr const char* SYSTEM_TITLE = "P E O P L E   A N D   S Y S T E M";

TEST(ShellEndToEnd, ARunFromASubMenuComesBackToItAndF10EndsAtTheBashPrompt) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDir root;
  ASSERT_TRUE(kvtest::install_demo(root, KV_DEMO_TOOL, {{KV_SHELL_PROGRAM, "kvshell"}, {KV_INTERPRETER_PROGRAM, "kvcmd"}}));

  TmuxSession pane("shell");
  ASSERT_TRUE(pane.start_demo_bash(root)) << pane.capture();

  pane.literal("cd " + root.path() + "/KV && ./kvshell");
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("C) People And System"); })) << pane.capture();

  pane.literal("c");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows(SYSTEM_TITLE); })) << pane.capture();
  ASSERT_TRUE(pane.shows("Esc 1st Level")) << pane.capture();

  // "Who Is Logged In": w, then PAUSE.
  pane.literal("a");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Press any key"); })) << pane.capture();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  pane.keys("Space");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows(SYSTEM_TITLE); })) << pane.capture();
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("Who Is Logged In"); })) << pane.capture();
  EXPECT_NE(colours_before(pane, "Who Is Logged In"), colours_before(pane, "Memory In Use"))
      << "the option that ran is highlighted\n" << pane.capture(true);
  EXPECT_EQ(colours_before(pane, "Memory In Use"), colours_before(pane, "About This Machine"));

  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.shows("C) People And System"); })) << pane.capture();
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();

  // The terminal is as bash wants it.
  pane.literal("stty -a > " + (root / "stty.txt"));
  pane.keys("Enter");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return !root.read("stty.txt").empty(); }));
  std::string stty = " " + root.read("stty.txt") + " ";
  for (char& c : stty) {
    if (c == '\n') c = ' ';
  }
  for (const char* setting : {" icanon", " echo ", " isig", " icrnl", " opost"}) {
    EXPECT_NE(stty.find(setting), std::string::npos) << setting << " in\n" << stty;
  }
  EXPECT_TRUE(std::filesystem::is_empty(root / "tmp")) << "a session file was left behind";

  // The usage log: a 6-byte header, then 68-byte records; the run of "w"
  // is ended with the time it took (the two seconds of the pause at least).
  const std::string log = root.read("KV/USAGE.LOG");
  ASSERT_GE(log.size(), 6u + 68u) << "no usage record";
  bool found = false;
  for (size_t at = 6; at + 68 <= log.size(); at += 68) {
    if (log.compare(at + 44, 2, std::string("w\0", 2)) != 0) continue;
    found = true;
    EXPECT_EQ(log.compare(at + 20, 16, "Who Is Logged In"), 0);
    const uint32_t elapsed = u32_at(log, at + 64);
    EXPECT_GE(elapsed, 2u);
    EXPECT_LE(elapsed, 60u);
  }
  EXPECT_TRUE(found) << "no record of the run";
}

// ---- make run's demonstration -------------------------------------------------

// The environment of a pane that starts programs of ours from bash.
std::string pane_environment(const kvtest::TempDir& root) {
  return "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP -u KV KV_DRIVES=C=" +
         root.path() + " TMPDIR=" + (root / "tmp") + " PS1='kvtest$ ' KV_MOUSE=off";
}

// A line as grep -n prints it: its number, a colon, and `text` after them
// in any case.
bool has_numbered_line_with(const std::string& screen, std::string text) {
  const auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  std::istringstream lines(lower(screen));
  text = lower(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || line[digits] != ':') continue;
    if (line.find(text, digits) != std::string::npos) return true;
  }
  return false;
}

bool wait_for(const TmuxSession& pane, const std::string& text) {
  return TmuxSession::wait_until([&] { return pane.shows(text); });
}

// Chooses `letter` on the sub-menu titled `title`, waits for what the
// application shows, leaves it with `keys` and waits for the sub-menu again.
void run_application(const TmuxSession& pane, const std::string& title, const std::string& letter,
                     const std::string& shown, const std::string& keys) {
  pane.literal(letter);
  ASSERT_TRUE(wait_for(pane, shown)) << title << " " << letter << "\n" << pane.capture();
  pane.keys(keys);
  ASSERT_TRUE(wait_for(pane, title)) << pane.capture();
}

// The installation `make run` sets up (tools/demo.sh), used as its user
// would: every option of the main menu opens its sub-menu, and an
// application of each runs and comes back to it.
TEST(ShellEndToEnd, TheDemoOpensEverySubMenuAndRunsAnApplicationOfEach) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("command -v less >/dev/null && command -v top >/dev/null") != 0)
    GTEST_SKIP() << "less or top is not installed";
  kvtest::TempDir root;
  root.mkdir("tmp");
  ASSERT_EQ(std::system(("KV_DEMO_FOLDER=" + kvtest::shell_quoted(root.path()) + " " + kvtest::shell_quoted(KV_DEMO_SCRIPT) + " " +
                         kvtest::shell_quoted(KV_BUILD_FOLDER) + " --setup-only >/dev/null")
                            .c_str()),
            0);

  TmuxSession pane("demo");
  ASSERT_TRUE(pane.start(pane_environment(root) + " bash --norc --noprofile", 80, 25, "xterm", root));
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();
  pane.literal("cd " + root.path() + "/KV && ./kvshell");
  pane.keys("Enter");
  ASSERT_TRUE(wait_for(pane, "A) Programs")) << pane.capture();
  EXPECT_TRUE(pane.shows("B) Files And Disks")) << pane.capture();
  EXPECT_TRUE(pane.shows("C) People And System")) << pane.capture();

  const std::string programs = "P R O G R A M S";
  pane.literal("a");
  ASSERT_TRUE(wait_for(pane, programs)) << pane.capture();
  run_application(pane, programs, "b", "load average", "q");
  run_application(pane, programs, "c", "Kelvara is a text-mode menu system", "q");
  pane.keys("Escape");
  ASSERT_TRUE(wait_for(pane, "A) Programs")) << pane.capture();

  // The custom application asks for words and greps the README for them.
  const std::string files = "F I L E S   A N D   D I S K S";
  pane.literal("b");
  ASSERT_TRUE(wait_for(pane, files)) << pane.capture();
  pane.literal("c");
  ASSERT_TRUE(wait_for(pane, "Which words of the README?")) << pane.capture();
  pane.literal("menu system");
  pane.keys("Enter");
  ASSERT_TRUE(wait_for(pane, "Press any key")) << pane.capture();
  EXPECT_TRUE(has_numbered_line_with(pane.capture(), "menu system")) << "grep's numbered lines\n" << pane.capture();
  pane.keys("Space");
  ASSERT_TRUE(wait_for(pane, files)) << pane.capture();
  pane.keys("Escape");
  ASSERT_TRUE(wait_for(pane, "A) Programs")) << pane.capture();

  pane.literal("c");
  ASSERT_TRUE(wait_for(pane, SYSTEM_TITLE)) << pane.capture();
  run_application(pane, SYSTEM_TITLE, "c", "Press any key", "Space");
  pane.keys("F10");
  ASSERT_TRUE(wait_for(pane, "A) Programs")) << pane.capture();
  pane.keys("F10");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.last_line() == "kvtest$"; })) << pane.capture();
}

// ---- Log-on installations --------------------------------------------------------

// The demonstration with a checked user log-on (ann, password pw) and, with
// `project`, a project ID asked too and F4; KVSHELL started in a pane.
class LogOnInstallation {
 public:
  LogOnInstallation(const std::string& name, bool project) : pane_(name) {
    root_.mkdir("KV");
    root_.mkdir("tmp");
    ok_ = std::system((kvtest::shell_quoted(KV_DEMO_TOOL) + " " + kvtest::shell_quoted(root_.path())).c_str()) == 0 &&
          std::system((kvtest::shell_quoted(KV_LOGON_SETUP) + " " + kvtest::shell_quoted(root_.path()) +
                       (project ? " project" : ""))
                          .c_str()) == 0;
    std::filesystem::copy_file(KV_SHELL_PROGRAM, root_ / "KV/kvshell");
    std::filesystem::copy_file(KV_INTERPRETER_PROGRAM, root_ / "KV/kvcmd");
  }
  bool start() {
    return ok_ && pane_.start("cd " + kvtest::shell_quoted(root_ / "KV") + " && " + pane_environment(root_) +
                                  " ./kvshell; sleep 600",
                              80, 25, "xterm", root_);
  }
  const kvtest::TempDir& root() const { return root_; }
  const TmuxSession& pane() const { return pane_; }

 private:
  kvtest::TempDir root_;
  TmuxSession pane_;
  bool ok_ = false;
};

TEST(ShellEndToEnd, AForeignUsageLogIsReportedAndTheUserNameIsStillAsked) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  LogOnInstallation install("foreignlog", false);
  install.root().write("KV/USAGE.LOG", "a file of some other program, not a usage log");
  ASSERT_TRUE(install.start());
  const TmuxSession& pane = install.pane();
  ASSERT_TRUE(wait_for(pane, "Current Log File Is Not Valid.")) << pane.capture();
  pane.keys("Enter");
  ASSERT_TRUE(wait_for(pane, "Enter User Name")) << "the log-on follows\n" << pane.capture();
  EXPECT_FALSE(pane.shows("User Name: None")) << pane.capture();
  pane.literal("ANN");
  pane.keys("Enter");
  ASSERT_TRUE(wait_for(pane, "Enter User Name Password")) << pane.capture();
  pane.literal("pw");
  pane.keys("Enter");
  ASSERT_TRUE(wait_for(pane, "A) Programs")) << pane.capture();
  EXPECT_TRUE(pane.shows("User Name: ANN")) << pane.capture();
  EXPECT_EQ(install.root().read("KV/USAGE.LOG"), "a file of some other program, not a usage log");
}

TEST(ShellEndToEnd, AfterALogOnTheCursorShowsInTheProjectField) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  LogOnInstallation install("cursor", true);
  ASSERT_TRUE(install.start());
  const TmuxSession& pane = install.pane();
  ASSERT_TRUE(pane.log_on("ANN", "pw")) << pane.capture();
  ASSERT_TRUE(wait_for(pane, "Enter Project Id")) << pane.capture();
  EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << "the cursor in the log-on's field";
  pane.literal("P1");
  pane.keys("Enter");
  ASSERT_TRUE(wait_for(pane, "A) Programs")) << pane.capture();
  pane.keys("F4");
  ASSERT_TRUE(wait_for(pane, "Enter 'Project Id'")) << pane.capture();
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.format("#{cursor_flag}") == "1"; }))
      << "the cursor in the project field\n" << pane.capture();
  // It stands in the field: on the row of its brackets.
  const int row = std::stoi(pane.format("#{cursor_y}"));
  EXPECT_NE(pane.row(row).find('['), std::string::npos) << pane.row(row);
}

}  // namespace
