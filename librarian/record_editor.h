#pragma once
// The record editor: the full-screen form in which one application of the
// search database is typed in or changed. It works on a page entry, checks
// the category against the table and the required fields, and says
// whether anything changed; the browse screen writes the result.

#include <cstdint>

#include "librarian/search_db.h"

namespace kv {

// `edit_search_entry` modes.
constexpr int EDIT_MODE_ADD = 10;
constexpr int EDIT_MODE_CHANGE = 11;

// The field editor's exit keys here: Enter, Up, Down, Esc and F10.
constexpr uint32_t RECORD_EDITOR_EXIT_KEYS = 0x1E01;

// Clears the screen and draws the labels: three for a record from a merge
// file (flag 1), six otherwise.
void draw_edit_labels(int flag);
// The values of the entry beside them, three or six as the labels.
void draw_edit_values(const SearchPageEntry& entry, int flag);
// The category codes with their names, and the key bar.
void draw_category_list();

// Runs the form on the entry until F10 (with program, executable and
// category filled in) or Esc. Returns 1Bh after Esc, with `changed` 0 and
// the entry as the user left it; the F10 key otherwise, with `changed` 1
// when any field was changed (even back again).
int edit_search_entry(SearchPageEntry& entry, int mode, int& changed);

// Edits a copy of the page-cache entry of a sort index and stores it back
// after F10; Esc leaves the page entry as it was.
int edit_current_record(int32_t index, int& changed);

}  // namespace kv
