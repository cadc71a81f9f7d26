#pragma once
// Building the lines of a report: texts put at columns of a line, and
// numbers written out directly (a report of a million records makes a
// million lines).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Writes `text` over the line from `column`, lengthening the line with
// blanks where it is shorter.
void place(std::string& line, size_t column, std::string_view text);

// `value` in decimal, right-aligned in `width` characters (wider when it
// needs more), as "%*lu" prints it.
std::string number_text(uint64_t value, size_t width);
// Appends the same to `line`.
void append_number(std::string& line, uint64_t value, size_t width);

// Every letter in capitals with a blank after it: WEEKLY gives "W E E K L Y ".
std::string spaced_letters(std::string_view text);

// The text without its trailing blanks.
std::string_view without_trailing_blanks(std::string_view text);

}  // namespace kv
