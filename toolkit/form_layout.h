#pragma once
// Placing and re-labelling the items of the current form: a bar of
// buttons spread over a row, the labelled field rows of a dialog with their
// leader dots and brackets, which fields are shown and selectable, and the
// steps of a choice field that a screen refuses.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/form_item.h"
#include "toolkit/input_event.h"

namespace kv {

// The most buttons one bar places.
constexpr int MAX_BAR_BUTTONS = 8;

// Spreads the first `count` items of the form (at most 8; the hidden ones
// are skipped) evenly over `row` between start_col and end_col, clearing the
// span first, and draws them. A bar over the top row from column 1 to 79
// takes the full width when the screen border has a colour of its own.
// Returns 0, or 1 (nothing drawn) when the buttons do not fit, the row is
// off the screen or count is negative.
int layout_button_bar(int count, Form& head, int row, int start_col, int end_col);

// The leader and the brackets of a field row: a blank, dots - 1 periods and
// a blank (for dots > 1), a single blank (dots 1) or nothing; then "[",
// `width` blanks and "]".
void build_field_placeholder(std::string& out, int dots, int width);

// Shows items first .. end - 1 of the current form as labelled rows:
// each is shown and enabled, its label is entry index - label_base of
// `labels`, the row gets the label, leader dots and brackets in the given
// colours, and the item is drawn. A choice field too narrow for its
// longest entry is widened to the left (never past column 0). With
// `disable_others` the other body items are hidden and disabled.
void redraw_form_rows(std::span<const std::string_view> labels, int first, int end,
                      int label_base, int colour, int background, int disable_others);

// Items 0 .. count - 1 below the first field (at most 32): shown as titles
// where their bit of shown_mask is set, else hidden; disabled where their
// bit of selectable_mask is clear. ITEM_SHARED_DATA is kept.
void set_field_states(uint32_t shown_mask, uint32_t selectable_mask, int count);
// Clears (enabled) or sets both ITEM_HIDDEN and ITEM_DISABLED.
void set_field_enabled(int index, int enabled);

// +1 when `value` is the step after `previous` in a list of `count`
// entries, else -1; 0 for an empty list.
int choice_step_direction(int value, int previous, int count);
// A screen refuses the entry the user just stepped to: the choice field
// `index` moves one entry further the way the user went, `previous_value`
// with it, and is redrawn highlighted. Nothing when the value did not move
// or the list is empty.
void skip_choice_value(int index, InputEvent& event, int& previous_value, int count);

}  // namespace kv
