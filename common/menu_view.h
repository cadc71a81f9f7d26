#pragma once
// Loading a menu of MENU.DAT into an editor's (or the shell's) form and
// saving it back: the two page buffers of the menu, the option grid that
// gives each letter its row of fields, and the records let go of since
// the last save.

#include <cstdint>
#include <string_view>

#include "common/data_file.h"
#include "common/menu_grid.h"
#include "common/menu_page.h"
#include "common/menu_release.h"

namespace kv {

// save_menu's result when a page could not be written (the editors show
// "Unable To Write To The File!").
constexpr int SAVE_MENU_WRITE_FAILED = -1;

// Loads the menu whose first page is at `first_page` into the two page
// buffers and binds every line of both to a grid row and its form items
// (only the descriptions with `description_only`). Opens MENU.DAT at
// `menu_path` when `handle` is closed, creating it with its header when it
// is missing; a file with another signature is read all the same and its
// header is never made anew. A page that is not read whole counts as
// empty. A second page is taken only when it is a whole page in use whose
// owner is the first page; any other second page is dropped from the
// first page's buffer, so that a save gives the menu a page of its own.
// 1 when the first page was read whole with `expected_owner` as its owner
// and any second page was taken; else 0, with the lines bound all the
// same.
int load_menu(FormFields form, OptionGrid& grid, uint32_t first_page, DataHandle& handle,
              std::string_view menu_path, MenuPage& first, MenuPage& second, bool description_only,
              uint32_t expected_owner);

// Saves the menu from the grid: stores the lines of the rows with a
// description in letter order, the first 13 on the first page and the
// rest on the second, which is allocated when needed and freed when no
// longer needed, then releases everything in `release`. A new second page
// is written before the first page names it, and pages and texts are let
// go of only once the pages that named them are written, so a save cut
// short (a full disk) leaves the menu on the file whole and `release` as
// it was. An emptied menu other than the main menu has its page freed,
// unless `release_pending` is set. The page headers are updated in the
// buffers too; the lines of the buffers stay where the form is bound to
// them. Links the file must not hold are dropped from the lines stored
// (and from the buffers): a sub-menu on page 0, on one of the menu's own
// pages, on a page that is not a multiple of 1500, beyond the page right
// after the end of the file, or on one that another line of the menu
// already has, and a custom application or help screen that another line
// of the menu already has. The chain of free pages is mended afterwards. 1 when
// a second page was allocated by this save, 0 otherwise,
// SAVE_MENU_WRITE_FAILED when a page write failed.
int save_menu(std::string_view custom_path, std::string_view help_path, FormFields form, OptionGrid& grid,
              DataHandle& handle, MenuPage& first, MenuPage& second, uint32_t owner_page, uint16_t owner_number,
              ReleaseList& release, uint8_t release_pending);

}  // namespace kv
