#pragma once
// The keyboard's shift and lock state as the BIOS keeps it (0040:0017):
// 01h right Shift, 02h left Shift, 04h Ctrl, 08h Alt, 10h Scroll Lock,
// 20h Num Lock, 40h Caps Lock, 80h Insert.
//
// Hook: only the shift-state test the key filters need, until the keyboard
// module with the rest of the key, cursor and sound routines takes it over.

namespace kv {

// The Insert lock: on while insert mode is on in every field editor.
constexpr int SHIFT_INSERT = 0x80;

// Calls BIOS keyboard function `function` (always 02h, read shift flags) and
// returns the flags AND `mask`.
int test_shift_state(int function, int mask);

}  // namespace kv
