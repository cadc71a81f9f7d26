#pragma once
// Filling lists from one directory level on disk: the subdirectories of
// the tree pane's current directory as its children, and the files of a
// file pane (programs, texts or usage logs), through DOS find first/next.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/scroll_list.h"
#include "toolkit/tree_list.h"

namespace kv {

// The extensions a file scan accepts, by the file list's flags: the
// default set, LIST_BAT_TXT, LIST_LOG.
std::span<const std::string_view> scan_extension_set(uint16_t file_list_flags);

// Makes a node of an accepted entry in `list`: new_tree_node, or a
// screen's own maker. `context` decides whether it joins.
using AddListNode =
    std::function<TreeNode*(std::string_view name, ScrollList& list, const MayAddNode& context, uint32_t size)>;

// How a file shows in a file list: as found with LIST_NAMES_AS_FOUND,
// otherwise "%-8s %-3s" of its name and extension.
std::string scan_display_name(std::string_view found, uint16_t file_list_flags);

// Reads the entries matching `pattern` (a DOS path with wildcards). With
// LIST_TREE on `tree_list` it is a directory scan: the subdirectories (no
// dot names, none longer than `max_name_length`) go to the tree list,
// and the files of the extension set to the file list only while the
// tree list's current node is its first_visible node (the directory the
// browser opens in). Without it the files go to the file list. A file
// whose name before the dot is `search_name` (any case) marks the tree
// list's current node NODE_HOLDS_MATCH. With LIST_SCAN_STOPS_UP or _DOWN
// on the file list a waiting key is read before each entry, and the keys
// that stop the scan are returned; others are dropped. Returns 0 at the
// end of the directory (also when it cannot be read).
int scan_directory(std::string_view pattern, const AddListNode& add, ScrollList* tree_list, ScrollList& file_list,
                   const MayAddNode& context, int max_name_length, std::string_view search_name);

}  // namespace kv
