#pragma once
// The categories an application of the search database belongs to: a code
// of up to three letters and the name the screens show for it.

#include <array>
#include <string_view>

namespace kv {

struct Category {
  std::string_view code;
  std::string_view name;
};

constexpr std::array<Category, 16> CATEGORY_TABLE = {{
    {"A", "Application"},
    {"C", "Communications"},
    {"D", "Data Base"},
    {"DTP", "Desktop Publishing"},
    {"DOS", "Dos Utilities"},
    {"E", "Environment"},
    {"ED", "Education"},
    {"G", "Games"},
    {"GR", "Graphics"},
    {"I", "Integrated Packages"},
    {"L", "Languages"},
    {"PR", "Project Management"},
    {"S", "Spreadsheet"},
    {"U", "Utilities"},
    {"W", "Wordprocessing"},
    {"WIN", "Windows Applications"},
}};

// The name of a code, compared whole and with its case ("g" is no code);
// empty for a code the table lacks.
std::string_view category_name(std::string_view code);

// 0 when the text is one of the codes exactly, 1 otherwise (the empty
// text too).
int check_category_code(std::string_view text);

}  // namespace kv
