#include "common/lzhuf_tree.h"

#include <algorithm>

namespace kv {

void LzhufTree::start_huffman() {
  for (unsigned i = 0; i < LZHUF_SYMBOLS; ++i) {
    freq_[i] = 1;
    son_[i] = static_cast<std::uint16_t>(i + T);
    prnt_[i + T] = static_cast<std::uint16_t>(i);
  }
  for (unsigned i = 0, j = LZHUF_SYMBOLS; j <= LZHUF_ROOT; i += 2, ++j) {
    freq_[j] = static_cast<std::uint16_t>(freq_[i] + freq_[i + 1]);
    son_[j] = static_cast<std::uint16_t>(i);
    prnt_[i] = prnt_[i + 1] = static_cast<std::uint16_t>(j);
  }
  freq_[T] = 0xFFFF;
  prnt_[LZHUF_ROOT] = 0;
}

void LzhufTree::rebuild_huffman() {
  // Leaves to the front, in their order, with halved frequencies.
  unsigned j = 0;
  for (unsigned i = 0; i < T; ++i) {
    if (son_[i] >= T) {
      freq_[j] = static_cast<std::uint16_t>((freq_[i] + 1) / 2);
      son_[j] = son_[i];
      ++j;
    }
  }
  // Join the nodes pairwise from the front; each new inner node goes in
  // after the last node not heavier than it.
  for (unsigned i = 0, n = LZHUF_SYMBOLS; n < T; i += 2, ++n) {
    const unsigned f = freq_[i] + freq_[i + 1];
    unsigned k = n - 1;
    while (f < freq_[k]) --k;
    ++k;
    std::copy_backward(freq_.begin() + k, freq_.begin() + n, freq_.begin() + n + 1);
    freq_[k] = static_cast<std::uint16_t>(f);
    std::copy_backward(son_.begin() + k, son_.begin() + n, son_.begin() + n + 1);
    son_[k] = static_cast<std::uint16_t>(i);
  }
  for (unsigned i = 0; i < T; ++i) {
    const unsigned k = son_[i];
    if (k >= T) {
      prnt_[k] = static_cast<std::uint16_t>(i);
    } else {
      prnt_[k] = prnt_[k + 1] = static_cast<std::uint16_t>(i);
    }
  }
}

}  // namespace kv
