/*
 * Turns menu path entries into fixed-width text records and back, and restores the path from a
 * user's level file. read_level_file takes the depth from the argument, then reads, unscrambles
 * and parses one record per level from 0 up. It deletes the file afterwards and stores the depth
 * reached in the shared frame state. Values that do not fit or parse fall back to a default, so a
 * damaged record still gives a usable entry.
 */
#include "common/menu_path.h"

#include <algorithm>
#include <optional>

#include "common/frame_state.h"
#include "common/scrambler.h"
#include "platform/crt.h"

namespace kv {

namespace {

// These limits are the widest numbers that fit their fields of 7, 2 and 5 characters; the minus
// sign takes one place, hence -9999 against 99999.
constexpr long LEVEL_PAGE_KEY_LIMIT = 9999999;
constexpr int LEVEL_POSITION_LIMIT = 99;
constexpr int LEVEL_SELECTION_LOW = -9999;
constexpr int LEVEL_SELECTION_HIGH = 99999;

// A right-aligned decimal field: leading blanks, an optional minus, at
// least one digit, then only blanks. None for anything else.
std::optional<long> field_number(const MenuLevelRecord& record, size_t offset, size_t width) {
  size_t i = offset;
  const size_t end = offset + width;
  while (i < end && record[i] == ' ') ++i;
  bool negative = false;
  if (i < end && record[i] == '-') {
    negative = true;
    ++i;
  }
  // A digit must follow the minus directly, so "- 5" and an all-blank field both give none.
  if (i == end || record[i] < '0' || record[i] > '9') return std::nullopt;
  // Cannot overflow: the widest field here has 7 characters, so the value stays within 9999999.
  long value = 0;
  while (i < end && record[i] >= '0' && record[i] <= '9') value = value * 10 + (record[i++] - '0');
  while (i < end && record[i] == ' ') ++i;
  if (i != end) return std::nullopt;
  return negative ? -value : value;
}

void put_field(MenuLevelRecord& record, size_t offset, size_t width, const std::string& text) {
  // Right-aligned in the field; the callers keep the text within it.
  const size_t start = offset + width - std::min(text.size(), width);
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(offset),
            record.begin() + static_cast<std::ptrdiff_t>(start), static_cast<uint8_t>(' '));
  for (size_t i = 0; i < text.size() && start + i < offset + width; ++i) {
    record[start + i] = static_cast<uint8_t>(text[i]);
  }
}

}  // namespace

void clear_menu_path_entry(MenuPathEntry& entry) { entry = MenuPathEntry{}; }

uint8_t menu_depth() { return frame_state().menu_depth; }

void set_menu_depth(uint8_t depth) { frame_state().menu_depth = depth; }

std::string level_file_name(std::string_view temp_directory, const UserRecord& user) {
  return std::string(temp_directory) + crt::format("%05u%03u.SUB", static_cast<unsigned>(user.user_number),
                                                   static_cast<unsigned>(user.name_suffix));
}

MenuLevelRecord format_menu_level_record(const MenuPathEntry& entry) {
  MenuLevelRecord record{};
  // The blanks pad a short title to its full width; the number fields pad themselves.
  record.fill(' ');
  for (size_t i = 0; i < entry.title.size() && i < LEVEL_TITLE_WIDTH; ++i) {
    record[LEVEL_TITLE_OFFSET + i] = static_cast<uint8_t>(entry.title[i]);
  }
  const long page_key = entry.page_key >= 0 && entry.page_key <= LEVEL_PAGE_KEY_LIMIT ? entry.page_key : 0;
  const int position = entry.position >= 0 && entry.position <= LEVEL_POSITION_LIMIT ? entry.position : 0;
  const int selection =
      entry.selection >= LEVEL_SELECTION_LOW && entry.selection <= LEVEL_SELECTION_HIGH ? entry.selection : -1;
  put_field(record, LEVEL_PAGE_KEY_OFFSET, LEVEL_PAGE_KEY_WIDTH, std::to_string(page_key));
  put_field(record, LEVEL_POSITION_OFFSET, LEVEL_POSITION_WIDTH, std::to_string(position));
  put_field(record, LEVEL_SELECTION_OFFSET, LEVEL_SELECTION_WIDTH, std::to_string(selection));
  return record;
}

MenuPathEntry parse_menu_level_record(const MenuLevelRecord& record, int level) {
  MenuPathEntry entry;
  if (level > 0) {
    for (size_t i = 0; i < LEVEL_TITLE_WIDTH && record[LEVEL_TITLE_OFFSET + i] != 0; ++i) {
      entry.title += static_cast<char>(record[LEVEL_TITLE_OFFSET + i]);
    }
  }
  std::optional<long> page_key = field_number(record, LEVEL_PAGE_KEY_OFFSET, LEVEL_PAGE_KEY_WIDTH);
  entry.page_key = page_key && *page_key >= 0 ? static_cast<int32_t>(*page_key) : 0;
  std::optional<long> position = field_number(record, LEVEL_POSITION_OFFSET, LEVEL_POSITION_WIDTH);
  // A number off the page goes to the nearest end, 99 to 12 and -3 to 0, while an unreadable field
  // gives 0.
  entry.position = static_cast<int8_t>(position ? std::clamp<long>(*position, 0, MENU_PAGE_OPTIONS - 1) : 0);
  std::optional<long> selection = field_number(record, LEVEL_SELECTION_OFFSET, LEVEL_SELECTION_WIDTH);
  // Accepts items 10 to 35; 9 or 36 becomes -1, so a selection never names an item outside the
  // option fields.
  const bool option_item = selection && *selection >= MENU_FIRST_OPTION_ITEM &&
                           *selection < MENU_FIRST_OPTION_ITEM + MENU_OPTION_ITEMS;
  entry.selection = static_cast<int16_t>(option_item ? *selection : -1);
  return entry;
}

int level_depth_of(std::string_view argument, size_t capacity) {
  if (capacity == 0 || argument.size() < 2) return 0;
  // The first two characters are skipped without a check, so the caller must have recognised the
  // switch already.
  std::string_view digits = argument.substr(2);
  digits = digits.substr(0, digits.find('/'));
  if (digits.empty()) return 0;
  int depth = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    // Capping at each digit keeps a long number from overflowing: "99999" stops at 1000, and a
    // path of 8 entries then gives depth 7.
    depth = std::min(depth * 10 + (c - '0'), 1000);  // anything that large is cut below
  }
  return std::min(depth, static_cast<int>(capacity) - 1);
}

int read_level_file(std::string_view argument, std::span<MenuPathEntry> menu_path, const UserRecord& user,
                    std::string_view temp_directory) {
  // Level 0 is read whatever the argument says, so an empty path has to leave before the loop
  // stores into it.
  if (menu_path.empty()) {
    set_menu_depth(0);
    return 0;
  }
  int depth = level_depth_of(argument, menu_path.size());
  const std::string name = level_file_name(temp_directory, user);
  const int handle = crt::open(name, crt::OPEN_RDONLY | crt::OPEN_BINARY);
  if (handle < 0) {
    set_menu_depth(0);
    return 0;
  }
  for (int level = 0; level <= depth; ++level) {
    MenuLevelRecord record{};
    if (crt::read(handle, record.data(), static_cast<unsigned>(record.size())) !=
        static_cast<int>(record.size())) {
      // What was read whole stays; the short level and those after it
      // are not entered.
      clear_menu_path_entry(menu_path[static_cast<size_t>(level)]);
      // A cleared entry has selection 0, which is a legend item; -1 says that nothing is
      // highlighted.
      if (level == 0) menu_path[0].selection = -1;
      // With depth 3 and a short record at level 2, the depth becomes 1 and level 3 is left
      // untouched.
      depth = level > 0 ? level - 1 : 0;
      break;
    }
    // Each record is unscrambled on its own with the same key, and this must come before parsing,
    // which expects plain text.
    scramble_buffer(record, SCRAMBLE_KEY_LEVEL);
    menu_path[static_cast<size_t>(level)] = parse_menu_level_record(record, level);
  }
  // A short read also arrives here, so the file is closed and deleted whether or not all levels
  // were read.
  crt::close(handle);
  crt::unlink(name);
  set_menu_depth(static_cast<uint8_t>(depth));
  return depth;
}

}  // namespace kv
