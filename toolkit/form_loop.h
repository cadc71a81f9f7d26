#pragma once
// The form loop: runs the current form until something ends it and hands
// the code back. The caller has drawn the form, set the first and last
// body fields and put the starting item into the event's current_item; it
// acts on the code and usually runs the form again.

#include <cstdint>

#include "toolkit/exit_keys.h"
#include "toolkit/form_item.h"
#include "toolkit/form_options.h"
#include "toolkit/input_event.h"

namespace kv {

// Makes `head` the current form and runs it with the FORM_* `options`.
// Buttons wait for a key or a click; fields run their editor with
// `exit_keys`. Arrows, Tab and Shift-Tab move along the items' links (a
// direction without a neighbour is returned), Enter and hot keys activate
// items, and so do mouse clicks. KEY_ACCEPT and KEY_IDLE_TIMEOUT are
// returned at once. The item current at the end goes into `final_item`.
// Returns the code, which is also left in the event. An empty form polls
// and returns the first key.
uint16_t run_form(Form& head, int& final_item, int options, ExitKeyList exit_keys,
                  InputEvent& event);

}  // namespace kv
