#pragma once
// A full screen with a lettered list of choices ("A) ...", "B) ..."), the
// standard key legend and the menu greeting, built as the current form for
// the caller to run.

#include <cstdint>
#include <span>
#include <string>

#include "toolkit/form_item.h"

namespace kv {

// `flags` bit of choice_box: the list starts at row 8.
constexpr int CHOICE_BOX_FROM_ROW_8 = 0x0004;
// The most entries a box letters (A to Z).
constexpr int CHOICE_BOX_MAX_ENTRIES = 26;

// Builds `form` anew: the standard legend, a hidden F3 item, then one
// lettered entry per text of `entries` (at most 26) with the code of the
// same index of `codes` (0 where codes runs short), and draws the screen
// with `title`. The body fields are the entries; the caller runs the form
// with run_form (starting on the item it chooses) and frees it. Returns
// the index of the first entry.
int choice_box(Form& form, std::span<const std::string> entries, std::span<const uint16_t> codes,
               std::string_view title, int flags);

// The row of the first entry and the rows between entries for n entries.
int choice_box_first_row(int n, int flags);
int choice_box_row_step(int n);

}  // namespace kv
