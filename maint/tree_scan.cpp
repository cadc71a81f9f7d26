/*
 * Fills a pane's list with a drive's directories, by walking the disk depth first or by reading
 * the cache. The walk lists one directory, which puts its subdirectories right behind its node,
 * then visits them in turn, so the flat list ends up in tree order. All levels share one path
 * buffer, which each cuts back to its own length, and the depth counter in the maintenance state.
 * A key is read before each directory, so Esc takes effect between directories.
 */
#include "maint/tree_scan.h"

#include <algorithm>

#include "maint/browser_screen.h"
#include "maint/maintenance_state.h"
#include "toolkit/directory_scan.h"
#include "toolkit/input_event.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr std::string_view ALL_ENTRIES = "*.*";
constexpr int FIRST_INDENT = 3;
// The room an entry needs besides its indentation: its name and the
// columns around it.
constexpr int ENTRY_ROOM = 12;
constexpr int PANE_MARGIN = 3;

// One scan of a tree from its top call down.
class TreeScan {
 public:
  TreeScan(std::string_view start_directory, ScrollList& list, ScrollList& other, const MayAddNode& filter,
           std::string& search_name)
      : start_directory_(start_directory), list_(list), other_(other), filter_(filter), search_name_(search_name) {}

  int run(std::string& path);

 private:
  int scan(std::string& path);
  // Reads a waiting key: false when the scan is to end.
  bool keyboard();

  std::string_view start_directory_;
  ScrollList& list_;
  ScrollList& other_;
  const MayAddNode& filter_;
  std::string& search_name_;
  TreeNode* start_ = nullptr;
};

// The directory levels being scanned, raised and lowered around a level.
class DeeperLevel {
 public:
  DeeperLevel() { ++maintenance_state().scan_depth; }
  ~DeeperLevel() { --maintenance_state().scan_depth; }
  DeeperLevel(const DeeperLevel&) = delete;
  DeeperLevel& operator=(const DeeperLevel&) = delete;
};

bool TreeScan::keyboard() {
  const uint16_t word = read_key();
  if ((word & 0xFF) != KEY_ESC) return true;
  if (search_name_.empty()) return false;
  // The name is the caller's own string: clearing it ends the search for the directories still to
  // come and keeps `run` from setting LIST_SEARCH_MARKS. Another Esc then finds it empty and ends
  // the scan.
  search_name_.clear();
  show_browser_message("Search Aborted ... Finishing Load");
  return true;
}

int TreeScan::scan(std::string& path) {
  if (!keyboard()) return TREE_ABANDONED;
  if (list_.head == nullptr) {
    auto root = make_tree_node();
    set_node_name(*root, path);
    list_.current = link_tree_node(std::move(root), nullptr, list_);
  }
  // Compared before the backslash is added below, since "UTIL\WP\" would not equal "UTIL\WP".
  if (start_ == nullptr && !start_directory_.empty() &&
      same_text_ignoring_case(path_after_drive(path), start_directory_)) {
    start_ = list_.current;
  }
  show_browser_path(path);

  if (path.empty() || path.back() != '\\') path += '\\';
  const size_t base = path.size();
  const int depth = maintenance_state().scan_depth;
  // For "C:\" at depth 0 this is min(100 - 3, 27 - 0) = 27. At depth 27, or once the path fills
  // its 100 characters, it is 0 and the directory keeps its node but is not listed.
  const int limit = std::max(0, std::min(SCAN_PATH_LIMIT - static_cast<int>(base), SCAN_DEPTH_LIMIT - depth));
  int result = 0;
  if (limit > 0) {
    // The files of one directory only reach the other list: the start
    // directory's, or the root's when none is asked for.
    list_.first_visible = start_ != nullptr ? start_ : (start_directory_.empty() ? list_.head : nullptr);
    path += ALL_ENTRIES;
    result = scan_directory(path, new_tree_node, &list_, other_, filter_, limit, search_name_);
    path.resize(base);
  }

  DeeperLevel deeper;
  TreeNode* const parent = list_.current;
  const int child_depth = parent->depth + 1;
  // The children form one run behind the parent, so the loop ends at the first node of another
  // depth, or at once when nothing was listed. With A and B below the root, the nodes found in A
  // come in between the two, and the saved `next` still points to B.
  for (TreeNode* child = parent->next; child != nullptr && child->depth == child_depth;) {
    // Taken before the child's own subdirectories come in behind it.
    TreeNode* const next = child->next;
    list_.current = child;
    path.resize(base);
    path += node_name_view(*child);
    const int inner = scan(path);
    if (inner != 0) return inner;
    child = next;
  }
  path.resize(base);
  return result;
}

int TreeScan::run(std::string& path) {
  int result = scan(path);
  if (result == TREE_ABANDONED) return result;
  if (start_ == nullptr) {
    start_ = list_.head;
    if (!start_directory_.empty() && result == 0) result = TREE_START_MISSING;
  }
  // `work` is the node mark_tree_lines looks for to set the list's index, so it has to be set
  // before the marking.
  list_.current = list_.work = start_;
  list_.first_visible = nullptr;
  other_.current = other_.work = other_.head;
  if (!search_name_.empty()) list_.flags |= LIST_SEARCH_MARKS;
  return result;
}

}  // namespace

int scan_directory_tree(std::string& path, std::string_view start_directory, ScrollList& list, ScrollList& other,
                        const MayAddNode& filter, std::string& search_name) {
  if ((list.flags & LIST_TREE) == 0) {
    if (path.empty() || path.back() != '\\') path += '\\';
    if (static_cast<int>(path.size()) >= SCAN_PATH_LIMIT) return 0;
    path += ALL_ENTRIES;
    return scan_directory(path, new_tree_node, nullptr, list, filter, 0, search_name);
  }
  TreeScan scan(start_directory, list, other, filter, search_name);
  return scan.run(path);
}

int tree_indent(int deepest, int inner_width) {
  // With a deepest level of 8 in 38 columns, an indent of 3 needs 8 * 3 + 12 = 36 of the 35 usable
  // columns; 2 needs 28 and is taken.
  int indent = FIRST_INDENT;
  while (indent > 1 && deepest * indent + ENTRY_ROOM > inner_width - PANE_MARGIN) --indent;
  return indent;
}

int load_drive_tree(char drive, std::string_view start_directory, std::string& search_name, TreeCacheFile& cache,
                    ScrollList& tree, ScrollList& files, int rebuild) {
  while (!start_directory.empty() && start_directory.front() == '\\') start_directory.remove_prefix(1);
  while (!start_directory.empty() && start_directory.back() == '\\') start_directory.remove_suffix(1);
  search_name = search_name.substr(0, search_name.find(' '));
  std::string path{ascii_upper(drive), ':', '\\'};
  // Both ways of loading need an empty list: the scan makes a root only when there is no head, and
  // the cache reader counts its indexes from 0.
  free_list_nodes(tree);

  int result = TREE_LOADED;
  int deepest = 0;
  if (rebuild != 0) {
    result = scan_directory_tree(path, start_directory, tree, files, {}, search_name);
    if (result == TREE_ABANDONED) return result;
    // Marking comes before the write, as the branch that reads the cache makes no marking pass of
    // its own.
    deepest = mark_tree_lines(tree);
    if (write_tree_cache(cache, tree) != 0) {
      sound_error_beep(1, 1);
      message_box("ERROR:\nCannot Write Temporary File.", MB_OK, 0, 0, 0, nullptr);
      return TREE_ABANDONED;
    }
  } else {
    deepest = read_tree_cache(cache, path, start_directory, tree);
  }
  tree.indent = tree_indent(deepest, tree.window.right - tree.window.left - 1);
  return result;
}

}  // namespace kv
