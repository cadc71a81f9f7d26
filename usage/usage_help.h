#pragma once
// KVUSAGE's help file and the pages its screens show on F1.

#include <string_view>

namespace kv {

constexpr std::string_view USAGE_HELP_FILE = "KVUSAGE.HLP";
constexpr int MAIN_MENU_HELP_PAGE = 4;
constexpr int PRINT_HELP_PAGE = 7;
constexpr int SELECTION_HELP_PAGE = 8;
constexpr int DELETE_HELP_PAGE = 16;
constexpr int CONFIGURATION_HELP_PAGE = 18;

}  // namespace kv
