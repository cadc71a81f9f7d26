/*
 * Treats table entries as fixed-width texts: whether one is used, what it says without padding,
 * and how it is filled. Comparison trims both sides, so padding never decides a match.
 */
#include "common/valid_names_table.h"

#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

std::string_view without_padding(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool is_used_entry(const ValidNameEntry& entry) { return entry.name[0] != '\0'; }

uint16_t count_used_entries(const ValidNamesTable& table) {
  uint16_t count = 0;
  for (const ValidNameEntry& entry : table.entries) {
    if (is_used_entry(entry)) ++count;
  }
  return count;
}

std::string entry_name(const ValidNameEntry& entry) { return blank_padded_text_of(entry.name); }

std::string entry_password(const ValidNameEntry& entry) { return blank_padded_text_of(entry.password); }

bool same_valid_name(const ValidNameEntry& entry, std::string_view name) {
  const std::string stored = entry_name(entry);
  // Cut to the width first, then trimmed: "SMITH", five blanks and "X" becomes "SMITH".
  std::string_view typed = without_padding(name.substr(0, VALID_NAME_WIDTH));
  return same_text_ignoring_case(typed, stored);
}

void set_entry(ValidNameEntry& entry, std::string_view name, std::string_view password) {
  // A blank name also discards the password, and the zeroed first byte keeps the entry out of
  // count_used_entries.
  if (without_padding(name).empty()) {
    // Without a name the entry is an empty one, not a name of blanks.
    entry = ValidNameEntry{};
    return;
  }
  set_blank_padded_text(entry.name, name);
  set_blank_padded_text(entry.password, password);
}

}  // namespace kv
