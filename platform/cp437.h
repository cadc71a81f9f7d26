#pragma once
// Code page 437, the character set of the PC's text screen and of every
// text the system keeps. UTF-8 exists only at the edges: the terminal and
// host file names.

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The glyph of a code page 437 byte as a Unicode code point. Byte 0 is a
// blank; 01h-1Fh and 7Fh are the PC's control-range glyphs.
char32_t cp437_to_unicode(uint8_t byte);

// The code page 437 byte for a code point, or -1 when the code page has none.
int unicode_to_cp437(char32_t code_point);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

// Decodes one UTF-8 sequence from the start of `in`. Returns the number of
// bytes it takes (0 when `in` is empty or holds only the start of a
// sequence), and the code point (U+FFFD for a malformed sequence, which
// then takes one byte).
size_t decode_utf8(std::string_view in, char32_t& code_point);

// Whole-string conversions; characters without a code page 437 form are
// dropped when `ok` is null, else `ok` is set to false.
std::string cp437_to_utf8(std::string_view text);
std::string utf8_to_cp437(std::string_view text, bool* ok = nullptr);

}  // namespace pc
