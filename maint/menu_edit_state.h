#pragma once
// What one run of the menu editors holds: the editor's form with the
// fields load_menu binds into the two page buffers, the option grid that
// gives each letter A-Z its line of items, MENU.DAT's handle, the records
// let go of since the last save, and where the editor stands in the menu
// tree (the current record, title, depth and the caller's menu path). The
// main-menu editor owns it and hands it on to the sub-menu grid; the line
// operations and the line options act on it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/menu_grid.h"
#include "common/menu_page.h"
#include "common/menu_path.h"
#include "common/menu_release.h"
#include "toolkit/form_item.h"
#include "toolkit/input_event.h"

namespace kv {

// The editors' menu path: the main menu and up to six levels below it
// (five nested sub-menus and a text entered from the deepest one).
constexpr size_t MENU_EDIT_PATH_LEVELS = 7;

// The form a menu editor builds, and how many items stand for one line.
enum MenuEditorMode : int {
  EDITOR_SUB_MENU_GRID = 0,  // four fields a line: description, drive, directory, file
  EDITOR_MAIN_MENU = 1,      // the descriptions of the main menu
  EDITOR_CHOOSER = 2,        // the main menu's lines as buttons: which sub-menu to edit
};

// The empty-target state: what an excursion into a sub-menu or a text
// left empty, for the line that owns it to be turned back.
constexpr uint8_t EMPTY_TARGET_NONE = 0;
constexpr uint8_t EMPTY_TARGET_MENU = 1;  // the sub-menu or custom application came back empty
constexpr uint8_t EMPTY_TARGET_HELP = 2;  // the help screen came back empty

// The three files of the menus: "%s\%s.DAT", ".CUS" and ".KVH" of the
// data directory.
struct MenuFilePaths {
  std::string menu;
  std::string custom;
  std::string help;
};

struct MenuEditState {
  MenuEditState(const MenuFilePaths& files, std::span<MenuPathEntry> menu_path) : paths(files), path(menu_path) {}
  MenuEditState(const MenuEditState&) = delete;
  MenuEditState& operator=(const MenuEditState&) = delete;

  MenuFilePaths paths;
  int mode = EDITOR_MAIN_MENU;

  // The form, and its items by number as load_menu binds them into the
  // page buffers (the line items' texts point into the buffers).
  Form form;
  std::vector<BoundField> fields;
  OptionGrid grid;
  int first_line_item = 0;  // the first selectable item: line A's first item
  int last_item = 0;        // the last selectable item
  int legend_count = 0;     // the items laid out in the key legend
  int sub_menu_key_item = 0;  // the F9 item

  MenuPage first = empty_menu_page(0);
  MenuPage second = empty_menu_page(0);
  DataHandle handle = CLOSED_HANDLE;
  ReleaseList release;

  bool changed = false;  // a line was edited, inserted, deleted or moved
  uint8_t empty_target = EMPTY_TARGET_NONE;
  int line = 0;               // the current line (0 A .. 25 Z)
  int line_to_highlight = 0;  // the line highlighted after the next load
  uint32_t record = 0;        // the menu being edited: 0 the main menu, else its first page
  std::string title;          // empty for the main menu
  uint8_t depth = 0;          // 0 the main menu
  std::span<MenuPathEntry> path;

  InputEvent event;
  int marker_item = 0;       // the item the line marker stands at, 0 none
  bool legend_redraw = false;  // the lower rows were cleared for a question

  int items_per_line() const { return mode == EDITOR_SUB_MENU_GRID ? 4 : 1; }
  // The path entry of the current depth: the owner of the menu edited.
  MenuPathEntry& level() { return path[depth]; }
};

// The first item of line `index` (0-25) and the line of an item, from the
// grid; -1 when there is none.
int line_first_item(const MenuEditState& state, int index);
// The line of item `item` from its label ("A)" is line 0); -1 for an item
// that is no line item.
int line_of_item(MenuEditState& state, int item);

// The page-buffer line that line `index` shows; nullptr when none is bound.
MenuLine* menu_line_at(MenuEditState& state, int index);

// Opens MENU.DAT for the editors when it is closed: for reading and
// writing, created when missing; a file that refuses writing is opened to
// be read, so its menus are shown as they stand and every save of them
// fails and says so.
void open_menu_file(MenuEditState& state);

// Points the form's items at the fields load_menu bound.
void bind_line_items(MenuEditState& state);

// Saves the menu being edited, with the path entry of the current depth as
// its owner: save_menu's result.
int save_edited_menu(MenuEditState& state, uint8_t release_pending = 0);

}  // namespace kv
