#pragma once
// The options of `run_form`.

#include <cstdint>

namespace kv {

constexpr int FORM_START_WITH_EVENT = 0x0001;  // start with the event's code as if just read
constexpr int FORM_EVERY_EVENT = 0x0008;       // every non-zero code is returned at once
constexpr int FORM_NO_PAGE_BEEP = 0x0010;      // PgUp and PgDn at an edge do not beep
constexpr int FORM_NO_FIRST_WAIT = 0x0020;     // the first pass takes the event in hand
constexpr int FORM_KEEP_CLICKS = 0x0040;       // click counts stay when a click activates
constexpr int FORM_KEEP_HINT = 0x0080;         // the user-help hint stays when the highlight moves
constexpr int FORM_AUTO_ENTER = 0x0100;        // a text field filled up ends as Enter
constexpr int FORM_RAW_FIELD_KEYS = 0x0400;    // Tab, Enter, Shift-Tab and outside clicks as they are
constexpr int FORM_ENTER_DOWN = 0x0800;        // Enter in a field moves down, not right
constexpr int FORM_FOLLOW_BUTTON = 0x1000;     // the highlight follows a held left button
constexpr int FORM_ALWAYS_PREVIOUS = 0x2000;   // previous_item on every mouse move of the highlight
constexpr int FORM_NO_NAVIGATION = 0x4000;     // arrows, Tab, Shift-Tab, Enter on buttons beep
constexpr int FORM_HOT_KEY_CYCLE = 0x8000;     // repeated hot keys step through the items sharing them

}  // namespace kv
