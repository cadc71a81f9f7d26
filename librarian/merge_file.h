#pragma once
// The merge file: application entries as plain text, six lines each
// (executable, filename1, filename2, program, category, company), added to
// the open search database in one run.

#include <string>
#include <string_view>

namespace kv {

// What a merge line keeps: up to 99 characters.
constexpr size_t MERGE_LINE_LENGTH = 99;

// 1 when the name has at most one dot, at most 8 characters before it and
// at most 4 from the dot on (the empty name too), else 0.
int check_83_name(std::string_view name);

// A merge line as it is stored: the newline and what follows it gone, a
// CR before it too, every byte outside 20h-7Eh as "?", the blanks at both
// ends trimmed, cut to `width`.
std::string clean_merge_line(std::string_view line, size_t width);

// Merges one file into the open database, with the counter window of the
// records read. Ends the program (through `librarian_exit`) when the file
// cannot be opened, and at Esc in an error box. Returns the number of
// complete records the database refused (a full disk), 0 normally.
int merge_search_file(std::string_view file_name);

// The error box of a file-name field that fails the 8.3 test, at a line of
// the file; returns the key that closed it, or ends the program on Esc.
int show_merge_error(std::string_view text, int line_number);

}  // namespace kv
