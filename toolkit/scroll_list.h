#pragma once
// The scrolling list with its vertical scroll bar, used wherever a screen
// has more entries than rows: the browser's tree and file panes, the
// editors' line lists, the valid-names editor, KVUSAGE's usage logs. This
// header holds the list record and the walks over its nodes; drawing,
// the mouse and the key loop have headers of their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/tree_node.h"

namespace kv {

// `ScrollList::flags`. Some bits belong to one use of a list: the tree
// pane, the file pane of a directory scan, or the list being run.
constexpr uint16_t LIST_TREE = 0x0001;             // tree pane: the scan reads directories
constexpr uint16_t LIST_TAGGING = 0x0002;          // Space, Left, Right and clicks tag entries
constexpr uint16_t LIST_BAT_TXT = 0x0004;          // file scan: .BAT and .TXT files
constexpr uint16_t LIST_LOG = 0x0008;              // file scan: .LOG files
constexpr uint16_t LIST_NAMES_AS_FOUND = 0x0010;   // file scan: names as found, not padded
constexpr uint16_t LIST_SIBLING_TABS = 0x0020;     // Tab, Shift-Tab jump to entries of one depth
constexpr uint16_t LIST_NO_DISPLAY = 0x0040;       // moved without drawing its entries
// A file scan reads one waiting key before each entry when either of these
// is set: PgUp and PgDn stop it, and so do Up (0080h) and Down (0100h).
constexpr uint16_t LIST_SCAN_STOPS_UP = 0x0080;
constexpr uint16_t LIST_SCAN_STOPS_DOWN = 0x0100;
constexpr uint16_t LIST_SEARCH_MARKS = 0x0200;     // the tree holds the marks of a search
constexpr uint16_t LIST_NO_MOVED_EVENT = 0x0800;   // KEY_LIST_MOVED is not reported
constexpr uint16_t LIST_NO_TREE_LINES = 0x1000;
constexpr uint16_t LIST_OWN_TAG_CHARS = 0x2000;    // a tagged node shows its own mark
constexpr uint16_t LIST_ENTER_DOWN = 0x8000;       // Enter moves down

// `ScrollList::scroll_state` while the thumb is being dragged.
constexpr int SCROLL_DRAGGING = 9999;
// The character in front of a tagged entry after `init_scroll_bar`.
constexpr uint8_t DEFAULT_TAG_CHAR = 4;
// What a screen puts into `hit` when its form's current item leaves the
// list, so that a held button outside it does not scroll it.
constexpr int HIT_LEFT_LIST = -3;
constexpr const char* DEFAULT_EMPTY_TEXT = "<<No Files>>";

// A node may be tagged when this answers non-zero.
using MayTagNode = std::function<int(const TreeNode&)>;

struct ListWindow {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// Made and partly filled by the screen that shows it (window, flags,
// indent, empty text, may_tag); `init_scroll_bar` sets the inner rectangle.
// The list owns its nodes: `link_tree_node` hands a node to it and
// `free_list_nodes` (or the list's end) destroys them all; every node
// pointer below points into the list's own nodes.
struct ScrollList {
  ScrollList() = default;
  ScrollList(const ScrollList&) = delete;
  ScrollList& operator=(const ScrollList&) = delete;

  TreeNode* head = nullptr;
  TreeNode* current = nullptr;  // the node under the cursor
  TreeNode* tail = nullptr;
  TreeNode* first_visible = nullptr;  // node on the first visible row
  TreeNode* after_visible = nullptr;  // node after the last visible row
  TreeNode* work = nullptr;           // the browser's working node (its current directory)
  // Shown when the list is empty; none shows DEFAULT_EMPTY_TEXT.
  std::optional<std::string> empty_text;
  uint16_t flags = 0;  // LIST_* bits
  ListWindow window;   // the list's frame
  // Set by init_scroll_bar: the entries stand on rows inner_top + 1 ..
  // inner_bottom - 1, the scroll bar on column bar_column.
  int inner_top = 0;
  int inner_left = 0;
  int inner_bottom = 0;
  int bar_column = 0;
  int previous_hit = 0;  // the mouse hit before the last one
  int hit = -1;          // the last mouse hit (see hit_test_list)
  int cursor_row = 0;    // row of the current entry, 1 = the first visible row
  int visible = 0;       // entry rows
  int count = 0;         // nodes
  int current_index = 0;
  int target_index = 0;  // where the list is moving to
  int thumb_row = -1;    // thumb offset below the first track row; -1 not drawn
  // 0, a scroll amount repeated while the button is held, or
  // SCROLL_DRAGGING.
  int scroll_state = 0;
  int indent = 0;      // columns of tree indentation per depth
  int marker_row = 0;  // row of the row marker; -1 or 0 none
  MayTagNode may_tag;  // none: every node may be tagged
  uint8_t tag_char = 0;
  int tagged_count = 0;
  uint32_t tagged_size = 0;  // sum of the sizes of the tagged nodes
  int drag_row = -1;         // the thumb row when the current drag began

  // Every node of the list; the links above and in the nodes do not own.
  std::vector<std::unique_ptr<TreeNode>> nodes;
};

// The program's click state of the left button over a list: 0 no click,
// 1 held after a first press, 2 released after a click, 3 held after the
// second press of a double click (4, released after a double click, only
// passes through wait_list_event).
struct ListState {
  int click_state = 0;
};

ListState& list_state();
// Back to the program-start state (for tests).
void reset_list_state();

// The program's click state (see ListState).
int& list_click_state();

// Destroys every node; head, tail, current, work, first and after visible
// become null, count, current and target index, the tagged count and
// size 0, and the tagging and search-mark flags are cleared.
void free_list_nodes(ScrollList& list);

// Walks `current` node by node from current_index to target_index (kept
// inside the list) and makes that the current index. A list used only for
// its scroll bar has a count but no nodes; its index moves all the same.
// Returns 0.
int move_list_cursor(ScrollList& list);

// A list filled without a current node (a file scan) gets the node at
// its current index, or its head.
void settle_current_node(ScrollList& list);

// Entries to the next (forward non-zero) or previous node of the current
// node's depth: 0 when the current node has no later sibling (forward),
// when the node before it is less deep (backward), or when none is found.
int sibling_distance(const ScrollList& list, int forward);

// The node `steps` nodes after `from` (before it for a negative count),
// or null when the list ends first.
TreeNode* node_after(TreeNode* from, int steps);

}  // namespace kv
