#include "usagelog/usage_log_frame.h"

#include <utility>

#include "common/program_paths.h"

namespace kv {

void start_usage_log(UsageMessageBox message_box) {
  UsageLogState& state = usage_log_state();
  // A copy: the frame releases its paths at shutdown, and a record may
  // still be written after that.
  state.data_directory = program_path(PATH_DATA_DIRECTORY);
  if (message_box) state.message_box = std::move(message_box);
}

}  // namespace kv
