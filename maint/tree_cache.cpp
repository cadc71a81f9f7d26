/*
 * Stores a drive's directory list as fixed-size records and builds the list again from them. After
 * the file is opened, a caller either writes the whole list or reads it back; both loops step
 * `current`, while the record functions they call move one record between `node` and the stream.
 * `position` shadows the stream's offset, so a sweep in record order seeks only at its start.
 * Paths are put together from names and depths while reading.
 */
#include "maint/tree_cache.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "common/frame_state.h"
#include "common/program_paths.h"
#include "maint/maintenance_state.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/name_checks.h"
#include "toolkit/tree_list.h"

namespace kv {

TreeCacheFile::~TreeCacheFile() { close_tree_cache(*this); }

std::string tree_cache_path(char drive) {
  // The temporary directory ends with its backslash.
  std::string path = program_path(PATH_TEMP_DIRECTORY);
  path += ascii_upper(drive);
  path += TREE_CACHE_SUFFIX;
  return path;
}

int open_tree_cache(TreeCacheFile& cache, char drive, int& rebuild, std::string& path) {
  close_tree_cache(cache);
  path = tree_cache_path(drive);
  uint32_t& mask = maintenance_state().tree_cache_drives;
  const uint32_t bit = tree_cache_drive_bit(drive);
  rebuild = 0;
  // The missing file is tested first, so a drive whose bit is set still gets a new scan when its
  // file has gone. The bit tells a file of this run from a leftover with the same name.
  if (crt::access(path, crt::ACCESS_EXISTS) != 0) {
    rebuild = 1;
  } else if ((mask & bit) == 0) {
    // From an earlier run, or a diskette's, whose tree may have changed.
    crt::unlink(path);
    rebuild = 1;
  }
  mask |= bit;
  cache.stream = crt::fopen(path, rebuild != 0 ? "w+b" : "r+b");
  if (cache.stream == nullptr) return 0;
  cache.record_size = TREE_CACHE_RECORD_SIZE;
  // The division drops a partial record at the end: 130 bytes give 2 records, with 18 bytes left
  // out. Measuring moves the stream to its end, so `position` starts at -1 and forces a seek on
  // the first access.
  const long length = crt::fseek(cache.stream, 0, SEEK_END) == 0 ? crt::ftell(cache.stream) : 0;
  cache.record_count = length > 0 ? static_cast<uint32_t>(length / static_cast<long>(TREE_CACHE_RECORD_SIZE)) : 0;
  cache.current = 0;
  cache.position = -1;
  return 1;
}

void close_tree_cache(TreeCacheFile& cache) {
  if (cache.stream == nullptr) return;
  crt::fclose(cache.stream);
  cache.stream = nullptr;
  cache.position = -1;
}

namespace {

// Puts the stream at record `current`: false when the seek fails.
bool seek_record(TreeCacheFile& cache) {
  const long offset = static_cast<long>(cache.current) * static_cast<long>(TREE_CACHE_RECORD_SIZE);
  if (offset == cache.position) return true;
  // Unknown until the seek succeeds, so that a failed seek leaves no old offset for a later call
  // to rely on.
  cache.position = -1;
  if (crt::fseek(cache.stream, offset, SEEK_SET) != 0) return false;
  cache.position = offset;
  return true;
}

void advance(TreeCacheFile& cache) { cache.position += static_cast<long>(TREE_CACHE_RECORD_SIZE); }

}  // namespace

int write_tree_node(TreeCacheFile& cache) {
  if (cache.stream == nullptr) return -1;
  if (!seek_record(cache) || crt::ferror(cache.stream) != 0) return -1;
  std::array<uint8_t, TREE_CACHE_RECORD_SIZE> bytes{};
  encode_tree_record(cache.node, bytes);
  const size_t written = crt::fwrite(bytes.data(), 1, bytes.size(), cache.stream);
  if (written != bytes.size() || crt::ferror(cache.stream) != 0) {
    cache.position = -1;
    return -1;
  }
  advance(cache);
  return 0;
}

int read_tree_node(TreeCacheFile& cache) {
  if (cache.stream == nullptr) return TREE_NODE_ERROR;
  if (!seek_record(cache)) return TREE_NODE_ERROR;
  std::array<uint8_t, TREE_CACHE_RECORD_SIZE> bytes{};
  const size_t got = crt::fread(bytes.data(), 1, bytes.size(), cache.stream);
  if (got != bytes.size()) {
    cache.position = -1;
    // No bytes at the end of the file is the regular end; a record cut short, say 20 of its 56
    // bytes, is an error. `node` keeps its former contents in both cases.
    return got == 0 && crt::feof(cache.stream) != 0 ? TREE_NODE_END : TREE_NODE_ERROR;
  }
  advance(cache);
  cache.node = decode_tree_record(bytes);
  return TREE_NODE_READ;
}

int write_tree_cache(TreeCacheFile& cache, const ScrollList& tree) {
  cache.current = 0;
  for (const TreeNode* node = tree.head; node != nullptr; node = node->next) {
    cache.node = *node;
    if (write_tree_node(cache) != 0) return -1;
    ++cache.current;
  }
  // A full disk shows when the buffer goes out.
  if (cache.stream == nullptr || crt::fflush(cache.stream) != 0 || crt::ferror(cache.stream) != 0) return -1;
  return 0;
}

void cut_last_component(std::string& path) {
  const size_t slash = path.rfind('\\');
  if (slash == std::string::npos) {
    path.clear();
    return;
  }
  const size_t root = path.find('\\');
  if (slash == root) {
    path.resize(slash + 1);
  } else {
    path.resize(slash);
  }
}

std::string_view path_after_drive(std::string_view path) {
  const size_t slash = path.find('\\');
  return slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
}

// The list must be empty on entry: nodes are appended at its tail, and the record number doubles
// as the list index of the start node.
int read_tree_cache(TreeCacheFile& cache, std::string& path, std::string_view start_directory, ScrollList& tree) {
  path.clear();
  cache.current = 0;
  tree.current_index = tree.target_index = 0;
  int deepest = 0;
  int previous_depth = -1;
  TreeNode* start = nullptr;
  // No more records than the file held when it was opened: a device in
  // the file's place never ends.
  while (cache.current < cache.record_count && read_tree_node(cache) == TREE_NODE_READ) {
    auto node = make_tree_node();
    static_cast<TreeCacheRecord&>(*node) = cache.node;
    node->name.back() = '\0';
    // The first record gets depth 0 whatever it holds, since `previous_depth` starts at -1. After
    // a node at depth 1, a stored depth of 7 becomes 2.
    const int depth = std::min({static_cast<int>(node->depth), previous_depth + 1, MAX_TREE_DEPTH});
    node->depth = static_cast<uint8_t>(depth);
    if (previous_depth >= depth) {
      // Going from depth 2 to depth 1 cuts 2 - 1 + 1 = 2 components: "C:\UTIL\WP" shrinks to
      // "C:\", ready for the sibling of UTIL. A step one level down cuts nothing.
      for (int i = previous_depth - depth + 1; i > 0; --i) cut_last_component(path);
    }
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += node_name_view(*node);
    if (start == nullptr && !start_directory.empty() &&
        same_text_ignoring_case(path_after_drive(path), start_directory)) {
      start = node.get();
      tree.current_index = tree.target_index = static_cast<int>(cache.current);
    }
    link_tree_node(std::move(node), tree.tail, tree);
    deepest = std::max(deepest, depth);
    previous_depth = depth;
    ++cache.current;
  }
  tree.current = start != nullptr ? start : tree.head;
  return deepest;
}

namespace {

// A byte a DOS directory name may hold (the dot of its extension too);
// bytes 80h-FFh are the letters of code page 437.
bool is_name_byte(uint8_t c) {
  constexpr std::string_view REFUSED = " \"*+,/:;<=>?[\\]|";
  return c >= 0x20 && c != 0x7F && REFUSED.find(static_cast<char>(c)) == std::string_view::npos;
}

}  // namespace

bool is_tree_of_drive(const ScrollList& tree, char drive) {
  const TreeNode* root = tree.head;
  const std::string root_name{ascii_upper(drive), ':', '\\'};
  if (root == nullptr || root->depth != 0 || node_name_view(*root) != root_name) return false;
  for (const TreeNode* node = root->next; node != nullptr; node = node->next) {
    const std::string_view name = node_name_view(*node);
    if (node->depth == 0 || check_file_name(name) == 0) return false;
    for (const char c : name) {
      if (!is_name_byte(static_cast<uint8_t>(c))) return false;
    }
  }
  return true;
}

int mark_tree_lines(ScrollList& tree) {
  uint32_t mask = 0;
  int deepest = 0;
  int position = tree.count - 1;
  for (TreeNode* node = tree.tail; node != nullptr; node = node->previous, --position) {
    if (node == tree.work) tree.current_index = tree.target_index = position;
    // The cap keeps the shift below within the 32 bits of the mask.
    const int depth = std::min(static_cast<int>(node->depth), MAX_TREE_DEPTH);
    const uint32_t bit = uint32_t{1} << depth;
    // A set bit means that a node of that depth comes later with no shallower one in between. The
    // new mask keeps only the bits of shallower levels and adds its own, as deeper ones belong to
    // another branch. Depths 0, 1, 2, 1 taken from the end give the masks 2, 6, 2, 1, and the
    // first node at depth 1 gets the sibling flag.
    if ((mask & bit) != 0) node->flags |= NODE_HAS_SIBLING;
    mask = (mask & (bit - 1)) | bit;
    node->continuation_mask = mask;
    deepest = std::max(deepest, depth);
  }
  return deepest;
}

}  // namespace kv
