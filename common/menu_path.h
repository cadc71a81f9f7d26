#pragma once
// The menu path: the stack of entered menus (`MenuPathEntry`, owned by the
// program), and the level file that carries it across the run of an
// application: one `MenuLevelRecord` per level from the main menu to the
// depth, scrambled, written by the shell before a launch and read back and
// deleted by its next start ("/S").

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/lowlevel/user_record.h"

namespace kv {

// One entered menu level.
struct MenuPathEntry {
  int32_t page_key = 0;   // offset of the level's first menu page; 0 for the main menu
  int8_t position = 0;    // place of the highlighted option from the first option field
  int16_t selection = 0;  // form item of the highlighted option, -1 for none
  std::string title;      // the text that opened the sub-menu; empty at level 0

  friend bool operator==(const MenuPathEntry&, const MenuPathEntry&) = default;
};

// The shell's menu form: its ten legend items come before the 26 option
// fields, and a page shows 13 options. A level's selection is one of the
// option fields or -1, its position a place on the page.
constexpr int MENU_FIRST_OPTION_ITEM = 10;
constexpr int MENU_OPTION_ITEMS = 26;
constexpr int MENU_PAGE_OPTIONS = 13;

// Releases the entry's title and zeroes the entry.
void clear_menu_path_entry(MenuPathEntry& entry);

// The depth of the menu path; 0 = main menu.
uint8_t menu_depth();
void set_menu_depth(uint8_t depth);

// ---- The level file ------------------------------------------------------------------

// "%-23s%7ld%2d%5d": title, page key, position, selection, without a
// terminator.
constexpr size_t MENU_LEVEL_RECORD_SIZE = 37;
constexpr size_t LEVEL_TITLE_OFFSET = 0, LEVEL_TITLE_WIDTH = 23;
constexpr size_t LEVEL_PAGE_KEY_OFFSET = 23, LEVEL_PAGE_KEY_WIDTH = 7;
constexpr size_t LEVEL_POSITION_OFFSET = 30, LEVEL_POSITION_WIDTH = 2;
constexpr size_t LEVEL_SELECTION_OFFSET = 32, LEVEL_SELECTION_WIDTH = 5;
static_assert(LEVEL_SELECTION_OFFSET + LEVEL_SELECTION_WIDTH == MENU_LEVEL_RECORD_SIZE);

using MenuLevelRecord = std::array<uint8_t, MENU_LEVEL_RECORD_SIZE>;

// The level file of a user: the temporary directory (which ends with a
// backslash), then "%05d%03d.SUB" of `user_number` and `name_suffix`.
std::string level_file_name(std::string_view temp_directory, const UserRecord& user);

// The record of one level as the shell writes it, unscrambled: the title
// cut to 23 characters, a negative position as 0; a number too wide for its
// field is written as "none" (page key 0, position 0, selection -1).
MenuLevelRecord format_menu_level_record(const MenuPathEntry& entry);

// One level back from its unscrambled record. Each field is read within its
// width: blanks, an optional minus and digits, blanks after them; anything
// else gives the field's "none". A page key is 0..9999999, a position is kept
// within the page (0..12), a selection is an option field or -1. The title
// is the 23 characters as they stand (trailing blanks included), up to a
// NUL; level 0 has none.
MenuPathEntry parse_menu_level_record(const MenuLevelRecord& record, int level);

// The depth of a "/S" argument ("/S2/1500/3/17" gives 2): the digits
// between "/S" and the next "/". Missing, not a number or negative gives 0;
// a depth past the last entry of the caller's path is cut to it.
int level_depth_of(std::string_view argument, size_t capacity);

// Reads the menu path back from the level file for the depth of a "/S"
// argument, then deletes the file. The depth is the last level read whole:
// a short read stops there (0 when even level 0 is short, which then stays
// the main menu). A file that cannot be opened gives depth 0 and reads
// nothing. Returns the depth, also stored as the program's.
int read_level_file(std::string_view argument, std::span<MenuPathEntry> menu_path, const UserRecord& user,
                    std::string_view temp_directory);

}  // namespace kv
