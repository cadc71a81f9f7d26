#pragma once
// The toolkit's current-form state, one per program: which form the hit
// test, the neighbour moves, the highlight and the layout routines work
// on, its body fields, the highlight and the place of the current field.

#include <cstdint>

#include "toolkit/form_item.h"

namespace kv {

struct FormContext {
  Form* form = nullptr;  // the current form
  // The body items of the form (the fields of a dialog as opposed to its
  // key legend and buttons); the caller sets them after building the form.
  int first_field = 0;
  int last_field = 0;
  int highlighted = -1;  // item drawn with the highlight after the last move; -1 none
  // The current item's place, for the editors and for Enter on a button.
  int field_row = 0;
  int field_col = 0;
  // The field the editor works in, for its mouse checks.
  int field_hit_left = 0;
  int field_hit_right = 0;
  int hint_place = -1;  // the user-help hint on the screen (column * 256 + row), -1 none
  // The text field being edited answers with a code of its own: its editor
  // keeps the click count, and the second press of a double click on it
  // ends the edit, so that the form activates the field.
  bool field_has_code = false;
  // A program setting made at start-up: highlighted items are drawn in the
  // bar colours.
  int highlight_bar = 1;

  int item_count() const { return form != nullptr ? form->size() : 0; }
};

FormContext& form_context();
// Back to the program-start state (for tests).
void reset_form_context();

// What a nested dialog keeps of the caller's form while its own runs.
struct SavedForm {
  Form* form = nullptr;
  int first_field = 0;
  int last_field = 0;
  uint16_t idle_timers_active = 0;
};

// Saves the current form and stops the idle status-line timers (the
// dialog's pop-up covers the status line).
SavedForm save_form_context();
// Makes the saved form current again and restarts the timers as they were.
void restore_form_context(const SavedForm& saved);

}  // namespace kv
