#pragma once
// Drawing a scroll list: its scroll bar and thumb, the entries with their
// tree lines and tag marks, the highlight bar and the row marker. Nothing
// is drawn for a list with LIST_NO_DISPLAY except its scroll bar.

#include <string>

#include "toolkit/input_event.h"
#include "toolkit/scroll_list.h"

namespace kv {

// Characters of the list.
constexpr char LIST_ARROW_UP = 24;
constexpr char LIST_ARROW_DOWN = 25;
constexpr char LIST_ARROW_PLAIN = static_cast<char>(177);  // both ends with /ARROW
constexpr char LIST_TRACK = static_cast<char>(176);
constexpr char LIST_THUMB = static_cast<char>(178);
constexpr char LIST_ROW_MARKER = static_cast<char>(175);

// Sets the inner rectangle from the window (entries on rows inner_top + 1
// .. inner_bottom - 1, the bar on column window right - 2), gives the
// current form's item `items_back` items before its end the rows
// inner_top..inner_bottom and the columns inner_left + 1..bar_column (so
// the form engine routes clicks there), resets the cursor, hit, thumb and
// scroll state, draws the scroll bar and sets the tag character.
void init_scroll_bar(ScrollList& list, int items_back, int top_offset, int bottom_offset);

// The thumb's offset below the first track row for entry `index`. A
// window too low for a track gives 0.
int thumb_position(const ScrollList& list, int index, int count, int visible);

// The largest index whose thumb position is at most `thumb_row`: where a
// thumb dragged to that row takes the list.
int index_for_thumb_row(const ScrollList& list, int thumb_row);

// The arrows, the track and (when thumb_row is 0 or more and no drag is
// under way) the thumb.
void draw_scroll_bar(ScrollList& list);
// Puts the thumb where the current index (or, while dragging, the mouse
// pointer of `event`) says, restoring the track under its old place.
void move_thumb(ScrollList& list, const InputEvent& event);

// The tree lines in front of a node's name, `indent` columns per level,
// from its continuation mask.
std::string tree_line_text(const TreeNode& node, int indent, uint16_t list_flags);

// Clears the inner area and draws the entries around the current one,
// cursor_row keeping its place where the list allows; sets first_visible
// and after_visible. An empty list shows its empty text and cursor_row 1.
void draw_list_entries(ScrollList& list);
// One entry on `row` (1 = the first visible row).
void draw_list_entry(const TreeNode& node, ScrollList& list, int row);

// The node drawn on `row`, or null.
TreeNode* node_on_row(const ScrollList& list, int row);

// The highlight bar on (non-zero) or off `row`.
void highlight_list_row(ScrollList& list, int row, int on);
// The row marker on the cursor row, or off the row that has it.
void mark_list_row(ScrollList& list, int on);

// The mark in the tag column of `row` after its node was tagged or
// untagged.
void draw_tag_mark(ScrollList& list, int row, const TreeNode& node);

}  // namespace kv
