#pragma once
// KVSETUP's whole run: the common start-up, the maintenance menu, and the
// exit that removes the directory-tree caches, records the file statistics
// when they were asked for and hands back to KVSHELL.

#include <string>
#include <vector>

#include "maint/menu_edit_state.h"

namespace kv {

// The help page of the maintenance menu in KVSETUP.HLP.
constexpr int MAINTENANCE_HELP_PAGE = 2;

// The codes of the menu's choices.
constexpr uint16_t CHOICE_MAIN_MENU = 1;
constexpr uint16_t CHOICE_SUB_MENUS = 2;
constexpr uint16_t CHOICE_CONFIGURATION = 3;
constexpr uint16_t CHOICE_USAGE_TRACKING = 4;
constexpr uint16_t CHOICE_UTILITIES = 5;

struct MaintenanceChoice {
  std::string text;
  uint16_t code;
};

// The menu's choices in their order; "Usage Tracking" only when KVUSAGE is
// installed, so the letters after it shift when it is not.
std::vector<MaintenanceChoice> maintenance_choices(bool usage_installed);

// MENU.DAT of the program directory (the one the shell reads), MENU.CUS
// and MENU.KVH of the data directory.
MenuFilePaths maintenance_file_paths();

// The program: never returns. It ends by handing over to KVSHELL (or to
// KVUSAGE from its choice) or, when KVSETUP is not installed in the shell
// directory, with exit code 0.
[[noreturn]] void maintenance_main(int argc, const char* const* argv);

}  // namespace kv
