/*
 * Checks the doubly linked list that holds a directory tree flattened into display order, and the
 * fixed-size record a node has in a cache file. New nodes are placed by the list's current node,
 * which the tests set by hand: it decides both the depth and the stretch of the list in which the
 * name is sorted. Two helpers read the result back, one as a list of names, the other by following
 * the links in both directions. The record tests work on plain byte arrays, without a file.
 */
#include "toolkit/tree_list.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "toolkit/scroll_list.h"
#include "toolkit/tree_node.h"

namespace {

// Follows the next links alone, so the result is the order on screen; broken back links go
// unnoticed here and are left to expect_consistent.
std::vector<std::string> names(const kv::ScrollList& list) {
  std::vector<std::string> out;
  for (const kv::TreeNode* n = list.head; n != nullptr; n = n->next) out.push_back(kv::node_name(*n));
  return out;
}

// The links both ways, head, tail and count agree.
void expect_consistent(const kv::ScrollList& list) {
  int count = 0;
  // Starting from null also demands that the head has no previous node. For an empty list the loop
  // is skipped, and tail must then be null and count 0.
  const kv::TreeNode* previous = nullptr;
  for (const kv::TreeNode* n = list.head; n != nullptr; n = n->next) {
    EXPECT_EQ(n->previous, previous);
    previous = n;
    ++count;
  }
  EXPECT_EQ(list.tail, previous);
  EXPECT_EQ(list.count, count);
}

TEST(TreeList, ChildrenGoBelowTheCurrentNodeInNameOrder) {
  kv::ScrollList list;
  // The root is made while current is still null, which gives it depth 0. The empty braces pass no
  // callback, so the node is kept.
  kv::TreeNode* root = kv::new_tree_node("C:\\", list, {}, 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->depth, 0);
  EXPECT_EQ(list.head, root);
  list.current = root;
  // The names are given out of order, so that sorting, and not the order of the calls, has to
  // produce the expected list.
  for (const char* name : {"BETA", "ALPHA", "GAMMA"}) kv::new_tree_node(name, list, {}, 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"C:\\", "ALPHA", "BETA", "GAMMA"}));
  for (const kv::TreeNode* n = root->next; n != nullptr; n = n->next) EXPECT_EQ(n->depth, 1);
  expect_consistent(list);
}

// The second letters decide between "b_x", "BAR" and "Bat": '_' is 5Fh and a small 'a' is 61h, so
// "b_x" comes first. Compared as capitals, 'A' would be 41h and "b_x" would come last of the
// three.
TEST(TreeList, NamesCompareAsIfInSmallLetters) {
  kv::ScrollList list;
  list.current = kv::new_tree_node("ROOT", list, {}, 0);
  // '_' (5Fh) lies between the capitals and the small letters: with the
  // letters taken as small ones it sorts before every letter.
  for (const char* name : {"b_x", "Bat", "_Z", "apple", "BAR"}) kv::new_tree_node(name, list, {}, 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"ROOT", "_Z", "apple", "b_x", "BAR", "Bat"}));
  EXPECT_LT(kv::compare_node_names("ABC", "abd"), 0);
  EXPECT_EQ(kv::compare_node_names("Abc", "aBC"), 0);
  // A name that is the beginning of another sorts before it.
  EXPECT_LT(kv::compare_node_names("AB", "ABC"), 0);
}

// Making a node does not make it current. If it did, the second name would go below the first as a
// child, and "APPS" could not become the new head.
TEST(TreeList, ANodeWithoutACurrentNodeHasDepthZeroAndStartsAtTheHead) {
  kv::ScrollList list;
  kv::TreeNode* first = kv::new_tree_node("LIST     TXT", list, {}, 12);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->depth, 0);
  EXPECT_EQ(first->size, 12u);
  EXPECT_EQ(list.head, first);
  kv::new_tree_node("APPS     BAT", list, {}, 0);
  kv::new_tree_node("ZED      BAT", list, {}, 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"APPS     BAT", "LIST     TXT", "ZED      BAT"}));
  expect_consistent(list);
}

TEST(TreeList, ChildrenOfANodeStayBeforeItsNextSibling) {
  kv::ScrollList list;
  kv::TreeNode* root = kv::new_tree_node("C:\\", list, {}, 0);
  list.current = root;
  kv::TreeNode* dos = kv::new_tree_node("DOS", list, {}, 0);
  kv::new_tree_node("KV", list, {}, 0);
  // From here on names go below DOS at depth 2. The search for a place starts behind DOS and ends
  // at KV, whose depth is 1, so "ZIP" lands before "KV" although it sorts after it.
  list.current = dos;
  kv::new_tree_node("ZIP", list, {}, 0);
  kv::new_tree_node("BIN", list, {}, 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"C:\\", "DOS", "BIN", "ZIP", "KV"}))
      << "the walk stops at a node of another depth";
  EXPECT_EQ(list.head->next->next->depth, 2);
  expect_consistent(list);
}

TEST(TreeList, AVetoDropsTheNode) {
  kv::ScrollList list;
  int asked = 0;
  // The callback sees the finished node before it is kept: 0 drops it and new_tree_node returns
  // null, 1 keeps it with whatever the callback changed, here the size, from 5 to 1005.
  auto only_logs = [&asked](kv::TreeNode& node) {
    ++asked;
    const std::string name = kv::node_name(node);
    // The length test must come first: for a shorter name size() - 3 would wrap round and substr
    // would throw.
    if (name.size() < 3 || name.substr(name.size() - 3) != "LOG") return 0;
    node.size += 1000;  // a screen may fill in the node it keeps
    return 1;
  };
  EXPECT_EQ(kv::new_tree_node("README   TXT", list, only_logs, 5), nullptr);
  kv::TreeNode* kept = kv::new_tree_node("USAGE    LOG", list, only_logs, 5);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->size, 1005u);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(names(list), (std::vector<std::string>{"USAGE    LOG"}));
}

TEST(TreeList, LongNamesAreCutAndStayTerminated) {
  kv::ScrollList list;
  // Longer than the 32-byte name field, of which 31 bytes can hold letters because the last is
  // kept for the zero.
  const std::string longer(40, 'N');
  kv::TreeNode* node = kv::new_tree_node(longer, list, {}, 0);
  EXPECT_EQ(kv::node_name(*node), std::string(31, 'N'));
  EXPECT_EQ(node->name[31], '\0');
}

// A null predecessor links at the head, any other node directly behind itself. B and then A go to
// the head, D behind B becomes the tail, C goes between B and D, and E behind D becomes the tail
// again.
TEST(TreeList, LinkingAtTheHeadTheMiddleAndTheTail) {
  kv::ScrollList list;
  auto make = [](const char* name) {
    auto n = kv::make_tree_node();
    kv::set_node_name(*n, name);
    return n;
  };
  kv::TreeNode* b = kv::link_tree_node(make("B"), nullptr, list);
  kv::link_tree_node(make("A"), nullptr, list);
  kv::TreeNode* d = kv::link_tree_node(make("D"), b, list);
  kv::link_tree_node(make("C"), b, list);
  kv::link_tree_node(make("E"), d, list);
  EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(kv::node_name(*list.head), "A");
  EXPECT_EQ(kv::node_name(*list.tail), "E");
  expect_consistent(list);
}

// ---- The node's record in a tree-cache file ---------------------------------

TEST(TreeCacheRecord, FieldsStandAtTheirOffsetsLittleEndian) {
  kv::TreeCacheRecord r;
  kv::set_node_name(r, "C:\\");
  r.tag_char = 0;
  r.continuation_mask = 0x01020304;
  r.size = 0xA0B0C0D0;
  r.depth = 3;
  r.flags = kv::NODE_HAS_SIBLING | kv::NODE_HOLDS_MATCH;
  std::array<uint8_t, kv::TREE_CACHE_RECORD_SIZE> bytes{};
  // A filler other than 0 exposes bytes that the encoder skips; in a zeroed array the checks for
  // zero would pass without it writing anything.
  bytes.fill(0xEE);
  kv::encode_tree_record(r, bytes);
  EXPECT_EQ(bytes[0], 'C');
  EXPECT_EQ(bytes[1], ':');
  EXPECT_EQ(bytes[2], '\\');
  for (int i = 3; i < 32; ++i) EXPECT_EQ(bytes[static_cast<size_t>(i)], 0) << "name zero-filled at " << i;
  for (int i = 32; i < 42; ++i) EXPECT_EQ(bytes[static_cast<size_t>(i)], 0) << i;
  // The lowest byte comes first: 01020304h is stored from offset 42 as 04 03 02 01, so checking
  // both ends settles the order. The size at 46 to 49 is checked the same way.
  EXPECT_EQ(bytes[42], 0x04);
  EXPECT_EQ(bytes[45], 0x01);
  EXPECT_EQ(bytes[46], 0xD0);
  EXPECT_EQ(bytes[49], 0xA0);
  for (int i = 50; i < 54; ++i) EXPECT_EQ(bytes[static_cast<size_t>(i)], 0) << i;
  EXPECT_EQ(bytes[54], 3);
  EXPECT_EQ(bytes[55], 0x41);
  EXPECT_EQ(kv::decode_tree_record(bytes), r);
}

// A record read from bytes may use all 32 places for letters and have no zero at all, unlike a
// name set by set_node_name. Reading the name must then stop at the field's end and not run on
// into the fields behind it.
TEST(TreeCacheRecord, AFullNameFieldReadsBackTerminated) {
  std::array<uint8_t, kv::TREE_CACHE_RECORD_SIZE> bytes{};
  for (int i = 0; i < 32; ++i) bytes[static_cast<size_t>(i)] = 'X';
  const kv::TreeCacheRecord r = kv::decode_tree_record(bytes);
  EXPECT_LE(kv::node_name(r).size(), 32u);
  EXPECT_EQ(kv::node_name(r), std::string(32, 'X')) << "the view stops at the field's end";
}

}  // namespace
