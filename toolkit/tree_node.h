#pragma once
// One entry of a scroll list: a directory of the browser's tree, a file of
// its file pane, a usage log of KVUSAGE, a line of an editor. Its first 56
// bytes are the record of the directory-tree cache files, so a tree is
// written to its cache and read back node by node.

#include <array>
#include <span>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t TREE_CACHE_RECORD_SIZE = 56;
constexpr size_t TREE_NODE_NAME_SIZE = 32;
// The name keeps its terminator inside its 32 bytes.
constexpr size_t MAX_TREE_NODE_NAME = TREE_NODE_NAME_SIZE - 1;

// `TreeCacheRecord::flags`.
constexpr uint8_t NODE_HAS_SIBLING = 0x01;  // a later entry of the same depth follows
constexpr uint8_t NODE_TAGGED = 0x02;
constexpr uint8_t NODE_HOLDS_MATCH = 0x40;  // the directory holds a file of the searched name

// The part of a node that stands in a tree-cache file, one record per
// directory in the order of the tree.
struct TreeCacheRecord {
  // The root as drive letter, colon and backslash, otherwise the entry's
  // name; zero-terminated and zero-filled.
  std::array<char, TREE_NODE_NAME_SIZE> name{};
  uint8_t tag_char = 0;  // the node's own tag mark; 0 in every record the system writes
  std::array<uint8_t, 9> reserved{};
  // Bit n set when the tree lines of depth n continue below this entry.
  uint32_t continuation_mask = 0;
  uint32_t size = 0;  // bytes of a file; 0 for directories
  std::array<uint8_t, 4> reserved2{};
  uint8_t depth = 0;  // 0 for the root, 1 for its subdirectories, ...
  uint8_t flags = 0;  // NODE_* bits

  friend bool operator==(const TreeCacheRecord&, const TreeCacheRecord&) = default;
};

template <>
struct RecordLayout<TreeCacheRecord> {
  using R = TreeCacheRecord;
  static constexpr size_t size = TREE_CACHE_RECORD_SIZE;
  static constexpr auto fields = std::make_tuple(
      field("name", 0, &R::name),
      field("tag_char", 32, &R::tag_char),
      field("reserved", 33, &R::reserved),
      field("continuation_mask", 42, &R::continuation_mask),
      field("size", 46, &R::size),
      field("reserved2", 50, &R::reserved2),
      field("depth", 54, &R::depth),
      field("flags", 55, &R::flags));
};
static_assert(layout_is_exact<TreeCacheRecord>());

// A node of a list. The list that holds it owns it (see ScrollList); the
// links only point at the neighbours inside the same list.
struct TreeNode : TreeCacheRecord {
  TreeNode* next = nullptr;      // null at the tail
  TreeNode* previous = nullptr;  // null at the head
};

// The name up to its terminator, as a view into the node.
inline std::string_view node_name_view(const TreeCacheRecord& node) {
  const std::string_view all(node.name.data(), node.name.size());
  return all.substr(0, all.find('\0'));
}
inline std::string node_name(const TreeCacheRecord& node) { return std::string(node_name_view(node)); }
// Cut to MAX_TREE_NODE_NAME characters, so the name stays terminated.
inline void set_node_name(TreeCacheRecord& node, std::string_view name) {
  set_text(node.name, name.substr(0, MAX_TREE_NODE_NAME));
}

// The record's bytes as its cache file holds them, and back.
inline void encode_tree_record(const TreeCacheRecord& record,
                               std::span<uint8_t, TREE_CACHE_RECORD_SIZE> out) {
  encode(record, out);
}
inline TreeCacheRecord decode_tree_record(std::span<const uint8_t, TREE_CACHE_RECORD_SIZE> in) {
  return decode<TreeCacheRecord>(in);
}

}  // namespace kv
