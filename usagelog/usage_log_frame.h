#pragma once
// Connects the usage log to the program frame: the programs that keep
// usage logs (KVSHELL, KVUSAGE) call this right after `startup`.

#include "usagelog/usage_log_state.h"

namespace kv {

// Takes the data directory of the frame's program paths (every log lives
// there) and installs the program's message box for the usage log's
// questions. An empty `message_box` leaves the one installed before, which
// answers Esc until a program gives its own (the toolkit's message_box).
void start_usage_log(UsageMessageBox message_box = {});

}  // namespace kv
