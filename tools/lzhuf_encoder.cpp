#include "tools/lzhuf_encoder.h"

#include <array>
#include <limits>
#include <stdexcept>

#include "common/lzhuf_position_code.h"
#include "common/lzhuf_tree.h"

namespace kv {

namespace {

constexpr unsigned RING_START = LZHUF_RING_SIZE - LZHUF_LONGEST_MATCH;
// Farthest match source: position codes go up to 4,094 (distance - 1).
constexpr std::size_t MAX_DISTANCE = LZHUF_RING_SIZE - 1;
constexpr unsigned MIN_MATCH = LZHUF_THRESHOLD + 1;
constexpr unsigned HASH_BITS = 15;

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  // The low `count` (at most 24) bits of `bits`, most significant first.
  void put(std::uint32_t bits, unsigned count) {
    acc_ = (acc_ << count) | (bits & ((1u << count) - 1));
    pending_ += count;
    while (pending_ >= 8) {
      pending_ -= 8;
      out_.push_back(static_cast<std::uint8_t>(acc_ >> pending_));
    }
    acc_ &= (1u << pending_) - 1;
  }
  // Pads the last byte with zero bits.
  void finish() {
    if (pending_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_ << (8 - pending_)));
    pending_ = 0;
    acc_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint32_t acc_ = 0;
  unsigned pending_ = 0;
};

class Encoder {
 public:
  Encoder(std::span<const std::uint8_t> data, const LzhufEncoderOptions& options, std::vector<std::uint8_t>& out)
      : depth_(options.search_depth == 0 ? 1 : options.search_depth), bits_(out) {
    // The history the decoder starts with: blanks, then the data.
    window_.assign(RING_START, ' ');
    window_.insert(window_.end(), data.begin(), data.end());
    head_.fill(NONE);
    prev_.fill(NONE);
  }

  void run() {
    const std::size_t end = window_.size();
    for (std::size_t q = 0; q < RING_START; ++q) insert(q);
    std::size_t q = RING_START;
    while (q < end) {
      std::size_t distance = 0;
      const unsigned length = longest_match(q, distance);
      if (length >= MIN_MATCH) {
        encode_symbol(255 - LZHUF_THRESHOLD + length);
        encode_position(static_cast<unsigned>(distance - 1));
      } else {
        encode_symbol(window_[q]);
      }
      const std::size_t step = length >= MIN_MATCH ? length : 1;
      for (std::size_t k = 0; k < step; ++k) insert(q + k);
      q += step;
    }
    bits_.finish();
  }

 private:
  static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

  unsigned hash_at(std::size_t q) const {
    const std::uint32_t v = static_cast<std::uint32_t>(window_[q]) << 16 |
                            static_cast<std::uint32_t>(window_[q + 1]) << 8 | window_[q + 2];
    return (v * 2654435761u) >> (32 - HASH_BITS);
  }

  void insert(std::size_t q) {
    if (q + MIN_MATCH > window_.size()) return;
    const unsigned h = hash_at(q);
    prev_[q & (LZHUF_RING_SIZE - 1)] = head_[h];
    head_[h] = static_cast<std::uint32_t>(q);
  }

  // The longest earlier string within reach that the bytes at q repeat;
  // the nearest of equal ones.
  unsigned longest_match(std::size_t q, std::size_t& distance) const {
    const std::size_t limit = std::min<std::size_t>(LZHUF_LONGEST_MATCH, window_.size() - q);
    if (limit < MIN_MATCH) return 0;
    unsigned best = 0;
    std::uint32_t candidate = head_[hash_at(q)];
    for (unsigned tries = 0; candidate != NONE && tries < depth_; ++tries) {
      const std::size_t p = candidate;
      if (p >= q || q - p > MAX_DISTANCE) break;
      // Overlapping matches are fine: the decoder copies byte by byte.
      unsigned n = 0;
      while (n < limit && window_[p + n] == window_[q + n]) ++n;
      if (n > best) {
        best = n;
        distance = q - p;
        if (n == limit) break;
      }
      candidate = prev_[p & (LZHUF_RING_SIZE - 1)];
    }
    return best;
  }

  // The path from the root to the symbol's leaf, one bit per node: a
  // node's parity says which of the pair it is.
  void encode_symbol(unsigned symbol) {
    std::array<std::uint8_t, LZHUF_TREE_NODES> path{};
    unsigned depth = 0;
    unsigned node = tree_.parent(symbol + LZHUF_TREE_NODES);
    do {
      path[depth++] = node & 1;
      node = tree_.parent(node);
    } while (node != LZHUF_ROOT);
    while (depth > 0) bits_.put(path[--depth], 1);
    tree_.update_huffman(symbol);
  }

  void encode_position(unsigned position) {
    const unsigned upper = position >> 6;
    const unsigned len = LZHUF_POSITION_CODE.length[upper];
    bits_.put(LZHUF_POSITION_CODE.code[upper] >> (8 - len), len);
    bits_.put(position & 0x3F, 6);
  }

  unsigned depth_;
  BitWriter bits_;
  LzhufTree tree_;
  std::vector<std::uint8_t> window_;
  std::array<std::uint32_t, 1u << HASH_BITS> head_{};
  // Previous position of the same hash, per ring slot of the newer one.
  std::array<std::uint32_t, LZHUF_RING_SIZE> prev_{};
};

}  // namespace

std::vector<std::uint8_t> lzhuf_encode_stream(std::span<const std::uint8_t> data,
                                              const LzhufEncoderOptions& options) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size() / 2 + 16);
  Encoder(data, options, out).run();
  return out;
}

std::vector<std::uint8_t> lzhuf_encode(std::span<const std::uint8_t> data, const LzhufEncoderOptions& options) {
  if (data.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("LZHUF data of 4 GB or more");
  }
  const auto n = static_cast<std::uint32_t>(data.size());
  std::vector<std::uint8_t> image{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                  static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
  const std::vector<std::uint8_t> stream = lzhuf_encode_stream(data, options);
  image.insert(image.end(), stream.begin(), stream.end());
  return image;
}

}  // namespace kv
