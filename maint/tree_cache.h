#pragma once
// The directory-tree cache of a drive: a file in the temporary directory
// ("Ddirfile.kv5" for drive D:) that holds one 56-byte TreeCacheRecord per
// directory, in the order of the tree: the root first, every directory
// followed by its subdirectories in name order. The first browse of a
// drive in a run of KVSETUP scans the disk and writes the file; later
// browses read it. A file left by an earlier run is never trusted.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crt.h"
#include "toolkit/scroll_list.h"
#include "toolkit/tree_node.h"

namespace kv {

constexpr std::string_view TREE_CACHE_SUFFIX = "dirfile.kv5";
// The deepest level a tree keeps: the continuation mask has a bit a level.
constexpr int MAX_TREE_DEPTH = 31;

// Results of read_tree_node.
enum : int {
  TREE_NODE_READ = 0,
  TREE_NODE_ERROR = 1,
  TREE_NODE_END = 2,
};

// One open cache file. The record numbers are 32-bit, so a tree of more
// than 65,535 directories never writes over its own first records.
struct TreeCacheFile {
  TreeCacheFile() = default;
  TreeCacheFile(const TreeCacheFile&) = delete;
  TreeCacheFile& operator=(const TreeCacheFile&) = delete;
  ~TreeCacheFile();

  uint32_t current = 0;  // the record the next read or write is for
  crt::Stream* stream = nullptr;
  size_t record_size = TREE_CACHE_RECORD_SIZE;
  TreeCacheRecord node;       // read into and written from
  uint32_t record_count = 0;  // records in the file when it was opened
  // Where the stream stands after the last read or write; -1 unknown. A
  // record that follows the last one needs no seek, so a tree is written
  // and read in one sweep.
  long position = -1;
};

// "<temporary directory><drive>dirfile.kv5".
std::string tree_cache_path(char drive);

// Opens the cache file of `drive` ("w+b" when the tree has to be scanned,
// else "r+b"): `rebuild` becomes 1 when the file is missing or from an
// earlier run (then deleted first) and for A: and B:, which are never
// cached. The drive's bit of the tree-cache drive mask is set. `path`
// keeps the file's path, so that a failed load can delete it. 1, or 0 when
// the file cannot be opened.
int open_tree_cache(TreeCacheFile& cache, char drive, int& rebuild, std::string& path);
// Closes the stream; nothing when it is not open.
void close_tree_cache(TreeCacheFile& cache);

// The node buffer as record `current`: 0, or -1 on an error of the stream.
int write_tree_node(TreeCacheFile& cache);
// Record `current` into the node buffer: TREE_NODE_READ, TREE_NODE_END at
// the end of the file, TREE_NODE_ERROR otherwise.
int read_tree_node(TreeCacheFile& cache);

// Every node of the list from the first, as records 0, 1, ...; the data
// reaches the file before it answers. 0, or -1 when a write fails (a full
// disk).
int write_tree_cache(TreeCacheFile& cache, const ScrollList& tree);

// Builds the list from the file, record by record until one cannot be read
// (at most the records the file held when it was opened).
// A name is cut at its 31st byte and a depth is taken at most one below
// the record before it, so a damaged file still gives a tree. The node
// whose path after the drive's backslash is `start_directory` (any case)
// becomes the current node, its index the list's; else the first. `path`
// is the work buffer of the paths. Returns the deepest depth.
int read_tree_cache(TreeCacheFile& cache, std::string& path, std::string_view start_directory, ScrollList& tree);

// Whether a list read from a cache can be the tree of `drive`: its first
// node the drive's root ("C:\\") at depth 0, every other node below it with
// a DOS name of a directory. A file spoilt since it was written (by
// another program, or by the disk) fails.
bool is_tree_of_drive(const ScrollList& tree, char drive);

// Sets every node's continuation mask and the flag of a later sibling, from
// the last node to the first; the work node's position becomes the list's
// index and target. Returns the deepest depth.
int mark_tree_lines(ScrollList& tree);

// Cuts the last component off a path ("C:\UTIL\WP" to "C:\UTIL", "C:\UTIL"
// to "C:\"); the root stays.
void cut_last_component(std::string& path);
// The part of a node path after its first backslash ("UTIL\WP").
std::string_view path_after_drive(std::string_view path);

}  // namespace kv
