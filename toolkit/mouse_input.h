#pragma once
// The mouse side of an input event: presses, releases, double clicks,
// auto-repeat and drags from the driver's counters; holding the pointer in
// a rectangle while a button drags; finding a usable driver.

#include "toolkit/input_event.h"
#include "toolkit/input_state.h"

namespace kv {

// One mouse poll for `event` (called by `poll_input` when the event has
// INPUT_MOUSE). Clears the per-poll bits, then reports what the driver
// saw since the last poll; sets `ready` when there is something.
void poll_mouse(InputEvent& event);

// The pointer's text cell from the driver into the event.
void read_pointer_cell(InputEvent& event);

// on: limits the driver's pointer range to `rect` (nothing when it already
// is, or when the pointer stands outside the rectangle). off: puts the
// pointer in the middle of its cell and gives it the area inside the
// screen frame again (rows 1..23, columns 2..77). The driver is only called
// when the event has INPUT_MOUSE.
void confine_mouse(const ConfineRect* rect, int on, InputEvent& event);

// 1 when a usable mouse driver answers: the int 33h vector is set and does
// not point at an IRET, and a reset reports at least two buttons. A
// non-zero `reset_mode` tries the driver's software reset first, then the
// full one.
int detect_mouse(int reset_mode);

}  // namespace kv
