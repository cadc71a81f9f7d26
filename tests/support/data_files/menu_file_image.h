#pragma once
// MENU.DAT held in memory for tests: pages built menu by menu (or with any
// damage a test wants), turned into the file's bytes with every page
// scrambled by its offset, and read back from them.

#include <cstdint>
#include <string>
#include <vector>

#include "common/menu_page.h"

namespace kvtest {

// A line holding the option `letter` ('A'-'Z').
kv::MenuLine option_line(char letter, const std::string& description, const std::string& command = "");
kv::MenuLine sub_menu_line(char letter, const std::string& description, uint32_t first_page);
kv::MenuLine custom_line(char letter, const std::string& description, uint16_t first_record);
kv::MenuLine with_help(kv::MenuLine line, uint16_t help_record);

struct MenuFileImage {
  using Bytes = std::vector<uint8_t>;

  // pages[i] is the page at offset i x 1500.
  std::vector<kv::MenuPage> pages;
  std::string signature = "KV51 ";
  Bytes tail;  // bytes after the last whole page

  // A file with an empty main menu (page 0 in use, saved, no lines).
  static MenuFileImage with_main_menu();
  // Just the header.
  static MenuFileImage header_only();

  // The page at `offset`; pages up to it are added as empty pages in use.
  kv::MenuPage& page(uint32_t offset);

  // Stores a menu as a save leaves it: `lines` on the page at `first`
  // (the first 13) and `second` (the rest), with their owner and level.
  void put_menu(uint32_t first, uint32_t owner, uint8_t level, const std::vector<kv::MenuLine>& lines,
                uint32_t second = 0);
  // Makes the page at `offset` free, linked to `free_link`.
  void put_free_page(uint32_t offset, uint32_t free_link);

  Bytes bytes() const;
  static MenuFileImage from_bytes(const Bytes& bytes);
};

}  // namespace kvtest
