/*
 * Orders and links the entries of a scroll list. New entries are created and filled before
 * anything is linked, so a node that is turned down leaves the list untouched. An accepted one is
 * walked to its place by name and spliced in, with ownership in `nodes` and the visible order in
 * the `next`/`previous` links.
 */
#include "toolkit/tree_list.h"

#include <algorithm>

namespace kv {

namespace {

// Works on the unsigned value, so bytes from 80h up sort after the ASCII letters rather than
// before them.
unsigned char small_letter(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

int compare_node_names(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int d = small_letter(a[i]) - small_letter(b[i]);
    if (d != 0) return d;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::unique_ptr<TreeNode> make_tree_node() { return std::make_unique<TreeNode>(); }

TreeNode* link_tree_node(std::unique_ptr<TreeNode> owned, TreeNode* after, ScrollList& list) {
  TreeNode* node = owned.get();
  list.nodes.push_back(std::move(owned));
  node->previous = after;
  // Reads `after->next` or the old head before the lines below overwrite them; splicing first
  // would lose the rest of the chain.
  node->next = after != nullptr ? after->next : list.head;
  if (node->previous != nullptr) {
    node->previous->next = node;
  } else {
    list.head = node;
  }
  if (node->next != nullptr) {
    node->next->previous = node;
  } else {
    list.tail = node;
  }
  ++list.count;
  return node;
}

TreeNode* new_tree_node(std::string_view name, ScrollList& list, const MayAddNode& may_add,
                        uint32_t size) {
  auto node = make_tree_node();
  set_node_name(*node, name);
  node->depth = list.current != nullptr ? static_cast<uint8_t>(list.current->depth + 1) : 0;
  node->size = size;
  if (may_add && may_add(*node) == 0) return nullptr;

  const std::string_view own = node_name_view(*node);
  TreeNode* after = list.current;
  TreeNode* next = after != nullptr ? after->next : list.head;
  // Stops at the first entry of another depth or with an equal or later name, so B lands between A
  // and C, and a duplicate goes before its equal.
  while (next != nullptr && next->depth == node->depth &&
         compare_node_names(node_name_view(*next), own) < 0) {
    after = next;
    next = next->next;
  }
  return link_tree_node(std::move(node), after, list);
}

}  // namespace kv
