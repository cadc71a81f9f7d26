#pragma once
// Pieces the configuration screens build their forms from: key-legend
// entries, the legend of their pop-ups, choice fields, and the links that
// chain the fields of a column.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/exit_keys.h"
#include "toolkit/form_item.h"
#include "toolkit/input_event.h"

namespace kv {

// A legend entry, unplaced until a legend layout places it.
FormItemSetup legend_entry(std::string_view label, std::string_view text, uint16_t key, uint16_t flags = 0);

// The legend of a configuration pop-up: F2 "Accept", Esc "Cancel", and F10
// (taken, not shown). Starts the form anew; returns its item count.
int add_accept_legend(Form& form);
constexpr int ACCEPT_LEGEND_COUNT = 3;

// A choice field of `choices` showing entry `value` in columns col..col2 of
// `row`, clicked from hit_left, handing back `code` when its value changes;
// hidden and disabled until its row is drawn.
FormItemSetup choice_field(int row, int col, int col2, int hit_left, const std::vector<std::string>& choices,
                           int value, uint16_t code);

// Links fields first..last of the form into a column: up and Shift-Tab to
// the one before, down and Tab to the one after, nothing beyond the ends.
void chain_fields(Form& form, int first, int last);

// Runs the form from the event's current item with `options`, again
// while it ends with nothing to act on (an arrow at an edge, Enter on a
// choice), until one of `ends` comes back; returns it.
uint16_t run_popup_form(Form& form, ExitKeyList exit_keys, InputEvent& event, int options,
                        std::initializer_list<uint16_t> ends);

// A legend key took the highlight (its hot key or a click moves it
// there): the highlight goes back to the field it came from, and that
// field is the current item again. Returns the current item.
int back_to_field(InputEvent& event);

// Draws item `index` of the current form with or without the highlight,
// the mouse pointer out of the way meanwhile.
void draw_field(const InputEvent& event, int index, int highlighted);

// `flags` with `bit` set or cleared.
inline void set_flag(uint16_t& flags, uint16_t bit, bool on) {
  flags = static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
}

// Home and End on a screen of fields: the highlight to the first (last)
// field, or an error beep when it stands there already.
void move_to_end_field(InputEvent& event, bool last);

}  // namespace kv
