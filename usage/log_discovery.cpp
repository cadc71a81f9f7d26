/*
 * Fills the log list by scanning the data directory, with a filter that probes each file and turns
 * its node into a list entry. The same filter serves when one log is added later, so both ways
 * give the same kind of node.
 */
#include "usage/log_discovery.h"

#include <string>

#include "toolkit/directory_scan.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/tree_list.h"
#include "usagelog/usage_log_check.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_versions.h"

namespace kv {

namespace {

constexpr int LOG_NAME_LIMIT = 12;

}  // namespace

int count_log_file(TreeNode& node) {
  std::string text = node_name(node);
  uint32_t count = 0;
  uint16_t version = 0;
  // The probe replaces text with the list text, which is stored only once the log has proved
  // usable; a rejected node is left unchanged.
  if (probe_usage_log(count, text, true, version) != USAGE_LOG_USABLE) return 0;
  set_node_name(node, text);
  if (version == USAGE_LOG_VERSION_51) node.flags |= NODE_CURRENT_LOG;
  node.size = count;
  return 1;
}

int find_usage_logs(ScrollList& list) {
  // A filled list is kept as it is, with its tags and cursor. An empty one is scanned again on
  // each call.
  if (list.count > 0) return list.count;
  list.flags = LOG_LIST_FLAGS;
  scan_directory(data_file_path("*.LOG"), new_tree_node, nullptr, list, count_log_file, LOG_NAME_LIMIT, {});
  return list.count;
}

std::string log_name_of(const TreeNode& node) {
  const std::string text = node_name(node);
  // Without a blank, find gives npos and substr returns the whole text.
  return text.substr(0, text.find(' '));
}

void add_log_node(ScrollList& list, std::string_view base_name) {
  if (list.count == 0 || base_name.empty()) return;
  for (TreeNode* node = list.head; node != nullptr; node = node->next) {
    if (same_text_ignoring_case(log_name_of(*node), base_name)) return;
  }
  // Without a current node the new one goes in at the top level, in name
  // order among the others.
  TreeNode* const current = list.current;
  list.current = nullptr;
  // The node passes through count_log_file like a scanned one, so a file that is not a usable log
  // is not added.
  new_tree_node(std::string(base_name) + ".LOG", list, count_log_file, 0);
  list.current = current;
  int index = 0;
  // A node inserted ahead of the current one shifts its position, say from 2 to 3, so the index is
  // counted again from the head.
  for (TreeNode* node = list.head; node != nullptr && node != current; node = node->next) ++index;
  if (current != nullptr) list.current_index = index;
}

}  // namespace kv
