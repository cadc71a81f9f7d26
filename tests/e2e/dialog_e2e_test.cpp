// End to end in a real terminal: tmux runs the dialog probe; the test
// edits the name in a text-entry message box with real keys (typing over,
// Home, End, Backspace), reads the answer off the pane, and answers the
// Yes/No box that follows, first with a click, then with a key.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "tmux_session.h"

namespace {

using kvtest::read_file;
using kvtest::shell_quoted;
using kvtest::TmuxSession;

constexpr int kResultRow = 22;

class DialogEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed (make deps installs it)";
  }
  std::string command() const {
    return shell_quoted(KV_DIALOG_PROBE) + "; echo $? > " + shell_quoted(dir / "status") +
           "; touch " + shell_quoted(dir / "done") + "; exec sleep 60";
  }
  static bool shows(const TmuxSession& tmux, const std::string& text) {
    return TmuxSession::wait_until([&] { return tmux.capture().find(text) != std::string::npos; });
  }
  kvtest::TempDir dir;
};

TEST_F(DialogEndToEnd, MessageBoxFieldIsEditedByRealKeys) {
  TmuxSession tmux("dialog");
  ASSERT_TRUE(tmux.start(command(), 80, 25, "tmux-256color", dir));
  ASSERT_TRUE(shows(tmux, "Your name?")) << tmux.capture();
  EXPECT_TRUE(shows(tmux, "Esc Cancel")) << tmux.capture();

  // Typed, then the first letter typed over (the Insert lock is off), the
  // last one rubbed out and another put in its place.
  tmux.literal("Bob");
  ASSERT_TRUE(shows(tmux, "[Bob")) << tmux.capture();
  tmux.keys("Home");
  tmux.literal("J");
  tmux.keys("End BSpace");
  tmux.literal("y");
  ASSERT_TRUE(shows(tmux, "[Joy")) << tmux.capture();
  tmux.keys("Enter");
  ASSERT_TRUE(shows(tmux, "Answer 000D  Name [Joy]")) << tmux.row(kResultRow);

  // The question that follows, answered No by a click on its button (one
  // click answers a message box).
  ASSERT_TRUE(shows(tmux, "End the probe?")) << tmux.capture();
  int no_row = -1, no_col = -1;
  for (int r = 0; r < 25 && no_row < 0; ++r) {
    const std::string line = tmux.row(r);
    const size_t at = line.find(" No ");
    if (at != std::string::npos && line.find("Yes") != std::string::npos) {
      no_row = r;
      no_col = static_cast<int>(at) + 1;
    }
  }
  ASSERT_GE(no_row, 0) << tmux.capture();
  const std::string click = "\x1b[<0;" + std::to_string(no_col + 1) + ";" +
                            std::to_string(no_row + 1) + "M";
  const std::string release = "\x1b[<0;" + std::to_string(no_col + 1) + ";" +
                              std::to_string(no_row + 1) + "m";
  tmux.literal(click + release);
  ASSERT_TRUE(TmuxSession::wait_until([&] {
    return tmux.capture().find("End the probe?") == std::string::npos &&
           tmux.capture().find("Your name?") != std::string::npos;
  })) << tmux.capture();
  EXPECT_NE(tmux.row(kResultRow).find("Name [Joy]"), std::string::npos)
      << "the box gave back the screen under it";

  // Esc cancels the name box; y ends the probe.
  tmux.keys("Escape");
  ASSERT_TRUE(shows(tmux, "Answer 001B  Name []")) << tmux.row(kResultRow);
  ASSERT_TRUE(shows(tmux, "End the probe?")) << tmux.capture();
  tmux.literal("y");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return std::ifstream(dir / "done").good(); }))
      << tmux.capture();
  EXPECT_EQ(read_file(dir / "status"), "0\n");
}

}  // namespace
