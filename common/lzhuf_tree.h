#pragma once
// The adaptive Huffman tree of the LZHUF format over its 314 symbols
// (bytes 0-255, then match lengths 3 to 60). Decoder and test encoder must
// build, update and rebuild it in exactly the published order: the order of
// the nodes decides every bit of the stream.
//
// Nodes live in one table sorted by frequency; the children of an inner
// node are always the pair (son, son + 1), so a node's parity is the bit
// that leads to it. A leaf's son is its symbol + LZHUF_TREE_NODES.

#include <array>
#include <cstdint>

namespace kv {

inline constexpr unsigned LZHUF_RING_SIZE = 4096;
inline constexpr unsigned LZHUF_LONGEST_MATCH = 60;
// Matches up to this length are sent as literals.
inline constexpr unsigned LZHUF_THRESHOLD = 2;
inline constexpr unsigned LZHUF_SYMBOLS = 256 - LZHUF_THRESHOLD + LZHUF_LONGEST_MATCH;  // 314
inline constexpr unsigned LZHUF_TREE_NODES = 2 * LZHUF_SYMBOLS - 1;                     // 627
inline constexpr unsigned LZHUF_ROOT = LZHUF_TREE_NODES - 1;
// The tree is rebuilt with halved frequencies when the root reaches this.
inline constexpr unsigned LZHUF_MAX_FREQUENCY = 0x8000;

class LzhufTree {
 public:
  LzhufTree() { start_huffman(); }

  // Every leaf with frequency 1, paired in order into inner nodes.
  void start_huffman();
  // Leaves kept in order with frequencies (f + 1) / 2, inner nodes joined
  // again pairwise and sorted in.
  void rebuild_huffman();
  // Counts one more `symbol`: rebuilds first when the root is full, then
  // raises the leaf and its ancestors, swapping a node past the run of
  // nodes it now outweighs.
  void update_huffman(unsigned symbol);

  unsigned son(unsigned node) const { return son_[node]; }
  // The node of a leaf is parent(symbol + LZHUF_TREE_NODES).
  unsigned parent(unsigned node) const { return prnt_[node]; }
  unsigned frequency(unsigned node) const { return freq_[node]; }

 private:
  static constexpr unsigned T = LZHUF_TREE_NODES;

  // One sentinel after the last node stops the search of update_huffman.
  std::array<std::uint16_t, T + 1> freq_{};
  // Parents of nodes, then of leaves (index symbol + T).
  std::array<std::uint16_t, T + LZHUF_SYMBOLS> prnt_{};
  std::array<std::uint16_t, T> son_{};
};

// Inline: the decoder calls it once per symbol.
inline void LzhufTree::update_huffman(unsigned symbol) {
  if (freq_[LZHUF_ROOT] == LZHUF_MAX_FREQUENCY) rebuild_huffman();
  unsigned c = prnt_[symbol + T];
  do {
    const unsigned k = ++freq_[c];
    if (k > freq_[c + 1]) {
      // The last node still lighter than k takes c's place.
      unsigned l = c + 1;
      while (k > freq_[++l]) {
      }
      --l;
      freq_[c] = freq_[l];
      freq_[l] = static_cast<std::uint16_t>(k);

      const unsigned i = son_[c];
      prnt_[i] = static_cast<std::uint16_t>(l);
      if (i < T) prnt_[i + 1] = static_cast<std::uint16_t>(l);

      const unsigned j = son_[l];
      son_[l] = static_cast<std::uint16_t>(i);
      prnt_[j] = static_cast<std::uint16_t>(c);
      if (j < T) prnt_[j + 1] = static_cast<std::uint16_t>(c);
      son_[c] = static_cast<std::uint16_t>(j);

      c = l;
    }
    c = prnt_[c];
  } while (c != 0);  // the root's parent is 0; no other node has parent 0
}

}  // namespace kv
