#pragma once
// The system's own reversible byte scrambler for the records of its data
// files, and the extra swap that hides the configuration's passwords.
// Neither is encryption: anyone with the program can undo them. They keep
// the files from being read or edited by eye.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/scramble_keys.h"

namespace kv {

// The text the scrambler cycles through for a key K: the decimal digits of
// the unsigned 32-bit value of -K, last digit first. A fixed key gives 10
// characters; K = 0 gives "0".
std::string scramble_key_text(uint32_t key);

// Scrambles or unscrambles `buffer` in place (the same call does both):
// byte i becomes (NOT byte) XOR key text[i mod its length]. Returns the
// length. The first form takes a raw 32-bit key (a menu page is keyed by
// its file offset), the second one of the fixed keys in force.
size_t scramble_buffer(std::span<uint8_t> buffer, uint32_t key);
size_t scramble_buffer(std::span<uint8_t> buffer, ScrambleKey key);

// Reverses the text held in `field` and swaps the two 4-bit halves of each
// of its bytes, in place; applying it twice restores the text. The text
// ends at the first NUL or at the end of the field, so a full field has no
// terminator and nothing beyond it is touched.
void swap_password_text(std::span<uint8_t> field);

}  // namespace kv
