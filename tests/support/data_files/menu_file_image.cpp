/*
 * Builds a menu file in memory and converts it to and from the bytes of the file. The line
 * functions make single lines, put_menu and put_free_page fill whole pages, and both go through
 * page(), which adds missing pages. bytes() scrambles each page with its offset as the key, and
 * from_bytes undoes that with the same offsets. The links between pages are not checked here, so a
 * test can store damaged menus too.
 */
#include "support/data_files/menu_file_image.h"

#include <algorithm>
#include <stdexcept>

#include "common/data_file.h"
#include "common/menu_file.h"
#include "common/scrambler.h"

namespace kvtest {

using kv::MenuLine;
using kv::MenuPage;

namespace {

uint8_t letter_index(char letter) {
  if (letter < 'A' || letter > 'Z') throw std::invalid_argument("option letters are A-Z");
  return static_cast<uint8_t>(letter - 'A');
}

}  // namespace

MenuLine option_line(char letter, const std::string& description, const std::string& command) {
  MenuLine line;
  line.letter_index = letter_index(letter);
  kv::set_text(line.description, description);
  kv::set_text(line.command, command);
  return line;
}

MenuLine sub_menu_line(char letter, const std::string& description, uint32_t first_page) {
  MenuLine line = option_line(letter, description);
  line.option_word = kv::OPTION_SUB_MENU;
  line.target = first_page;
  return line;
}

MenuLine custom_line(char letter, const std::string& description, uint16_t first_record) {
  MenuLine line = option_line(letter, description);
  line.option_word = kv::OPTION_CUSTOM_APP;
  line.target = first_record;
  return line;
}

// Adds the help flag with |=, so a sub-menu or custom line keeps its own flag.
MenuLine with_help(MenuLine line, uint16_t help_record) {
  line.option_word |= kv::OPTION_USER_HELP;
  line.help_record = help_record;
  return line;
}

MenuFileImage MenuFileImage::with_main_menu() {
  MenuFileImage image;
  image.put_menu(0, 0, 1, {});
  return image;
}

MenuFileImage MenuFileImage::header_only() { return MenuFileImage{}; }

// Adding pages can move the others in memory, so a reference from an earlier call must not be used
// after that. On an empty image page(3000) adds the pages 0, 1500 and 3000.
MenuPage& MenuFileImage::page(uint32_t offset) {
  if (offset % kv::MENU_PAGE_SIZE != 0) throw std::invalid_argument("page offsets are multiples of 1500");
  const size_t index = offset / kv::MENU_PAGE_SIZE;
  while (pages.size() <= index) pages.push_back(kv::empty_menu_page(static_cast<uint32_t>(pages.size() * kv::MENU_PAGE_SIZE)));
  return pages[index];
}

void MenuFileImage::put_menu(uint32_t first, uint32_t owner, uint8_t level, const std::vector<MenuLine>& lines,
                             uint32_t second) {
  MenuPage& one = page(first);
  const uint32_t keep_link = one.free_link;
  one = kv::empty_menu_page(first);
  one.owner_page = owner;
  one.page_level = level;
  one.second_page = second;
  one.free_link = keep_link;  // page 0's chain head stays
  for (size_t i = 0; i < lines.size() && i < kv::MENU_PAGE_LINES; ++i) page(first).lines[i] = lines[i];
  // Without a second page, lines after the first 13 are left out.
  if (second == 0) return;
  // This call may move the pages, so `one` is not used from here on.
  MenuPage& two = page(second);
  two = kv::empty_menu_page(second);
  two.owner_page = first;
  two.page_level = level;
  for (size_t i = kv::MENU_PAGE_LINES; i < lines.size(); ++i) two.lines[i - kv::MENU_PAGE_LINES] = lines[i];
}

// Fills just this page; the head in page 0 is the caller's to set. For a chain 1500 -> 3000,
// page(0).free_link must be 1500 and the page at 1500 gets free_link 3000.
void MenuFileImage::put_free_page(uint32_t offset, uint32_t free_link) {
  MenuPage& p = page(offset);
  p = kv::empty_menu_page(offset);
  p.page_state = kv::PAGE_FREE;
  p.free_link = free_link;
}

MenuFileImage::Bytes MenuFileImage::bytes() const {
  const auto header = kv::make_data_file_header(signature);
  Bytes out(header.begin(), header.end());
  for (size_t i = 0; i < pages.size(); ++i) {
    // Keyed by where the page lies, whatever its own field says.
    std::array<uint8_t, kv::MENU_PAGE_SIZE> stored{};
    kv::encode(pages[i], stored);
    kv::scramble_buffer(stored, static_cast<uint32_t>(i * kv::MENU_PAGE_SIZE));
    out.insert(out.end(), stored.begin(), stored.end());
  }
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

MenuFileImage MenuFileImage::from_bytes(const Bytes& bytes) {
  MenuFileImage image;
  image.signature.clear();
  size_t at = kv::DATA_FILE_HEADER_SIZE;
  // Takes whole pages only: 3100 bytes after the header give two pages and a tail of 100.
  for (; at + kv::MENU_PAGE_SIZE <= bytes.size(); at += kv::MENU_PAGE_SIZE) {
    std::array<uint8_t, kv::MENU_PAGE_SIZE> stored{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), stored.size(), stored.begin());
    // The key must be the one bytes() used, so it comes from the page's place in the file.
    const auto offset = static_cast<uint32_t>(image.pages.size() * kv::MENU_PAGE_SIZE);
    image.pages.push_back(kv::menu_page_from_file_bytes(stored, offset));
  }
  if (at < bytes.size()) image.tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return image;
}

}  // namespace kvtest
