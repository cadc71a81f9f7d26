#pragma once
// Building a list's nodes: a new entry below the current node in name
// order, and linking a node into the list, which takes it over.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "toolkit/scroll_list.h"
#include "toolkit/tree_node.h"

namespace kv {

// Decides whether a node just made joins the list: non-zero keeps it. It
// may fill in the node (KVUSAGE counts a log's records into its size).
using MayAddNode = std::function<int(TreeNode&)>;

// A zero-filled node that no list holds yet.
std::unique_ptr<TreeNode> make_tree_node();

// Links `node` behind `after` (at the head when `after` is null): head,
// tail and count follow, and the list owns the node from now on. Returns
// the node.
TreeNode* link_tree_node(std::unique_ptr<TreeNode> node, TreeNode* after, ScrollList& list);

// A node for `name` (cut to 31 characters) one level below the list's
// current node (depth 0 when there is none) with the size given. When
// `may_add` is given and answers 0 the node is dropped and null returned.
// Otherwise it goes behind the current node (the head's place when there
// is none), after those following entries of its depth whose names come
// first; names compare with the letters A..Z taken as small letters.
TreeNode* new_tree_node(std::string_view name, ScrollList& list, const MayAddNode& may_add,
                        uint32_t size);

// <0, 0, >0 as `a` sorts before, with or after `b` in a list: byte by
// byte, A..Z taken as a..z.
int compare_node_names(std::string_view a, std::string_view b);

}  // namespace kv
