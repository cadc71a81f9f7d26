#pragma once
// Choosing the usage logs a report or a deletion works on: a pop-up list
// of the logs with their record counts, in which Space or a click tags a
// log, or, with a single log, that log without a list. A log of an older
// format is converted first, when the user agrees; otherwise it cannot be
// chosen.

#include <string>

#include "toolkit/scroll_list.h"
#include "toolkit/tree_node.h"

namespace kv {

constexpr int LOG_MESSAGE_ROW = 23;

// The list's tag test: 1 for a log in the current format, or an older one
// the user has just had converted (it is marked current then); 0 when the
// conversion was declined or failed.
int check_selected_log(TreeNode& node);

// 0 when logs holding records were chosen and F2 pressed (or the single
// log was taken), else the key that left: Esc or F10. The current form is
// put aside meanwhile and given back.
int select_usage_logs(int print, ScrollList& logs);

// "  %u %s%s, %4lu %s%s %s  ": the tagged logs and their records.
std::string selection_status_text(int files, uint32_t records);

}  // namespace kv
