#pragma once
// The program-wide state of the usage log, in one place so that a test
// can put it back as a program starts: where the logs are, the one
// current usage record, and the dialogue with the user.

#include <functional>
#include <string>
#include <string_view>

#include "usagelog/usage_record.h"

namespace kv {

// The message-box kinds the usage log asks for (the toolkit's
// MB_YES_NO and MB_CONTINUE_CANCEL).
constexpr int USAGE_BOX_YES_NO = 10;
constexpr int USAGE_BOX_CONTINUE_CANCEL = 13;
constexpr int USAGE_BOX_ESCAPE = 27;

// Shows `text` (lines separated by "\n") in a message box of `kind` and
// gives the code that ended it, as message_box does: 'Y', 'N', 'O' or 27.
using UsageMessageBox = std::function<int(std::string_view text, int kind)>;

struct UsageLogState {
  // The data directory ("C:\KV\DATA"), where every log is. The program
  // frame sets it from its data path at start-up.
  std::string data_directory;
  // The record being begun or ended; read_usage_record and
  // write_usage_record transfer it.
  UsageRecord current_record{};
  // The program's message box. Until one is installed every box is
  // answered with Esc: a question left unanswered changes nothing.
  UsageMessageBox message_box;
  // The DOS error with which check_usage_log last failed to open or
  // create a log (0 when it opened it), to tell a full disk apart.
  uint16_t open_error = 0;
  // The result of the conversion check_usage_log last made (CONVERT_DONE
  // when it made none), so that a caller can tell why one failed.
  int conversion = 0;
};

UsageLogState& usage_log_state();

// Everything back to how a program starts.
void reset_usage_log_state();

// The installed message box, or Esc when there is none.
int show_usage_message(std::string_view text, int kind);

}  // namespace kv
