#pragma once
// What the shell keeps of its menu screen for the whole run, in one place
// so a test can start anew: the form with its legend and option fields,
// the fields load_menu binds into the two page buffers, the letter table,
// the menu file's handle and the menu path of entered sub-menus.

#include <array>
#include <memory>

#include "common/data_file.h"
#include "common/menu_grid.h"
#include "common/menu_page.h"
#include "common/menu_path.h"
#include "shell/menu_page_layout.h"
#include "shell/shell_key_legend.h"
#include "toolkit/form_item.h"

namespace kv {

// The main menu and five sub-menu levels.
constexpr size_t MENU_PATH_LEVELS = 6;

struct MenuScreen {
  Form form;
  // The form's items by number, as load_menu binds them: the option
  // fields' descriptions in the page buffers.
  std::array<BoundField, SHELL_FORM_ITEMS> fields{};
  OptionGrid letters;  // filled with FFh bytes until the legend is built
  int first_option = SHELL_LEGEND_ITEMS;
  int end_option = SHELL_FORM_ITEMS;
  MenuOptionFields options;
  MenuPage first_page = empty_menu_page(0);
  MenuPage second_page = empty_menu_page(0);
  DataHandle menu_handle = CLOSED_HANDLE;
  std::array<MenuPathEntry, MENU_PATH_LEVELS> path{};

  MenuScreen();
  MenuPathEntry& level();  // the entry of the current depth
};

MenuScreen& menu_screen();
// A new screen state, as at program start (for tests).
void reset_menu_screen();

// Leaves the entered sub-menus down to `depth`, releasing their titles.
void set_menu_level(int depth);

}  // namespace kv
