#pragma once
// The records of MENU.DAT: the 1500-byte MenuPage with its 18-byte page
// header and 13 MenuLines of 114 bytes, and the option word of a line.
//
// MENU.DAT is the data-file header followed by pages. A page is named by
// its page offset P, a multiple of 1500, and lies at file position 6 + P;
// it is stored scrambled with P itself as the key. Page 0 is the first
// page of the main menu, and its `free_link` is the head of the chain of
// free pages.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "common/data_file.h"
#include "common/file_statistics.h"
#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t MENU_LINE_SIZE = 114;
constexpr size_t MENU_PAGE_SIZE = 1500;
constexpr size_t MENU_PAGE_HEADER_SIZE = 18;
constexpr size_t MENU_PAGE_LINES = 13;
constexpr size_t MENU_OPTION_COUNT = 26;  // the letters A-Z of a menu: two pages
constexpr long MENU_FILE_HEADER_SIZE = static_cast<long>(DATA_FILE_HEADER_SIZE);

constexpr std::string_view MENU_FILE_NAME = "MENU.DAT";

// `letter_index` of a line that holds no option.
constexpr uint8_t EMPTY_LINE = 0xFF;
// The highest letter index (Z).
constexpr uint8_t LAST_LETTER_INDEX = 25;

// `page_state`.
constexpr uint8_t PAGE_IN_USE = 0;
constexpr uint8_t PAGE_FREE = 1;  // on the chain of free pages

// The option word of a line.
constexpr uint16_t OPTION_SUB_MENU = 0x0001;            // opens the sub-menu whose first page is `target`
constexpr uint16_t OPTION_CUSTOM_APP = 0x0002;          // runs the custom application whose chain starts at `target`
constexpr uint16_t OPTION_RETURN_TO_SUB_MENU = 0x0004;  // back to this sub-menu after the application
constexpr uint16_t OPTION_DISABLE_BREAK = 0x0008;       // Ctrl-Break stays off while the application runs
constexpr uint16_t OPTION_LOG_OFF_AFTER = 0x0010;       // the user is logged off after the application
constexpr uint16_t OPTION_EXIT_TO_DOS_AFTER = 0x0020;   // no restart line: the user is left at the DOS prompt
constexpr uint16_t OPTION_PAUSE_AFTER = 0x0040;         // a PAUSE line follows the application
constexpr uint16_t OPTION_CHANGE_PROJECT = 0x0080;      // the project-ID dialog runs first
constexpr uint16_t OPTION_USER_HELP = 0x0400;           // a help screen starts at `help_record`
constexpr uint16_t OPTION_BATCH_ASKED = 0x0800;         // the BATCH question was asked (no effect in the shell)
constexpr uint16_t OPTION_RESET_MOUSE = 0x1000;         // full mouse reset when the shell restarts

// One option of a menu. The texts are NUL-padded; a text that fills its
// field has no terminator.
struct MenuLine {
  uint8_t letter_index = EMPTY_LINE;  // 0-25 for A-Z; EMPTY_LINE when the line holds no option
  std::array<char, 23> description{};
  char drive = 0;
  std::array<char, 28> directory{};
  std::array<char, 25> command{};
  std::array<char, 16> password{};
  uint16_t option_word = 0;
  uint16_t help_record = 0;  // first record of the help screen in the .KVH file, 0 none
  uint32_t target = 0;       // sub-menu: its first page; custom application: first record in the .CUS file
  FileStatistics file_statistics{};

  friend bool operator==(const MenuLine&, const MenuLine&) = default;
};

template <>
struct RecordLayout<MenuLine> {
  using R = MenuLine;
  static constexpr size_t size = MENU_LINE_SIZE;
  static constexpr auto fields = std::make_tuple(
      field("letter_index", 0, &R::letter_index), field("description", 1, &R::description),
      field("drive", 24, &R::drive), field("directory", 25, &R::directory), field("command", 53, &R::command),
      field("password", 78, &R::password), field("option_word", 94, &R::option_word),
      field("help_record", 96, &R::help_record), field("target", 98, &R::target),
      field("file_statistics", 102, &R::file_statistics));
};
static_assert(layout_is_exact<MenuLine>());

struct MenuPage {
  uint8_t page_state = PAGE_IN_USE;
  // The number (1-26) of the option that owns the menu in its parent, 1
  // for the main menu; 0 for a page never saved, or freed.
  uint8_t page_level = 0;
  uint32_t page_offset = 0;  // the page's own offset: its place and its scramble key
  uint32_t second_page = 0;  // the menu's second page, 0 when it has one page
  uint32_t owner_page = 0;   // first page of the parent menu; for a second page, its first page
  uint32_t free_link = 0;    // next free page; in page 0 the head of the chain
  std::array<MenuLine, MENU_PAGE_LINES> lines{};

  friend bool operator==(const MenuPage&, const MenuPage&) = default;
};

template <>
struct RecordLayout<MenuPage> {
  using R = MenuPage;
  static constexpr size_t size = MENU_PAGE_SIZE;
  static constexpr auto fields = std::make_tuple(
      field("page_state", 0, &R::page_state), field("page_level", 1, &R::page_level),
      field("page_offset", 2, &R::page_offset), field("second_page", 6, &R::second_page),
      field("owner_page", 10, &R::owner_page), field("free_link", 14, &R::free_link),
      field("lines", MENU_PAGE_HEADER_SIZE, &R::lines));
};
static_assert(layout_is_exact<MenuPage>());

// A page with 13 empty lines and every header field 0 but its offset.
MenuPage empty_menu_page(uint32_t page_offset);

// True for an offset that can name a page: a multiple of 1500 whose place
// fits a DOS file position.
bool is_page_offset(uint32_t offset);

// The page's bytes as MENU.DAT holds them, scrambled with its own
// `page_offset`, and back from bytes scrambled with `key`.
std::array<uint8_t, MENU_PAGE_SIZE> menu_page_to_file_bytes(const MenuPage& page);
MenuPage menu_page_from_file_bytes(std::span<const uint8_t, MENU_PAGE_SIZE> bytes, uint32_t key);

}  // namespace kv
