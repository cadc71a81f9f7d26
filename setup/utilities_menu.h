#pragma once
// KVSETUP's Utilities: the printed menu structure, and the removal and
// restoring of the search database with APPSCOUT and of the usage
// tracking program KVUSAGE.

#include <cstdint>
#include <string_view>

namespace kv {

constexpr std::string_view UTILITIES_TITLE = "U T I L I T I E S";
constexpr int UTILITIES_HELP_PAGE = 52;

// The menu's choices and their codes.
enum : uint16_t {
  UTILITY_PRINT_MENU = 1,
  UTILITY_DELETE_SEARCH = 2,
  UTILITY_RETRIEVE_SEARCH = 3,
  UTILITY_DELETE_USAGE = 4,
  UTILITY_RETRIEVE_USAGE = 5,
};

// Runs the menu until Esc or F10 (also F10 from the print screen) and
// returns that key. Each removal or restoring sets what the menu offers
// next, and the usage bit of the installed parts, from the files that are
// in the program directory afterwards.
uint16_t utilities_menu();

}  // namespace kv
