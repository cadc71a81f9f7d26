#pragma once
// Expansion of the compressed distribution files (.KV5) from one DOS file
// into another, with the percentage done shown on the screen.

#include <string_view>

namespace kv {

// Expands the LZHUF file `source_path` into `target_path`, which is
// replaced when it exists. The percentage written so far stands at
// (column, row) as "%4ld%%" in the colours (fg, bg), from the first
// symbol to the final "100%".
//
// Result 0 when the file was expanded, 1 on any failure. Before the
// target is touched, a target that is the source itself (in another case
// or through a link), a source without its length word, a stated length
// above 64 times the compressed bytes (a damaged length word) and a length
// the target's drive has no room for are refused. After the target was
// created, any failure deletes it again, so no incomplete file is left.
// A source that ends early still gives a target of the full length (the
// missing input reads as zero bits).
int lzhuf_expand(std::string_view source_path, std::string_view target_path, int row, int column, int fg, int bg);

// Why an expansion gave 1.
enum class LzhufFailure {
  NONE,
  NO_ROOM,  // the target's drive had no room for the length, or a write came out short (DOS's full disk)
  OTHER,    // the source, the target's creation, a read or a write error
};

// `lzhuf_expand`, and why it failed.
int lzhuf_expand(std::string_view source_path, std::string_view target_path, int row, int column, int fg, int bg,
                 LzhufFailure& failure);

}  // namespace kv
