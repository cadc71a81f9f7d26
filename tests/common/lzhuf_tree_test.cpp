#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/lzhuf_tree.h"

namespace {

using kv::LZHUF_ROOT;
using kv::LZHUF_SYMBOLS;
using kv::LZHUF_TREE_NODES;
using kv::LzhufTree;

constexpr unsigned T = LZHUF_TREE_NODES;

unsigned leaf_frequency(const LzhufTree& tree, unsigned symbol) {
  return tree.frequency(tree.parent(symbol + T));
}

// The properties decoder and encoder rely on: frequencies in node order,
// inner nodes weighing what their pair of sons weighs, sons in even-odd
// pairs that point back, and every symbol on exactly one leaf.
std::string tree_fault(const LzhufTree& tree) {
  std::vector<int> leaves_seen(LZHUF_SYMBOLS, 0);
  for (unsigned n = 0; n < T; ++n) {
    if (n + 1 < T && tree.frequency(n) > tree.frequency(n + 1)) {
      return "node " + std::to_string(n) + " heavier than the next";
    }
    const unsigned s = tree.son(n);
    if (s >= T) {
      if (s - T >= LZHUF_SYMBOLS) return "leaf " + std::to_string(n) + " has no symbol";
      ++leaves_seen[s - T];
      if (tree.parent(s) != n) return "symbol " + std::to_string(s - T) + " does not point to its leaf";
      continue;
    }
    if (s % 2 != 0) return "node " + std::to_string(n) + " has an odd son";
    if (tree.parent(s) != n || tree.parent(s + 1) != n) return "sons of " + std::to_string(n) + " lost their parent";
    if (tree.frequency(n) != tree.frequency(s) + tree.frequency(s + 1)) {
      return "node " + std::to_string(n) + " does not weigh its sons";
    }
  }
  for (unsigned sym = 0; sym < LZHUF_SYMBOLS; ++sym) {
    if (leaves_seen[sym] != 1) return "symbol " + std::to_string(sym) + " on " + std::to_string(leaves_seen[sym]) + " leaves";
  }
  if (tree.parent(LZHUF_ROOT) != 0) return "root has a parent";
  return "";
}

TEST(LzhufTree, StartsWithEveryLeafOnceAndConsistent) {
  LzhufTree tree;
  EXPECT_EQ(tree_fault(tree), "");
  EXPECT_EQ(tree.frequency(LZHUF_ROOT), LZHUF_SYMBOLS);
  for (unsigned sym = 0; sym < LZHUF_SYMBOLS; ++sym) EXPECT_EQ(leaf_frequency(tree, sym), 1u) << sym;
  // The initial pairing takes the leaves in order: 0 and 1 share a parent.
  EXPECT_EQ(tree.parent(0 + T), 0u);
  EXPECT_EQ(tree.parent(1 + T), 1u);
  EXPECT_EQ(tree.parent(0), LZHUF_SYMBOLS);
}

// Skewed and uniform streams long enough for many rebuilds keep every
// property after every update.
TEST(LzhufTree, StaysConsistentThroughUpdatesAndRebuilds) {
  std::mt19937 rng(7);
  std::geometric_distribution<unsigned> skewed(0.05);
  std::uniform_int_distribution<unsigned> uniform(0, LZHUF_SYMBOLS - 1);
  LzhufTree tree;
  for (int i = 0; i < 200000; ++i) {
    const unsigned sym = (i / 20000) % 2 ? uniform(rng) : skewed(rng) % LZHUF_SYMBOLS;
    tree.update_huffman(sym);
    if (i % 997 == 0 || tree.frequency(LZHUF_ROOT) <= LZHUF_SYMBOLS) {
      const std::string fault = tree_fault(tree);
      ASSERT_EQ(fault, "") << "after update " << i;
    }
  }
}

// The rebuild comes with the first update after the root reached 8000h and
// halves every leaf rounding up, before the new symbol is counted.
TEST(LzhufTree, RebuildsAtFullRootWithHalvedLeaves) {
  LzhufTree tree;
  std::mt19937 rng(3);
  std::geometric_distribution<unsigned> skewed(0.1);
  while (tree.frequency(LZHUF_ROOT) < kv::LZHUF_MAX_FREQUENCY) tree.update_huffman(skewed(rng) % LZHUF_SYMBOLS);
  ASSERT_EQ(tree.frequency(LZHUF_ROOT), kv::LZHUF_MAX_FREQUENCY);
  std::vector<unsigned> before(LZHUF_SYMBOLS);
  for (unsigned sym = 0; sym < LZHUF_SYMBOLS; ++sym) before[sym] = leaf_frequency(tree, sym);

  tree.update_huffman(5);
  unsigned total = 0;
  for (unsigned sym = 0; sym < LZHUF_SYMBOLS; ++sym) {
    const unsigned expected = (before[sym] + 1) / 2 + (sym == 5 ? 1 : 0);
    EXPECT_EQ(leaf_frequency(tree, sym), expected) << "symbol " << sym << " had " << before[sym];
    total += expected;
  }
  EXPECT_EQ(tree.frequency(LZHUF_ROOT), total);
  EXPECT_EQ(tree_fault(tree), "");
}

}  // namespace
