// The usage log as the program frame connects it: the logs are looked for
// in the frame's data directory, and its questions go to the program's
// message box once one is given.

#include <gtest/gtest.h>

#include "common/frame_state.h"
#include "common/program_paths.h"
#include "usagelog/usage_log_frame.h"

namespace {

TEST(UsageLogFrame, TakesTheDataDirectoryAndKeepsItAfterThePathsAreReleased) {
  kv::reset_frame_state();
  kv::reset_usage_log_state();
  kv::program_paths()[kv::PATH_DATA_DIRECTORY] = "C:\\KV\\DATA";
  kv::start_usage_log();
  kv::free_paths();
  EXPECT_EQ(kv::usage_log_state().data_directory, "C:\\KV\\DATA");
  EXPECT_EQ(kv::show_usage_message("Convert?", kv::USAGE_BOX_YES_NO), kv::USAGE_BOX_ESCAPE)
      << "without a message box a question changes nothing";
  kv::reset_usage_log_state();
  kv::reset_frame_state();
}

TEST(UsageLogFrame, QuestionsGoToTheProgramsMessageBox) {
  kv::reset_usage_log_state();
  int asked_kind = 0;
  kv::start_usage_log([&](std::string_view, int kind) {
    asked_kind = kind;
    return int{'Y'};
  });
  EXPECT_EQ(kv::show_usage_message("Convert?", kv::USAGE_BOX_CONTINUE_CANCEL), 'Y');
  EXPECT_EQ(asked_kind, kv::USAGE_BOX_CONTINUE_CANCEL);
  kv::start_usage_log();
  EXPECT_EQ(kv::show_usage_message("Convert?", kv::USAGE_BOX_YES_NO), 'Y') << "a later start keeps the box";
  kv::reset_usage_log_state();
}

}  // namespace
