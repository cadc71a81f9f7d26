/*
 * Keeps the single menu screen, created on first use, and its path of menu levels in step with the
 * menu depth.
 */
#include "shell/menu_screen.h"

#include <algorithm>

namespace kv {

namespace {
std::unique_ptr<MenuScreen> screen;
}  // namespace

MenuScreen::MenuScreen() {
  for (MenuPathEntry& entry : path) entry.selection = -1;
}

MenuPathEntry& MenuScreen::level() {
  return path[std::min<size_t>(menu_depth(), MENU_PATH_LEVELS - 1)];
}

MenuScreen& menu_screen() {
  if (!screen) screen = std::make_unique<MenuScreen>();
  return *screen;
}

void reset_menu_screen() {
  // The old file handle is closed first, since replacing the screen loses its value.
  if (screen) close_handle(screen->menu_handle);
  screen = std::make_unique<MenuScreen>();
}

void set_menu_level(int depth) {
  MenuScreen& s = menu_screen();
  // Stops above entry 0, so the main menu keeps its selection.
  for (int d = menu_depth(); d > depth && d > 0; --d) {
    clear_menu_path_entry(s.path[static_cast<size_t>(d)]);
    s.path[static_cast<size_t>(d)].selection = -1;
  }
  set_menu_depth(static_cast<uint8_t>(std::max(depth, 0)));
}

}  // namespace kv
