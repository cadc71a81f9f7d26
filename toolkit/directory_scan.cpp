/*
 * Walks the directory entries that match a pattern and hands the suitable ones to the caller's add
 * function, subdirectories to the tree list and files to the file list. The flags of the file list
 * choose the accepted extensions, the form of the displayed name and whether a key may break off
 * the scan. With a tree list that has LIST_TREE set, files may also be examined just to mark the
 * current tree node as holding a searched name. The result is 0 when the entries run out, or the
 * code of the key that stopped the scan.
 */
#include "toolkit/directory_scan.h"

#include <cstdio>
#include <string>

#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/file_services.h"

namespace kv {

namespace {

// Extensions are compared exactly with these, so a name found with a lower-case extension does not
// match.
constexpr std::array<std::string_view, 3> kPrograms = {"BAT", "COM", "EXE"};
constexpr std::array<std::string_view, 2> kTexts = {"BAT", "TXT"};
constexpr std::array<std::string_view, 1> kLogs = {"LOG"};

// Find-first attributes: directories besides files, or plain and read-only
// files alone.
constexpr int kDirectoryScan = 0x10;
constexpr int kFileScan = 0x01;
constexpr uint8_t kDirectoryAttribute = 0x10;

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// The key that stops the scan, or 0.
uint16_t stopping_key(uint16_t flags) {
  input_state().ascii_only_keys = 0;
  const uint16_t word = read_key();
  if (word == 0) return 0;
  // A nonzero low byte is the key by itself; otherwise the whole word is kept, as extended keys
  // differ in the high byte.
  const uint16_t code = (word & 0xFF) != 0 ? static_cast<uint16_t>(word & 0xFF) : word;
  if (code == KEY_PGUP || code == KEY_PGDN) return code;
  if (code == KEY_UP && (flags & LIST_SCAN_STOPS_UP) != 0) return code;
  if (code == KEY_DOWN && (flags & LIST_SCAN_STOPS_DOWN) != 0) return code;
  return 0;
}

}  // namespace

std::span<const std::string_view> scan_extension_set(uint16_t file_list_flags) {
  // LIST_BAT_TXT wins when both flags are set.
  if ((file_list_flags & LIST_BAT_TXT) != 0) return kTexts;
  if ((file_list_flags & LIST_LOG) != 0) return kLogs;
  return kPrograms;
}

std::string scan_display_name(std::string_view found, uint16_t file_list_flags) {
  if ((file_list_flags & LIST_NAMES_AS_FOUND) != 0) return std::string(found);
  const size_t dot = found.find('.');
  const std::string base(found.substr(0, dot));
  const std::string extension(dot == std::string_view::npos ? std::string_view() : found.substr(dot + 1));
  char text[32];
  // Pads and cuts to 8 + 1 + 3 = 12 characters, so the extensions line up in a column.
  std::snprintf(text, sizeof text, "%-8.8s %-3.3s", base.c_str(), extension.c_str());
  return text;
}

int scan_directory(std::string_view pattern, const AddListNode& add, ScrollList* tree_list, ScrollList& file_list,
                   const MayAddNode& context, int max_name_length, std::string_view search_name) {
  const bool directory_scan = tree_list != nullptr && (tree_list->flags & LIST_TREE) != 0;
  const std::span<const std::string_view> extensions = scan_extension_set(file_list.flags);
  const bool keys_stop = (file_list.flags & (LIST_SCAN_STOPS_UP | LIST_SCAN_STOPS_DOWN)) != 0;
  FindData found;
  bool first = true;
  for (;;) {
    // Keys are looked at before each lookup, the first included. Entries added before a stop stay
    // in the lists.
    if (keys_stop) {
      const uint16_t key = stopping_key(file_list.flags);
      if (key != 0) return key;
    }
    const int error = first ? find_first_file(pattern, directory_scan ? kDirectoryScan : kFileScan, found)
                            : find_next_file(found);
    first = false;
    if (error != 0) return 0;
    const std::string name = found_name(found);

    if ((found.attribute & kDirectoryAttribute) != 0) {
      // The leading dot rules out the "." and ".." entries.
      if (!directory_scan || name.empty() || name[0] == '.') continue;
      if (static_cast<int>(name.size()) > max_name_length) continue;
      if (add) add(name, *tree_list, context, 0);
      continue;
    }

    // Files are listed when the tree's current node is its first visible one; elsewhere they
    // matter just for the search.
    const bool opens_here = directory_scan && tree_list->current == tree_list->first_visible;
    if (directory_scan && !opens_here && search_name.empty()) continue;
    const size_t dot = name.find('.');
    if (dot == std::string::npos) continue;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    bool wanted = false;
    for (std::string_view e : extensions) wanted = wanted || e == extension;
    if (!wanted) continue;
    // The extension plays no part in the match. The mark is set before the skip below, so that
    // nodes whose files are not listed still get it.
    if (!search_name.empty() && tree_list != nullptr && tree_list->current != nullptr &&
        same_ignoring_case(std::string_view(name).substr(0, dot), search_name)) {
      tree_list->current->flags |= NODE_HOLDS_MATCH;
    }
    if (directory_scan && !opens_here) continue;
    if (add) add(scan_display_name(name, file_list.flags), file_list, context, found.size);
  }
}

}  // namespace kv
