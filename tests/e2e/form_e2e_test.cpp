// End to end in a real terminal: tmux runs the form probe (a name field and
// a bar of Yes, No and Quit run by the form engine); the test types into
// the field, moves along the bar with the keys, clicks a button with an
// SGR mouse report and reads the codes the form returned off the pane.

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

class FormEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed (make deps installs it)";
  }
  std::string command() const {
    return shell_quoted(KV_FORM_PROBE) + "; echo $? > " + shell_quoted(dir / "status") + "; touch " +
           shell_quoted(dir / "done") + "; exec sleep 60";
  }
  bool result_reads(const TmuxSession& tmux, const std::string& text) const {
    return TmuxSession::wait_until(
        [&] { return tmux.row(kResultRow).find(text) != std::string::npos; });
  }
  kvtest::TempDir dir;
};

TEST_F(FormEndToEnd, FormIsDrivenByKeysAndByAMouseClick) {
  TmuxSession tmux("form");
  ASSERT_TRUE(tmux.start(command(), 80, 25, "tmux-256color", dir));
  ASSERT_TRUE(TmuxSession::wait_until([&] {
    return tmux.capture().find("Kelvara form probe") != std::string::npos;
  })) << tmux.capture();
  // The bar: " Yes " at columns 26..30, " No " at 37..40, " Quit " at 47..52.
  EXPECT_NE(tmux.row(18).find("Yes        No        Quit"), std::string::npos) << tmux.row(18);

  // Typed into the name field; Enter moves on to Yes, Right to No, and
  // Enter there gives No's code.
  tmux.literal("Ann");
  tmux.keys("Enter Right Enter");
  ASSERT_TRUE(result_reads(tmux, "Result 004E  Name [Ann]")) << tmux.row(kResultRow);

  // One click on a box button activates it (SGR report: column 29, row 19,
  // counted from 1).
  tmux.literal("\x1b[<0;29;19M\x1b[<0;29;19m");
  ASSERT_TRUE(result_reads(tmux, "Result 0059  Name [Ann]")) << tmux.row(kResultRow);

  // The hot key of Quit ends the program.
  tmux.literal("q");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return std::ifstream(dir / "done").good(); }))
      << tmux.capture();
  EXPECT_EQ(read_file(dir / "status"), "0\n");
}

}  // namespace
