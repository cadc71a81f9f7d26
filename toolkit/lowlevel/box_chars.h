#pragma once
// The box-drawing character sets of frames and windows (code page 437).

#include <array>
#include <cstdint>
#include <optional>

namespace kv {

// Six characters: top-left, horizontal, top-right, vertical, bottom-right,
// bottom-left.
struct BoxSet {
  std::array<uint8_t, 6> chars{};

  uint8_t top_left() const { return chars[0]; }
  uint8_t horizontal() const { return chars[1]; }
  uint8_t top_right() const { return chars[2]; }
  uint8_t vertical() const { return chars[3]; }
  uint8_t bottom_right() const { return chars[4]; }
  uint8_t bottom_left() const { return chars[5]; }

  friend bool operator==(const BoxSet&, const BoxSet&) = default;
};

constexpr BoxSet BOX_SINGLE{{218, 196, 191, 179, 217, 192}};
constexpr BoxSet BOX_DOUBLE{{201, 205, 187, 186, 188, 200}};
constexpr BoxSet BOX_SINGLE_H_DOUBLE_V{{214, 196, 183, 186, 189, 211}};
constexpr BoxSet BOX_DOUBLE_H_SINGLE_V{{213, 205, 184, 179, 190, 212}};

// The set for a horizontal and a vertical letter, S (single) or D (double)
// in either case. Any other first letter gives a set of the two arguments
// themselves: the first for the corners and horizontals, the second for
// the verticals. A first letter S or D with a second that is neither gives
// no set.
std::optional<BoxSet> box_chars(int horizontal, int vertical);

}  // namespace kv
