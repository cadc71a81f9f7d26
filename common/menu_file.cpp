#include "common/menu_file.h"

#include <array>
#include <limits>
#include <set>

#include "common/scrambler.h"
#include "platform/crt.h"

namespace kv {

namespace {

constexpr int kSeekSet = 0;
constexpr long kPageSize = static_cast<long>(MENU_PAGE_SIZE);

long page_position(uint32_t page_offset) { return MENU_FILE_HEADER_SIZE + static_cast<long>(page_offset); }

// Reads the page at `page_offset` whole: true with `page` holding it, its
// own offset field set to where it lies (the key it was read with).
bool read_whole_page(DataHandle handle, uint32_t page_offset, MenuPage& page) {
  page = MenuPage{};
  page.page_offset = page_offset;
  if (read_menu_page(handle, page) != static_cast<int>(MENU_PAGE_SIZE)) return false;
  return true;
}

// Writes `page` at `page_offset`, which also becomes its key.
bool write_page_at(DataHandle handle, MenuPage page, uint32_t page_offset) {
  page.page_offset = page_offset;
  return write_menu_page(handle, page) == static_cast<int>(MENU_PAGE_SIZE);
}

// A page that can stand on the chain of free pages at `page_offset`.
bool is_listed_free_page(DataHandle handle, uint32_t page_offset, MenuPage& page) {
  if (page_offset == 0 || !is_page_offset(page_offset) || !is_whole_page_of(handle, page_offset)) return false;
  MenuPage stored;
  stored.page_offset = page_offset;
  if (read_menu_page(handle, stored) != static_cast<int>(MENU_PAGE_SIZE)) return false;
  if (stored.page_state != PAGE_FREE || stored.page_offset != page_offset) return false;
  page = stored;
  return true;
}

// A page taken into use: cleared but for its offset, 13 empty lines.
MenuPage cleared_page(uint32_t page_offset) { return empty_menu_page(page_offset); }

}  // namespace

MenuPage empty_menu_page(uint32_t page_offset) {
  MenuPage page;
  page.page_offset = page_offset;
  return page;
}

bool is_page_offset(uint32_t offset) {
  return offset % MENU_PAGE_SIZE == 0 &&
         static_cast<uint64_t>(offset) + MENU_FILE_HEADER_SIZE + MENU_PAGE_SIZE <=
             static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
}

std::array<uint8_t, MENU_PAGE_SIZE> menu_page_to_file_bytes(const MenuPage& page) {
  std::array<uint8_t, MENU_PAGE_SIZE> bytes{};
  encode(page, bytes);
  scramble_buffer(bytes, page.page_offset);
  return bytes;
}

MenuPage menu_page_from_file_bytes(std::span<const uint8_t, MENU_PAGE_SIZE> bytes, uint32_t key) {
  std::array<uint8_t, MENU_PAGE_SIZE> plain{};
  std::copy(bytes.begin(), bytes.end(), plain.begin());
  scramble_buffer(plain, key);
  return decode<MenuPage>(plain);
}

int read_menu_page(DataHandle handle, MenuPage& page) {
  // The key is the offset asked for, taken before the buffer is cleared.
  const uint32_t page_offset = page.page_offset;
  std::array<uint8_t, MENU_PAGE_SIZE> bytes{};
  std::array<uint8_t, MENU_PAGE_SIZE> zero{};
  page = decode<MenuPage>(zero);
  if (handle < 0 || !is_page_offset(page_offset)) return 0;
  const long position = page_position(page_offset);
  if (crt::lseek(handle, position, kSeekSet) != position) return 0;
  int got = crt::read(handle, bytes.data(), static_cast<unsigned>(bytes.size()));
  if (got <= 0) return got < 0 ? got : 0;
  scramble_buffer(std::span<uint8_t>(bytes).first(static_cast<size_t>(got)), page_offset);
  page = decode<MenuPage>(bytes);
  return got;
}

int write_menu_page(DataHandle handle, const MenuPage& page) {
  if (handle < 0) return 0;
  if (!is_page_offset(page.page_offset)) return -1;
  const long position = page_position(page.page_offset);
  // A page beyond the end would leave a gap of bytes that read as no page
  // at all; page 0 always has its place after the header.
  if (page.page_offset != 0 && position > menu_file_length(handle)) return -1;
  const auto bytes = menu_page_to_file_bytes(page);
  if (crt::lseek(handle, position, kSeekSet) != position) return -1;
  return crt::write(handle, bytes.data(), static_cast<unsigned>(bytes.size()));
}

long menu_file_length(DataHandle handle) { return handle < 0 ? -1 : crt::filelength(handle); }

bool is_whole_page_of(DataHandle handle, uint32_t page_offset) {
  const long length = menu_file_length(handle);
  return length >= 0 && is_page_offset(page_offset) && page_position(page_offset) + kPageSize <= length;
}

int alloc_block(DataHandle handle, uint32_t& new_offset, uint32_t& chain_head) {
  new_offset = 0;
  chain_head = 0;
  if (handle < 0) return 0;

  MenuPage root;
  const bool have_root = read_whole_page(handle, 0, root);
  if (have_root && root.free_link != 0) {
    const uint32_t head = root.free_link;
    MenuPage listed;
    if (is_listed_free_page(handle, head, listed)) {
      root.free_link = listed.free_link;
      if (write_page_at(handle, root, 0)) {
        // Cleared and in use before it is handed out; should that write
        // fail, the page is off the chain but still marked free, and
        // nobody else can be given it.
        if (write_page_at(handle, cleared_page(head), head)) {
          new_offset = head;
          chain_head = root.free_link;
          return 1;
        }
        chain_head = root.free_link;
      }
    } else {
      // The head names no free page: the chain is dropped from here.
      root.free_link = 0;
      write_page_at(handle, root, 0);
    }
  }

  long length = menu_file_length(handle);
  if (length < 0) return 0;
  if (length < MENU_FILE_HEADER_SIZE) {
    if (crt::chsize(handle, MENU_FILE_HEADER_SIZE) != 0) return 0;
    length = MENU_FILE_HEADER_SIZE;
  }
  long pages = (length - MENU_FILE_HEADER_SIZE) / kPageSize;
  const bool partial = length != MENU_FILE_HEADER_SIZE + pages * kPageSize;
  // Page 0 is the main menu and the chain head, never a page to give.
  // A partial page at the end is no page to give either: a line may still
  // name it, and would then open the new menu too. Its place becomes a
  // free page that is on no chain, which no allocation hands out and a
  // line that names it reads as an empty menu; the new page goes after it.
  if (pages == 0 || partial) {
    MenuPage placeholder = empty_menu_page(static_cast<uint32_t>(pages * kPageSize));
    if (pages != 0) placeholder.page_state = PAGE_FREE;
    // With no room for the whole page (a full disk) the file is left as
    // it was, the bytes of a partial page too.
    if (!write_over_partial_record(handle, page_position(placeholder.page_offset),
                                   menu_page_to_file_bytes(placeholder))) {
      return 0;
    }
    ++pages;
  }
  const long offset = pages * kPageSize;
  if (offset > std::numeric_limits<uint32_t>::max() || !is_page_offset(static_cast<uint32_t>(offset))) return 0;
  new_offset = static_cast<uint32_t>(offset);
  MenuPage now;
  chain_head = read_whole_page(handle, 0, now) ? now.free_link : 0;
  return 1;
}

int free_menu_page(DataHandle handle, uint32_t page_offset) {
  if (page_offset == 0 || !is_page_offset(page_offset) || !is_whole_page_of(handle, page_offset)) return 0;
  MenuPage root;
  MenuPage page;
  if (!read_whole_page(handle, 0, root) || !read_whole_page(handle, page_offset, page)) return 0;
  if (page.page_state != PAGE_IN_USE) return 0;  // already free: the chain stays as it is
  MenuPage freed = empty_menu_page(page_offset);
  freed.page_state = PAGE_FREE;
  freed.free_link = root.free_link;
  if (!write_page_at(handle, freed, page_offset)) return 0;
  root.free_link = page_offset;
  return write_page_at(handle, root, 0) ? 1 : 0;
}

uint32_t mend_free_chain(DataHandle handle) {
  MenuPage root;
  if (!read_whole_page(handle, 0, root)) return 0;
  std::set<uint32_t> seen{0};
  uint32_t previous_offset = 0;
  MenuPage previous = root;
  for (uint32_t link = root.free_link; link != 0;) {
    MenuPage page;
    if (seen.count(link) || !is_listed_free_page(handle, link, page)) {
      previous.free_link = 0;
      write_page_at(handle, previous, previous_offset);
      if (previous_offset == 0) root = previous;
      break;
    }
    seen.insert(link);
    previous_offset = link;
    previous = page;
    link = page.free_link;
  }
  return root.free_link;
}

}  // namespace kv
