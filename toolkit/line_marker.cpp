/*
 * Moves a marker between lines by keeping the marked item's index in the caller's marker_item,
 * which must be handed back unchanged on the next call so that the old mark is blanked before a
 * new one is drawn.
 */
#include "toolkit/line_marker.h"

#include <string>

#include "toolkit/form_context.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

void draw_line_marker(const FormItem& item, bool shown) {
  const int col = item.col - 1;
  // An item in column 0 has no room for the marker.
  if (col < 0 || col > 79 || item.row < 0 || item.row > 24) return;
  const ColourScheme& c = config().colours;
  put_string(col, item.row, c.title_colour, c.background_colour,
             std::string(1, static_cast<char>(shown ? LINE_MARKER_CHAR : ' ')));
}

void show_line_marker_at(Form& head, const InputEvent& event, int& marker_item, int line_item) {
  const int first_field = form_context().first_field;
  // Erasing comes before the early returns, so the old mark goes even when no new one is set.
  if (marker_item >= first_field) erase_line_marker(head, marker_item);
  const FormItem* current = get_form_item(head, event.current_item);
  if (current != nullptr && (current->flags & ITEM_HIDDEN)) return;
  if (event.previous_item < first_field || event.code != 0) return;
  const FormItem* item = line_item >= 0 ? get_form_item(head, line_item) : nullptr;
  if (item == nullptr) return;
  marker_item = line_item;
  draw_line_marker(*item, true);
}

void erase_line_marker(Form& head, int& marker_item) {
  if (marker_item >= form_context().first_field) {
    if (const FormItem* item = get_form_item(head, marker_item)) draw_line_marker(*item, false);
  }
  marker_item = 0;
}

}  // namespace kv
