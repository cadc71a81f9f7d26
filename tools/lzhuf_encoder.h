#pragma once
// A compressor for LZHUF distribution files (.KV5), for making test and
// demonstration data; the programs themselves only expand. It uses the
// same adaptive tree and position code as the decoder, with its own match
// search (hash chains over the 4,096-byte ring), so its streams are valid
// for any decoder of the published format, though not bit-identical to the
// published encoder's.

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

struct LzhufEncoderOptions {
  // Candidates tried per position; more finds longer matches, slower.
  unsigned search_depth = 64;
};

// The bit stream alone (what follows the length word).
std::vector<std::uint8_t> lzhuf_encode_stream(std::span<const std::uint8_t> data,
                                              const LzhufEncoderOptions& options = {});

// A whole .KV5 image: the 4-byte little-endian length of `data`, then its
// stream. Throws std::length_error for data of 4 GB or more, which the
// length word cannot state.
std::vector<std::uint8_t> lzhuf_encode(std::span<const std::uint8_t> data, const LzhufEncoderOptions& options = {});

}  // namespace kv
