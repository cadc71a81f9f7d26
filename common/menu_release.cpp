#include "common/menu_release.h"

#include <deque>
#include <optional>
#include <set>

#include "common/menu_file.h"
#include "common/text_chain_file.h"

namespace kv {

namespace {

struct Work {
  uint32_t record = 0;
  uint8_t kind = RELEASE_PAGE_TREE;
  // Pages found on the way must name this page as their owner.
  std::optional<uint32_t> owner;
  // The first page of the menu the page belongs to: the owner of the
  // sub-menus of its lines.
  uint32_t menu_first = 0;
};

// A text chain's first record: a 16-bit record number other than 0.
std::optional<uint16_t> chain_record(uint32_t record) {
  if (record == 0 || record > TEXT_RECORD_LIMIT) return std::nullopt;
  return static_cast<uint16_t>(record);
}

}  // namespace

void append_release(ReleaseList& list, uint32_t record, uint8_t kind) { list.entries.push_back({record, kind}); }

uint32_t delete_menu_tree(std::string_view custom_path, std::string_view help_path, ReleaseList& list,
                          DataHandle menu_handle, uint8_t& freed) {
  freed = 0;
  std::deque<Work> queue;
  for (const ReleaseEntry& entry : list.entries) queue.push_back({entry.record, entry.kind, std::nullopt, entry.record});
  list.entries.clear();

  std::set<uint32_t> pages_met;
  std::set<std::pair<uint8_t, uint16_t>> chains_met;
  DataHandle custom = CLOSED_HANDLE;
  DataHandle help = CLOSED_HANDLE;

  while (!queue.empty()) {
    const Work work = queue.front();
    queue.pop_front();
    if (work.kind == RELEASE_PAGE_TREE) {
      const uint32_t offset = work.record;
      if (offset == 0 || !is_page_offset(offset) || !pages_met.insert(offset).second) continue;
      MenuPage page;
      page.page_offset = offset;
      const bool whole = read_menu_page(menu_handle, page) == static_cast<int>(MENU_PAGE_SIZE);
      if (whole && work.owner && page.owner_page != *work.owner && page.page_level != 0) {
        continue;  // a page of another menu: not this tree's to free
      }
      if (whole && page.page_state == PAGE_IN_USE) {
        if (page.second_page != 0) queue.push_back({page.second_page, RELEASE_PAGE_TREE, offset, work.menu_first});
        for (const MenuLine& line : page.lines) {
          if (line.option_word & OPTION_SUB_MENU) {
            queue.push_back({line.target, RELEASE_PAGE_TREE, work.menu_first, line.target});
          } else if (line.option_word & OPTION_CUSTOM_APP) {
            queue.push_back({line.target, RELEASE_CUSTOM_TEXT, std::nullopt, 0});
          }
          if (line.option_word & OPTION_USER_HELP) {
            queue.push_back({line.help_record, RELEASE_HELP_TEXT, std::nullopt, 0});
          }
        }
      }
      if (free_menu_page(menu_handle, offset)) freed = 1;
    } else if (work.kind == RELEASE_CUSTOM_TEXT || work.kind == RELEASE_HELP_TEXT) {
      const auto first = chain_record(work.record);
      if (!first || !chains_met.insert({work.kind, *first}).second) continue;
      // Each file is opened once for the whole release.
      const bool is_custom = work.kind == RELEASE_CUSTOM_TEXT;
      DataHandle& handle = is_custom ? custom : help;
      const std::string_view path = is_custom ? custom_path : help_path;
      uint16_t head = *first;
      if (handle < 0 && !open_text_file(path, handle, head)) continue;
      free_record_chain(path, handle, head);
    }
  }
  close_handle(custom);
  close_handle(help);

  MenuPage root;
  root.page_offset = 0;
  if (read_menu_page(menu_handle, root) != static_cast<int>(MENU_PAGE_SIZE)) return 0;
  return root.free_link;
}

}  // namespace kv
