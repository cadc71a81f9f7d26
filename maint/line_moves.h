#pragma once
// Moving menu lines between the letters A-Z: inserting an empty line,
// deleting a line and moving one to an empty letter, with their questions.
// A line never copies its fields: the grid rows swap and their labels are
// written again, so a line keeps its options and targets and only changes
// its letter; the save stores the lines in letter order.

#include "maint/menu_edit_state.h"

namespace kv {

// Each acts on the line of the event's previous item and returns 0 when
// the menu changed, 1 when nothing was done (refused, or an answer other
// than Yes); the highlight is on the line's place afterwards. The caller
// places the lines again on 0.
int insert_menu_line(MenuEditState& state);  // F2: an empty line here, line Z lost when used
int delete_menu_line(MenuEditState& state);  // F3: the lines below move up
int move_menu_line(MenuEditState& state);    // F4: to an empty letter

// Empties line `line`: its sub-menu, custom application and help screen
// are queued for release and every field is cleared.
void empty_menu_line(MenuEditState& state, int line);

}  // namespace kv
