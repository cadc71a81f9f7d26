/*
 * Keeps a list's node pointers and its indexes in step. A move is made by setting target_index and
 * calling move_list_cursor, which first settles a missing current node and then walks pointer and
 * index together. The click state is one object shared by the whole program, not one per list.
 */
#include "toolkit/scroll_list.h"

#include <algorithm>

namespace kv {

namespace {
ListState g_list_state;
}  // namespace

ListState& list_state() { return g_list_state; }

void reset_list_state() { g_list_state = ListState{}; }

int& list_click_state() { return g_list_state.click_state; }

void free_list_nodes(ScrollList& list) {
  // Every pointer into the nodes goes with them, so none is left dangling
  // for the rebuild that follows.
  list.head = list.tail = list.current = nullptr;
  list.first_visible = list.after_visible = list.work = nullptr;
  list.nodes.clear();
  list.count = 0;
  list.current_index = 0;
  list.target_index = 0;
  list.tagged_count = 0;
  list.tagged_size = 0;
  // The other flags stay, so the list can be refilled with the same setup.
  list.flags &= static_cast<uint16_t>(~(LIST_TAGGING | LIST_SEARCH_MARKS));
}

TreeNode* node_after(TreeNode* from, int steps) {
  while (from != nullptr && steps > 0) {
    from = from->next;
    --steps;
  }
  while (from != nullptr && steps < 0) {
    from = from->previous;
    ++steps;
  }
  return from;
}

void settle_current_node(ScrollList& list) {
  if (list.current != nullptr || list.head == nullptr) return;
  list.current_index = std::clamp(list.current_index, 0, std::max(0, list.count - 1));
  list.current = node_after(list.head, list.current_index);
  // Reached when fewer nodes are linked than count says; the index returns to 0 with the pointer.
  if (list.current == nullptr) {
    list.current = list.head;
    list.current_index = 0;
  }
}

int move_list_cursor(ScrollList& list) {
  settle_current_node(list);
  const int last = std::max(0, list.count - 1);
  list.target_index = std::clamp(list.target_index, 0, last);
  while (list.current_index < list.target_index) {
    // The index counts on even where the pointer cannot, which also makes the loop end.
    if (list.current != nullptr && list.current->next != nullptr) list.current = list.current->next;
    ++list.current_index;
  }
  while (list.current_index > list.target_index) {
    if (list.current != nullptr && list.current->previous != nullptr) {
      list.current = list.current->previous;
    }
    --list.current_index;
  }
  return 0;
}

int sibling_distance(const ScrollList& list, int forward) {
  const TreeNode* node = list.current;
  if (node == nullptr) return 0;
  int distance = 0;
  if (forward != 0) {
    // Without this test the walk could run past the parent and count to an entry of another
    // branch. For depths 1, 2, 2, 1 the first entry's distance is 3.
    if (!(node->flags & NODE_HAS_SIBLING)) return 0;
    for (const TreeNode* n = node->next; n != nullptr; n = n->next) {
      ++distance;
      if (n->depth == node->depth) return distance;
    }
    return 0;
  }
  // A less deep node just before is the parent, so the current node is its first child.
  if (node->previous == nullptr || node->previous->depth < node->depth) return 0;
  for (const TreeNode* n = node->previous; n != nullptr; n = n->previous) {
    ++distance;
    if (n->depth == node->depth) return distance;
  }
  return 0;
}

}  // namespace kv
