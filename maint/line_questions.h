#pragma once
// What the line operations share: a question about a line, asked below the
// editing area with the line marked, and the texts of a line.

#include <string>
#include <string_view>

#include "maint/menu_edit_state.h"

namespace kv {

// Clears the lower rows (the legend is laid out again afterwards), marks
// the line of `first_item`, sounds the error beep and shows `text` as a
// message box of `kind`; the mark goes again. The box's result.
int ask_about_line(MenuEditState& state, int first_item, std::string_view text, int kind);

// The description of a line up to its first NUL, and without blanks at
// either end.
std::string description_of(const MenuLine& line);
std::string trimmed_description(const MenuLine& line);

// The letter of line `line` ('A' for 0).
inline char letter_of(int line) { return static_cast<char>('A' + line); }

}  // namespace kv
