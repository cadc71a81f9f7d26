#pragma once
// Moving through the current form: to the neighbour an item links to, the
// highlight from one item to another, the item under a mouse click, and
// the item a hot key names.

#include <cstdint>

#include "toolkit/input_event.h"

namespace kv {

enum class LinkDirection { Up, Down, Left, Right };

struct FormItem;

// The item's link in the direction (an item number, 0 for none).
int link_of(const FormItem& item, LinkDirection direction);

// Follows the current item's link in the direction, past hidden and
// disabled items; moves the highlight there and returns true. False (no
// move) at the form's edge: a link of 0, a link past the last item, or a
// walk that met item_count skipped items in a row (a circle of them, which
// `circle` reports when given).
bool move_to_neighbour(InputEvent& event, LinkDirection direction, int options,
                       bool* circle = nullptr);

// Moves the highlight to item `index`, redrawing the old item normally and
// the new one highlighted (ITEM_NO_BAR items are not redrawn); the new
// item becomes current unless it is disabled.
void move_highlight(InputEvent& event, int index, int options);

// After a left-button event: highlights the item under the pointer and
// activates it where the click counts (a double click on a button, text
// field or lettered entry already highlighted; one click on the others).
// An activation sets `ready` and the event's code to the item's return
// code and gives that code; anything else gives KEY_MOUSE_OUTSIDE.
uint16_t hit_test_mouse(InputEvent& event, int options);

// Index + 1 of the first item up to the last body field that is not
// disabled and whose rows and mouse columns hold the pointer cell, or 0.
int find_field_at_mouse(const InputEvent& event);

// The item a hot key names, searched from item 0 (with FORM_HOT_KEY_CYCLE
// from the one after the current item, wrapping); disabled items are
// passed over. -1 when none.
int find_hot_key_item(const InputEvent& event, uint16_t code, int options);

}  // namespace kv
