#pragma once
// Typing into the BIOS keyboard buffer, so that the command interpreter
// reads a command line when the program has ended.

#include <string_view>

namespace kv {

// Empties the keyboard buffer and stores the characters of `text` in the
// character bytes of its key entries from the buffer start (the scan-code
// bytes are left as they are), as many as the buffer holds with one entry
// kept free; head and tail then frame them. The number of characters
// stored.
int stuff_keyboard(std::string_view text);

}  // namespace kv
