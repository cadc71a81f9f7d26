/*
 * Picks the English ordinal ending from the depth's magnitude, so -1 gives "-1st Level", while the
 * number itself is printed with its sign.
 */
#include "common/level_text.h"

namespace kv {

std::string format_level_text(int depth) {
  const long magnitude = depth < 0 ? -static_cast<long>(depth) : depth;
  const long last_two = magnitude % 100;
  const char* suffix = "th Level";
  if (last_two < 11 || last_two > 13) {
    switch (magnitude % 10) {
      case 1: suffix = "st Level"; break;
      case 2: suffix = "nd Level"; break;
      case 3: suffix = "rd Level"; break;
      default: break;
    }
  }
  return std::to_string(depth) + suffix;
}

}  // namespace kv
