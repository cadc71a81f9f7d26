#pragma once
// The text shown for a sub-menu depth: "1st Level", "2nd Level", ...

#include <string>

namespace kv {

// "%d%s" with the depth and "st Level", "nd Level", "rd Level" or
// "th Level" as English has it: 11, 12 and 13 (and 111, 212, ...) take
// "th Level".
std::string format_level_text(int depth);

}  // namespace kv
