#pragma once
// The records a menu editor lets go of, and their release when the menu
// is saved: whole sub-menu trees of MENU.DAT with the custom applications
// and help screens of their lines.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/data_file.h"

namespace kv {

// Kinds of a ReleaseList entry.
constexpr uint8_t RELEASE_PAGE_TREE = 0;    // a sub-menu: record = offset of its first page
constexpr uint8_t RELEASE_CUSTOM_TEXT = 1;  // a custom-application chain of the .CUS file
constexpr uint8_t RELEASE_HELP_TEXT = 2;    // a help-screen chain of the .KVH file

struct ReleaseEntry {
  uint32_t record = 0;
  uint8_t kind = RELEASE_PAGE_TREE;

  friend bool operator==(const ReleaseEntry&, const ReleaseEntry&) = default;
};

// What the editors have let go of since the last save, in order. It grows
// as needed: an editing run may let go of any number of records.
struct ReleaseList {
  std::vector<ReleaseEntry> entries;
};

void append_release(ReleaseList& list, uint32_t record, uint8_t kind);

// Releases everything in `list`, breadth-first: a page tree is freed page
// by page with its second page, and the sub-menus, custom applications and
// help screens of its lines are released with it. The walk keeps the pages
// it has met, so a cycle of links ends; it follows only the lines of a
// whole page in use, and a sub-menu or second page found on the way only
// when it names the page it was found on (or its first page) as its owner,
// or was never saved, so a link into another menu frees nothing of it.
// Page 0 and offsets that name no page of the file are never freed.
// `freed` is 1 when at least one page was freed, else 0; the list is
// cleared. Returns the chain head of page 0 as it stands afterwards.
uint32_t delete_menu_tree(std::string_view custom_path, std::string_view help_path, ReleaseList& list,
                          DataHandle menu_handle, uint8_t& freed);

}  // namespace kv
