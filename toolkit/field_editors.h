#pragma once
// The three editors the form loop hands its field items to: a one-line
// text editor, a date editor and a choice editor. Each owns the keyboard
// and the mouse until a key of the exit list, a click outside the field or
// a key it passes on ends it, and returns that code. The field's place is
// where the cursor stands when the editor starts (the form loop puts it
// there) and is kept in the form state for the mouse checks.
//
// Colours of -1 and -1 (what the form loop passes) draw the field in the
// bar colours of the configuration, or in reverse video where the bar has
// the background's colour.

#include <cstdint>
#include <string>

#include "toolkit/exit_keys.h"
#include "toolkit/input_event.h"

namespace kv {

// Results besides the exit keys.
constexpr int EDIT_BAD_ARGUMENTS = -1;  // max_length outside 1..200, or the text longer
constexpr int EDIT_FIELD_FULL = -2;     // auto_enter: the field filled up (FFFEh)
constexpr int EDIT_MAX_LENGTH = 200;

// Text editor option bits (the `value` of a text item) that the editor
// acts on itself; the character filter bits of the key filters are the
// rest.
constexpr int EDIT_ANY_CHARACTER = 0x0040;   // codes above A5h may be typed too
constexpr int EDIT_MASKED = 0x0200;          // every character shown as a shade
constexpr int EDIT_LEAVE_SIDEWAYS = 0x0400;  // Left at the start, Right at the end leave
// The highest character code typed without EDIT_ANY_CHARACTER.
constexpr int LAST_PLAIN_CHARACTER = 0xA5;

// Edits `text` (at most max_length characters) in place. `width` is the
// display width, 0 to show all of max_length. Returns a key of exit_keys,
// Tab or Shift-Tab under EDIT_LEAVE_SIDEWAYS, 0 when a press outside the
// field ended the edit, EDIT_FIELD_FULL, or EDIT_BAD_ARGUMENTS before
// anything is drawn.
int edit_text_field(int max_length, ExitKeyList exit_keys, int beep, std::string& text,
                    int auto_enter, int options, int end_mark_outside, int width,
                    InputEvent& event, int colour, int background);

// Edits the DOS date word that `text` holds in decimal, in 8 columns
// ("mm-dd-yy", or "dd-mm-yy" with day_first). A date that is not valid
// starts as today. On an exit key or a press outside the field a valid
// date is stored back as decimal and the code returned; an invalid one
// beeps and is shown again as it was.
int edit_date_field(int beep, std::string& text, InputEvent& event, ExitKeyList exit_keys,
                    int day_first, int colour, int background);

// Steps `value` through entries 0 .. last: Left or a left press back,
// Right, Space or a right press on, Home and End to the ends, each
// returning its code (0 for a press). A key of exit_keys is returned at
// once; a click outside the field or a release gives 0.
int edit_choice_field(int& value, int last, InputEvent& event, ExitKeyList exit_keys);

}  // namespace kv
