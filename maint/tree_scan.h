#pragma once
// Filling the browser's panes with a drive's directory tree: scanned from
// the disk (marking the directories that hold a file searched for) and
// written to the drive's tree cache, or read back from the cache.

#include <string>
#include <string_view>

#include "maint/tree_cache.h"
#include "toolkit/scroll_list.h"
#include "toolkit/tree_list.h"

namespace kv {

// Results of a load and of a tree scan, besides a key that stopped a file
// scan.
enum : int {
  TREE_LOADED = 0,
  TREE_START_MISSING = 1,  // the start directory is not in the scanned tree
  TREE_ABANDONED = 27,     // Esc during a plain load, or the cache could not be written
};

// The longest path a scan builds (the names that would make it longer are
// left out), and the deepest level it lists.
constexpr int SCAN_PATH_LIMIT = 100;
constexpr int SCAN_DEPTH_LIMIT = 27;

// With LIST_TREE on `list`: the tree below `path` (the root, "C:\", on an
// empty list), one node per directory in name order, every directory
// followed by its subdirectories. The files of the start directory (or,
// without one, of the root) go to `other`; a directory holding a file
// whose name before the dot is `search_name` gets NODE_HOLDS_MATCH, and
// the list LIST_SEARCH_MARKS when the search ran to the end. Esc ends a
// plain scan with TREE_ABANDONED; during a search it only ends the search
// (the name is cleared). The start directory's node (path after the
// drive's backslash, any case) becomes the current node; missing, the
// root, and the result TREE_START_MISSING.
// Without LIST_TREE: the files of the directory `path` into `list`, of its
// extension set; the result is the key that stopped the scan, or 0.
// `path` is a work buffer: what it holds afterwards is undefined.
int scan_directory_tree(std::string& path, std::string_view start_directory, ScrollList& list, ScrollList& other,
                        const MayAddNode& filter, std::string& search_name);

// Fills the tree pane from the disk (`rebuild`, then marked and written to
// the open cache) or from the cache, and sets its indent. The start
// directory loses its backslashes at either end and the search name all
// from its first blank. TREE_LOADED; TREE_START_MISSING for a start
// directory the scan did not find (one missing from the cache is not
// reported: the tree starts at the root); TREE_ABANDONED when the scan was
// abandoned or the cache could not be written ("ERROR: Cannot Write
// Temporary File." was shown).
int load_drive_tree(char drive, std::string_view start_directory, std::string& search_name, TreeCacheFile& cache,
                    ScrollList& tree, ScrollList& files, int rebuild);

// Columns of indentation per level for a tree whose deepest level is
// `deepest`, in a pane `inner_width` columns wide: 3, less while the
// deepest entry would not fit, at least 1.
int tree_indent(int deepest, int inner_width);

}  // namespace kv
