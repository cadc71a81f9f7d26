// An option that changes the project, when the automatic log-off fires at
// its project dialog: the selection hands the log-off up and the
// application never runs.

#include <gtest/gtest.h>

#include <string_view>

#include "launch_fixture.h"
#include "shell/hot_letters.h"
#include "shell/run_selection.h"
#include "shell/shell_hooks.h"
#include "toolkit/key_codes.h"

namespace {

// The hook's lambda captures nothing, so its answer has to live outside the fixture. It keeps its
// value between tests, and each test therefore sets it first.
int project_answer = 1;

class ProjectLogOff : public kvtest::LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    // Takes the place of the real dialog, so no keys are needed and the test chooses the result
    // directly.
    kv::shell_hooks().project_id_dialog = [](kv::UserRecord&, std::string_view) { return project_answer; };
    set_options({"Word Processor", "Spreadsheet"});
    enter_depth(1);
    menu_path[1] = kv::MenuPathEntry{1500, 0, kvtest::FIRST_OPTION, "TOOLS"};
    // This bit makes the selection ask for a project before it launches the option.
    line(0).option_word = kv::OPTION_CHANGE_PROJECT;
  }
  kvtest::RunOutcome choose() {
    event.current_item = kvtest::FIRST_OPTION;
    return run([&] {
      return kv::run_selection(kv::user(), event, reload, 2, counts, form, options, menu_path, cycle, run_at_once);
    });
  }

  kv::InputEvent event;
  int reload = 0;
  int run_at_once = 1;
  kv::HotLetterCycle cycle{kvtest::FIRST_OPTION + 5, 'W'};
};

TEST_F(ProjectLogOff, TheLogOffAtTheProjectDialogIsHandedUpAndNothingRuns) {
  project_answer = kv::KEY_IDLE_TIMEOUT;
  const kvtest::RunOutcome outcome = choose();
  EXPECT_EQ(outcome.exit_code, -1) << "the shell did not end for a launch";
  EXPECT_EQ(outcome.result, kv::KEY_IDLE_TIMEOUT);
  // No batch file was written, so the log-off came before any step of the launch.
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
}

TEST_F(ProjectLogOff, ACancelledProjectDialogRefusesTheRun) {
  // A plain cancel is turned into SELECTION_REFUSED, while the log-off above passes through
  // unchanged.
  project_answer = 0;
  EXPECT_EQ(choose().result, kv::SELECTION_REFUSED);
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
}

}  // namespace
