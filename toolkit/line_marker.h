#pragma once
// The menu editors' current-line marker: a double angle left of the text
// of the line a question or a legend key acts on.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "toolkit/form_item.h"
#include "toolkit/input_event.h"

namespace kv {

// The marker character (a right-pointing double angle).
constexpr uint8_t LINE_MARKER_CHAR = 0xAF;

// Erases the marker when marker_item is a body item, then, unless the
// current item is hidden, the previous item is below the first field or
// the event carries a code, marks item `line_item` and sets marker_item to
// it. An index that names no item marks nothing.
void show_line_marker_at(Form& head, const InputEvent& event, int& marker_item, int line_item);

// The same, with the item taken from entry `line` of a table of lines
// whose rows hold the first item of each line in `first_item` (the
// editors' option grid). A line outside the table marks nothing.
template <class Rows>
void show_line_marker(Form& head, const InputEvent& event, int& marker_item, int line,
                      const Rows& line_items) {
  const int item = line >= 0 && static_cast<size_t>(line) < std::size(line_items)
                       ? static_cast<int>(line_items[static_cast<size_t>(line)].first_item)
                       : -1;
  show_line_marker_at(head, event, marker_item, item);
}

// Blanks the marker when marker_item is a body item; marker_item becomes 0.
void erase_line_marker(Form& head, int& marker_item);

// Writes the marker (or, with `shown` false, a blank) one column left of
// the item, whatever the event: for the editors' questions about a line.
void draw_line_marker(const FormItem& item, bool shown);

}  // namespace kv
