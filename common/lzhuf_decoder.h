#pragma once
// The decoder of LZHUF distribution files (.KV5): a 4-byte little-endian
// expanded length, then the bit stream of the published LZHUF format
// (LZSS over a 4,096-byte ring, adaptive Huffman codes for literals and
// match lengths, a fixed code for match positions). Files of the published
// encoder expand byte for byte.
//
// The decoder reads its source in pieces of at most 59,999 bytes and
// writes its target in pieces of 27,999, so that a DOS program calls DOS
// about once per piece; all its state is in the object.

#include <cstdint>
#include <functional>
#include <vector>

#include "common/lzhuf_streams.h"
#include "common/lzhuf_tree.h"

namespace kv {

inline constexpr std::uint32_t LZHUF_HEADER_SIZE = 4;
inline constexpr std::size_t LZHUF_INPUT_PIECE = 59999;
inline constexpr std::size_t LZHUF_OUTPUT_PIECE = 27999;
// Progress is reported each time this many more bytes are written.
inline constexpr std::uint32_t LZHUF_PROGRESS_STEP = 1024;
// No stream of the format expands more than 48 times (a 60-byte match in
// ten bits), so a stated length above this many times the compressed size
// is a damaged length word.
inline constexpr std::uint32_t LZHUF_MAX_EXPANSION = 64;

// Called with the percentage of the expanded length written so far.
using LzhufProgress = std::function<void(long percent)>;

class LzhufDecoder {
 public:
  LzhufDecoder();

  // Back to the state before any expansion: empty buffers, blank ring,
  // fresh tree.
  void reset();

  // Expands `compressed_size` bytes of bit stream (the source after its
  // length word) to exactly `length` bytes. A source that ends early is
  // read on as zero bytes, so the target still gets its full length.
  // After each symbol, whenever the bytes written reach the next mark (0,
  // then every 1,024), reports written x 100 / length; reports 100 at the
  // end. Result 0, or 1 on a read or write error.
  int lzhuf_decode(LzhufByteSource& source, std::uint32_t compressed_size, std::uint32_t length,
                   LzhufByteSink& sink, const LzhufProgress& progress);

 private:
  // The next compressed byte, 0 past the end of the source or after a
  // failed read.
  std::uint8_t lzhuf_get_byte() {
    if (input_position_ < input_end_) return input_[input_position_++];
    return refill_input();
  }
  std::uint8_t refill_input();
  // Writes what the output buffer holds; false on a write error.
  bool flush_lzhuf_output(std::size_t count);
  void fill_bits();
  unsigned decode_symbol();
  unsigned decode_position();

  LzhufTree tree_;
  std::vector<std::uint8_t> ring_;
  std::vector<std::uint8_t> input_;
  std::vector<std::uint8_t> output_;
  LzhufByteSource* source_ = nullptr;
  LzhufByteSink* sink_ = nullptr;
  std::size_t input_position_ = 0;
  std::size_t input_end_ = 0;
  std::uint32_t compressed_left_ = 0;
  bool read_failed_ = false;
  // Bits not yet used, the next one in bit 63.
  std::uint64_t bit_buffer_ = 0;
  unsigned bit_count_ = 0;
};

// True when `length` can be the expansion of `compressed_size` bytes.
bool lzhuf_length_plausible(std::uint32_t length, std::uint32_t compressed_size);

// Reads the 4-byte length word at the start of a .KV5 file; false when the
// source ends before it or fails.
bool read_lzhuf_length(LzhufByteSource& source, std::uint32_t& length);

// A whole .KV5 stream of `source_length` bytes from its first byte:
// length word, plausibility of the length, then lzhuf_decode. Result 0,
// or 1 when the length word is missing or implausible or the decoding
// fails.
int expand_lzhuf_stream(LzhufDecoder& decoder, LzhufByteSource& source, std::uint32_t source_length,
                        LzhufByteSink& sink, const LzhufProgress& progress);

}  // namespace kv
