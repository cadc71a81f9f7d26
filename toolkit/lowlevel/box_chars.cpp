/*
 * Maps a pair of letter codes to one of four constant line sets, or builds a set from the
 * arguments when the first is no line letter.
 */
#include "toolkit/lowlevel/box_chars.h"

namespace kv {

namespace {

enum class Line { Single, Double, Other };

Line line_of(int letter) {
  switch (letter) {
    case 'S': case 's': return Line::Single;
    case 'D': case 'd': return Line::Double;
    default: return Line::Other;
  }
}

}  // namespace

std::optional<BoxSet> box_chars(int horizontal, int vertical) {
  const Line h = line_of(horizontal);
  if (h == Line::Other) {
    const auto a = static_cast<uint8_t>(horizontal);
    const auto b = static_cast<uint8_t>(vertical);
    // Only the low byte of each argument is kept: '*' and '#' give 42 everywhere except the
    // vertical, which is 35.
    return BoxSet{{a, a, a, b, a, a}};
  }
  const Line v = line_of(vertical);
  if (v == Line::Other) return std::nullopt;
  if (h == Line::Single) return v == Line::Single ? BOX_SINGLE : BOX_SINGLE_H_DOUBLE_V;
  return v == Line::Double ? BOX_DOUBLE : BOX_DOUBLE_H_SINGLE_V;
}

}  // namespace kv
