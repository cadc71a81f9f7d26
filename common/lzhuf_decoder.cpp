/*
 * Turns an LZHUF bit stream back into bytes: each turn of the loop in lzhuf_decode takes one
 * symbol through the adaptive tree and yields either a literal or a match copied from the ring.
 * Bits come from bit_buffer_, which fill_bits tops up from the input piece, itself refilled from
 * the source. Output gathers in its own piece and goes to the sink when full. Each decode starts
 * with reset, so one object can serve several streams in turn.
 */
#include "common/lzhuf_decoder.h"

#include <algorithm>
#include <array>

#include "common/lzhuf_position_code.h"

namespace kv {

namespace {

constexpr unsigned RING_MASK = LZHUF_RING_SIZE - 1;
// The encoder starts with the ring full of blanks but for the place of the
// first look-ahead, and writes from there.
constexpr unsigned RING_START = LZHUF_RING_SIZE - LZHUF_LONGEST_MATCH;  // 4,036

}  // namespace

LzhufDecoder::LzhufDecoder()
    : ring_(LZHUF_RING_SIZE), input_(LZHUF_INPUT_PIECE), output_(LZHUF_OUTPUT_PIECE) {
  reset();
}

void LzhufDecoder::reset() {
  tree_.start_huffman();
  // A match may point at places not written yet, so these starting bytes can reach the output and
  // must equal the encoder's.
  std::fill(ring_.begin(), ring_.begin() + RING_START, ' ');
  std::fill(ring_.begin() + RING_START, ring_.end(), 0);
  source_ = nullptr;
  sink_ = nullptr;
  input_position_ = input_end_ = 0;
  compressed_left_ = 0;
  read_failed_ = false;
  bit_buffer_ = 0;
  bit_count_ = 0;
}

std::uint8_t LzhufDecoder::refill_input() {
  input_position_ = input_end_ = 0;
  if (compressed_left_ == 0 || source_ == nullptr) return 0;
  const std::size_t want = std::min<std::size_t>(LZHUF_INPUT_PIECE, compressed_left_);
  const long got = source_->read(std::span<std::uint8_t>(input_.data(), want));
  // The failure is only noted here and zeros are handed on; lzhuf_decode sees the flag after the
  // current symbol and returns 1.
  if (got < 0 || static_cast<std::size_t>(got) > want) {
    read_failed_ = true;
    compressed_left_ = 0;
    return 0;
  }
  if (got == 0) {
    // The file is shorter than it was: what is missing reads as zeros.
    compressed_left_ = 0;
    return 0;
  }
  compressed_left_ -= static_cast<std::uint32_t>(got);
  input_end_ = static_cast<std::size_t>(got);
  input_position_ = 1;
  return input_[0];
}

bool LzhufDecoder::flush_lzhuf_output(std::size_t count) {
  if (count == 0) return true;
  return sink_->write(std::span<const std::uint8_t>(output_.data(), count));
}

void LzhufDecoder::fill_bits() {
  // At 56 bits or fewer a whole byte still fits below those waiting: with 10 held, it is shifted
  // by 46, and the loop ends at 58.
  while (bit_count_ <= 56) {
    bit_buffer_ |= static_cast<std::uint64_t>(lzhuf_get_byte()) << (56 - bit_count_);
    bit_count_ += 8;
  }
}

unsigned LzhufDecoder::decode_symbol() {
  // From the root down: bit 0 takes the lighter son, bit 1 the heavier.
  if (bit_count_ < 32) fill_bits();
  std::uint64_t bits = bit_buffer_;
  unsigned count = bit_count_;
  unsigned c = tree_.son(LZHUF_ROOT);
  while (c < LZHUF_TREE_NODES) {
    // A code can outlast the buffered bits; by then the shifts have left only zeros, which the OR
    // in fill_bits needs.
    if (count == 0) {
      bit_buffer_ = bits;
      bit_count_ = 0;
      fill_bits();
      bits = bit_buffer_;
      count = bit_count_;
    }
    c = tree_.son(c + static_cast<unsigned>(bits >> 63));
    bits <<= 1;
    --count;
  }
  bit_buffer_ = bits;
  bit_count_ = count;
  c -= LZHUF_TREE_NODES;
  // The encoder changes its tree after each symbol too, so skipping this would garble the codes
  // that follow.
  tree_.update_huffman(c);
  return c;
}

// The prefix code takes 3 to 8 bits and the lower part 6, hence the 14 needed. For bits 0010
// 000101, first is 21h, giving upper 1 and length 4, so used is 10, lower is 5 and the result 69.
unsigned LzhufDecoder::decode_position() {
  if (bit_count_ < 14) fill_bits();
  const unsigned first = static_cast<unsigned>(bit_buffer_ >> 56);
  const unsigned upper = LZHUF_POSITION_CODE.value_of_byte[first];
  const unsigned used = LZHUF_POSITION_CODE.length_of_byte[first] + 6u;
  const unsigned lower = static_cast<unsigned>(bit_buffer_ >> (64 - used)) & 0x3F;
  bit_buffer_ <<= used;
  bit_count_ -= used;
  return (upper << 6) | lower;
}

int LzhufDecoder::lzhuf_decode(LzhufByteSource& source, std::uint32_t compressed_size, std::uint32_t length,
                               LzhufByteSink& sink, const LzhufProgress& progress) {
  reset();
  source_ = &source;
  sink_ = &sink;
  compressed_left_ = compressed_size;

  // The hot state stays in locals: every byte stored into the buffers
  // could otherwise alias the members.
  std::uint8_t* const ring = ring_.data();
  std::uint8_t* const out = output_.data();
  unsigned r = RING_START;
  std::size_t pending = 0;  // bytes in the output buffer
  std::uint32_t written = 0;
  std::uint32_t next_mark = 0;
  bool write_failed = false;

  while (written < length) {
    const unsigned c = decode_symbol();
    if (c < 256) {
      ring[r] = static_cast<std::uint8_t>(c);
      r = (r + 1) & RING_MASK;
      out[pending++] = static_cast<std::uint8_t>(c);
      ++written;
      if (pending == LZHUF_OUTPUT_PIECE) {
        write_failed = !flush_lzhuf_output(pending);
        pending = 0;
      }
    } else {
      // Position 0 means the byte just before r; the mask also wraps a difference below zero, so r
      // = 0 gives 4,095.
      unsigned from = (r - decode_position() - 1) & RING_MASK;
      // A damaged stream may ask for more than the stated length holds.
      const std::uint32_t count = std::min<std::uint32_t>(c - (255 - LZHUF_THRESHOLD), length - written);
      written += count;
      // One byte at a time, since a match may overlap what it writes: position 0 repeats the last
      // byte count times.
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint8_t b = ring[from];
        from = (from + 1) & RING_MASK;
        ring[r] = b;
        r = (r + 1) & RING_MASK;
        out[pending++] = b;
        if (pending == LZHUF_OUTPUT_PIECE) {
          write_failed = write_failed || !flush_lzhuf_output(pending);
          pending = 0;
        }
      }
    }
    if (write_failed || read_failed_) return 1;
    if (written >= next_mark) {
      if (progress) progress(static_cast<long>(static_cast<std::uint64_t>(written) * 100 / length));
      next_mark += LZHUF_PROGRESS_STEP;
    }
  }
  if (!flush_lzhuf_output(pending)) return 1;
  if (progress) progress(100);
  return 0;
}

bool lzhuf_length_plausible(std::uint32_t length, std::uint32_t compressed_size) {
  // Widened so the product cannot overflow; zero compressed bytes allow only length 0.
  return static_cast<std::uint64_t>(length) <= static_cast<std::uint64_t>(compressed_size) * LZHUF_MAX_EXPANSION;
}

bool read_lzhuf_length(LzhufByteSource& source, std::uint32_t& length) {
  std::array<std::uint8_t, LZHUF_HEADER_SIZE> word{};
  std::size_t have = 0;
  // A source may hand over fewer bytes than asked, so reading goes on until all four are in.
  while (have < LZHUF_HEADER_SIZE) {
    const long got = source.read(std::span<std::uint8_t>(word).subspan(have));
    if (got <= 0 || static_cast<std::size_t>(got) > LZHUF_HEADER_SIZE - have) return false;
    have += static_cast<std::size_t>(got);
  }
  length = static_cast<std::uint32_t>(word[0]) | static_cast<std::uint32_t>(word[1]) << 8 |
           static_cast<std::uint32_t>(word[2]) << 16 | static_cast<std::uint32_t>(word[3]) << 24;
  return true;
}

int expand_lzhuf_stream(LzhufDecoder& decoder, LzhufByteSource& source, std::uint32_t source_length,
                        LzhufByteSink& sink, const LzhufProgress& progress) {
  std::uint32_t length = 0;
  // Tested before the subtraction, which would wrap for a source under 4 bytes.
  if (source_length < LZHUF_HEADER_SIZE || !read_lzhuf_length(source, length)) return 1;
  const std::uint32_t compressed_size = source_length - LZHUF_HEADER_SIZE;
  if (!lzhuf_length_plausible(length, compressed_size)) return 1;
  return decoder.lzhuf_decode(source, compressed_size, length, sink, progress);
}

}  // namespace kv
