#pragma once
// Finding the usage logs: every *.LOG file of the data directory that is
// a usage log of some version becomes a node of the log list, its text
// the name and its number of entries, its size the number of records.
// Finding them never changes a file: a log is only converted where the
// user asks for it.

#include <string_view>

#include "toolkit/scroll_list.h"
#include "toolkit/tree_node.h"

namespace kv {

// The flags of the log list: tagging, .LOG files, names as found.
constexpr uint16_t LOG_LIST_FLAGS = LIST_TAGGING | LIST_LOG | LIST_NAMES_AS_FOUND;
// The node flag of a log already in the current (5.1) format.
constexpr uint8_t NODE_CURRENT_LOG = 0x80;

// The filter of the scan: looks at the log the node names (read-only),
// writes its list text into the node's name ("USAGE" padded to 8 and the
// count as "%14lu"), marks a 5.1 log NODE_CURRENT_LOG and keeps its record
// count as the node's size. 1 keeps the node; 0 drops a file that is not
// a usage log or cannot be read.
int count_log_file(TreeNode& node);

// Fills the list from "<data directory>\*.LOG" when it has no nodes yet.
// Returns the number of logs in the list.
int find_usage_logs(ScrollList& list);

// The name of the log a list node stands for: its text up to the first
// blank ("USAGE").
std::string log_name_of(const TreeNode& node);

// Adds the log `base_name` (a log the configuration screen has just
// created or named) to a list that has been filled, unless a node of that
// name is in it already; it goes in name order and the cursor stays on
// the node it was on. Nothing for a list not filled yet: its scan will
// find the log.
void add_log_node(ScrollList& list, std::string_view base_name);

}  // namespace kv
