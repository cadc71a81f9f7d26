#pragma once
// KVSHELL's own string routines. Texts are std::string, which grows as
// needed, so no routine can write past its buffer; a NUL in a text ends
// it, as in the system's zero-terminated texts.

#include <string>
#include <string_view>

namespace kv {

// Appends `count` copies of `ch` to the end of `text`. -1 for count < 0
// (text unchanged); else count.
int append_chars(int count, char ch, std::string& text);

// Removes the first `count` characters; the rest moves to the start. A text
// shorter than count becomes empty. -1 for count < 0 (text unchanged);
// else count, or the old length when the text was shorter (0 for count 0,
// nothing changed).
int delete_leading_chars(int count, std::string& text);

// The position (from 0) of the first place in `text` where the whole
// `pattern` stands, or -1 when it does not occur; an empty pattern is never
// found.
int find_text_position(std::string_view pattern, std::string_view text);

// The text without its leading and trailing blanks.
std::string trim_blanks(std::string_view text);

// The text without its trailing blanks.
std::string trim_trailing_blanks(std::string text);

// The text with its letters in upper case.
std::string upper_case(std::string text);

}  // namespace kv
