#include "common/menu_view.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "common/menu_file.h"
#include "common/menu_release.h"
#include "common/text_chain_record.h"
#include "platform/crt.h"

namespace kv {

namespace {

constexpr int kWholePage = static_cast<int>(MENU_PAGE_SIZE);

MenuPage zero_page() {
  std::array<uint8_t, MENU_PAGE_SIZE> zero{};
  return decode<MenuPage>(zero);
}

// Reads the page at `offset` into `page`; a page not read whole leaves
// the buffer zero but for its offset.
bool read_page_into(DataHandle handle, uint32_t offset, MenuPage& page) {
  page.page_offset = offset;
  const bool whole = read_menu_page(handle, page) == kWholePage;
  if (!whole) page = zero_page();
  // The key the page was read with is its offset, whatever it says.
  page.page_offset = offset;
  return whole;
}

// The page header of `page` above 13 empty lines.
MenuPage fresh_page_like(const MenuPage& page) {
  MenuPage fresh = empty_menu_page(page.page_offset);
  fresh.page_state = page.page_state;
  fresh.page_level = page.page_level;
  fresh.second_page = page.second_page;
  fresh.owner_page = page.owner_page;
  fresh.free_link = page.free_link;
  return fresh;
}

// Page 0's chain head as the file holds it: every change of the chain is
// made on the file, so that is where it is right.
void take_chain_head(DataHandle handle, MenuPage& stored, MenuPage& buffer) {
  MenuPage root;
  if (!read_page_into(handle, 0, root)) return;
  stored.free_link = root.free_link;
  buffer.free_link = root.free_link;
}

// The header of the second page at `offset` of the menu whose first page
// is at `first_page`.
void make_second_page_header(MenuPage& page, uint32_t offset, uint32_t first_page, uint8_t level) {
  page.page_offset = offset;
  page.owner_page = first_page;
  page.page_level = level;
  page.page_state = PAGE_IN_USE;
  page.second_page = 0;
  page.free_link = 0;
}

// A line placed by the save, with the buffer line it came from.
struct Placed {
  MenuLine* stored;
  MenuLine* source;
};

// Drops the links that would make the menu tree or a text chain
// cross-linked or cyclic, in the stored line and in its buffer line.
void drop_bad_links(std::span<const Placed> placed, const MenuPage& first, long file_length) {
  // A sub-menu page is written when the menu is first saved; until then it
  // is at most the page right after the end of the file.
  auto beyond_the_end = [&](uint32_t offset) {
    return MENU_FILE_HEADER_SIZE + static_cast<long>(offset) > file_length;
  };
  std::set<uint32_t> pages{first.page_offset};
  if (first.second_page != 0) pages.insert(first.second_page);
  std::set<uint32_t> custom_chains;
  std::set<uint16_t> help_chains;
  for (const Placed& p : placed) {
    MenuLine& line = *p.stored;
    if (line.option_word & OPTION_SUB_MENU) {
      if (line.target == 0 || !is_page_offset(line.target) || beyond_the_end(line.target) ||
          !pages.insert(line.target).second) {
        line.option_word &= static_cast<uint16_t>(~OPTION_SUB_MENU);
        if (!(line.option_word & OPTION_CUSTOM_APP)) line.target = 0;
      } else {
        // The target is a page: it cannot be a custom application too.
        line.option_word &= static_cast<uint16_t>(~OPTION_CUSTOM_APP);
      }
    }
    if (line.option_word & OPTION_CUSTOM_APP) {
      if (line.target == 0 || line.target > TEXT_RECORD_LIMIT || !custom_chains.insert(line.target).second) {
        line.option_word &= static_cast<uint16_t>(~OPTION_CUSTOM_APP);
        line.target = 0;
      }
    }
    if ((line.option_word & OPTION_USER_HELP) && line.help_record != 0 &&
        !help_chains.insert(line.help_record).second) {
      line.option_word &= static_cast<uint16_t>(~OPTION_USER_HELP);
      line.help_record = 0;
    }
    p.source->option_word = line.option_word;
    p.source->target = line.target;
    p.source->help_record = line.help_record;
  }
}

}  // namespace

int load_menu(FormFields form, OptionGrid& grid, uint32_t first_page, DataHandle& handle,
              std::string_view menu_path, MenuPage& first, MenuPage& second, bool description_only,
              uint32_t expected_owner) {
  if (handle < 0) {
    // Another signature leaves the file open and is read as it is.
    open_data_file(handle, menu_path, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, DATA_FILE_CREATE);
  }
  for (OptionGridRow& row : grid.rows) row.used = 0;
  uint16_t no_item = NO_FORM_ITEM;
  take_free_grid_row(no_item, grid, true);

  const bool first_read = read_page_into(handle, first_page, first);
  int result = first_read && first.owner_page == expected_owner ? 1 : 0;

  bool second_read = false;
  if (first.second_page != 0) {
    const uint32_t offset = first.second_page;
    if (offset != first_page && is_page_offset(offset)) {
      second_read = read_page_into(handle, offset, second) && second.page_state == PAGE_IN_USE &&
                    second.owner_page == first_page;
    }
    if (!second_read) {
      // Not this menu's page: a save must not write over it.
      first.second_page = 0;
      result = 0;
    }
  }
  if (!second_read) second = zero_page();

  bind_menu_pages(form, grid, first, first_read, second, second_read, description_only);
  return result;
}

int save_menu(std::string_view custom_path, std::string_view help_path, FormFields form, OptionGrid& grid,
              DataHandle& handle, MenuPage& first, MenuPage& second, uint32_t owner_page, uint16_t owner_number,
              ReleaseList& release, uint8_t release_pending) {
  const bool is_main_menu = first.page_offset == 0;

  MenuPage page_one = fresh_page_like(first);
  MenuPage page_two = fresh_page_like(second);
  size_t on_one = 0;
  size_t on_two = 0;
  std::vector<Placed> placed;
  for (size_t letter = 0; letter < MENU_OPTION_COUNT; ++letter) {
    const uint16_t item = grid.rows[letter].first_item;
    if (item >= form.size()) continue;
    MenuLine* line = line_of_description(first, second, form[item].data);
    if (line == nullptr || line->description[0] == '\0') continue;
    // Two rows bound to one line would store it, and its links, twice.
    if (std::any_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.source == line; })) continue;
    if (on_two == MENU_PAGE_LINES) break;
    MenuLine* slot = on_one < MENU_PAGE_LINES ? &page_one.lines[on_one++] : &page_two.lines[on_two++];
    *slot = *line;
    slot->letter_index = static_cast<uint8_t>(letter);
    placed.push_back({slot, line});
  }
  drop_bad_links(placed, first, menu_file_length(handle));

  // What the menu let go of is released only once the pages that named it
  // are written: a save cut short leaves the menu on the file whole, its
  // sub-menus and texts with it.
  auto finish = [&](int outcome) {
    if (outcome != SAVE_MENU_WRITE_FAILED) {
      uint8_t freed = 0;
      delete_menu_tree(custom_path, help_path, release, handle, freed);
    }
    const uint32_t mended = mend_free_chain(handle);
    if (is_main_menu) first.free_link = mended;
    return outcome;
  };
  // The second page goes back to the chain once the first page no longer
  // names it.
  auto drop_second_page = [&](uint32_t offset) {
    free_menu_page(handle, offset);
    second.page_state = PAGE_FREE;
  };

  if (on_one == 0 && !is_main_menu && release_pending == 0) {
    // An emptied sub-menu disappears.
    if (first.second_page != 0) drop_second_page(first.second_page);
    page_one.second_page = first.second_page = 0;
    free_menu_page(handle, first.page_offset);
    page_one.page_level = 0;
    first.page_level = 0;
    first.page_state = PAGE_FREE;
    return finish(0);
  }

  const uint8_t level = owner_number == 0 ? 1 : static_cast<uint8_t>(std::min<uint16_t>(owner_number, 0xFF));
  page_one.owner_page = first.owner_page = owner_page;
  page_one.page_level = first.page_level = level;
  page_one.page_state = first.page_state = PAGE_IN_USE;

  if (on_two == 0) {
    const uint32_t old_second = first.second_page;
    page_one.second_page = 0;
    if (is_main_menu) take_chain_head(handle, page_one, first);
    if (write_menu_page(handle, page_one) != kWholePage) return finish(SAVE_MENU_WRITE_FAILED);
    first.second_page = 0;
    if (old_second != 0) drop_second_page(old_second);
    return finish(0);
  }

  int result = 0;
  uint32_t offset = first.second_page;
  if (offset == 0) {
    uint32_t chain_head = 0;
    if (!alloc_block(handle, offset, chain_head) || offset == first.page_offset) {
      return finish(SAVE_MENU_WRITE_FAILED);
    }
    result = 1;
  }
  make_second_page_header(page_two, offset, first.page_offset, level);
  // A new second page is written before the first page names it, so that
  // the file never links to a page that is not there.
  const long length = menu_file_length(handle);
  if (write_menu_page(handle, page_two) != kWholePage) {
    if (result == 1) {
      // A full disk takes part of a page at the end: the file goes back to
      // its whole pages, and a page taken from the chain goes back to it.
      if (length >= 0 && menu_file_length(handle) > length) crt::chsize(handle, length);
      free_menu_page(handle, offset);
    }
    return finish(SAVE_MENU_WRITE_FAILED);
  }
  page_one.second_page = offset;
  if (is_main_menu) take_chain_head(handle, page_one, first);
  if (write_menu_page(handle, page_one) != kWholePage) {
    // The new page is nobody's: back to the chain with it.
    if (result == 1) free_menu_page(handle, offset);
    return finish(SAVE_MENU_WRITE_FAILED);
  }
  first.second_page = offset;
  make_second_page_header(second, offset, first.page_offset, level);
  return finish(result);
}

}  // namespace kv
