#pragma once
// A line on standard output, as a DOS program prints one when it ends
// without a screen of its own (the console device writes through the video
// BIOS).

#include <string_view>

namespace kv {

// The text and CR LF to DOS handle 1.
void print_message(std::string_view text);

}  // namespace kv
