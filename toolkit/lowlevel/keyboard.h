#pragma once
// Key reading through the BIOS (int 16h) for work that polls for a key,
// and the keyboard's shift and lock state.

namespace kv {

// The BIOS shift-state byte (0040:0017).
constexpr int SHIFT_RIGHT_SHIFT = 0x01;
constexpr int SHIFT_LEFT_SHIFT = 0x02;
constexpr int SHIFT_CTRL = 0x04;
constexpr int SHIFT_ALT = 0x08;
constexpr int SHIFT_SCROLL_LOCK = 0x10;
constexpr int SHIFT_NUM_LOCK = 0x20;
constexpr int SHIFT_CAPS_LOCK = 0x40;
constexpr int SHIFT_INSERT = 0x80;  // on while insert mode is on in every field editor

// BIOS keyboard functions.
constexpr int KEYBOARD_READ = 0x00;
constexpr int KEYBOARD_STATUS = 0x01;
constexpr int KEYBOARD_SHIFT_FLAGS = 0x02;
constexpr int KEYBOARD_EXTENDED_STATUS = 0x11;

// Waits for a key. An ordinary character gives 0 and the character in
// `key`; a key without one (function and cursor keys) gives 1 and the scan
// code; Ctrl-C and Ctrl-Break both give 1 and 3. Callers take 0 with 27 as
// Esc.
int get_key_code(int& key);

// Calls BIOS keyboard function `function` (always 02h, read shift flags)
// and returns the flags AND `mask`.
int test_shift_state(int function, int mask);

// BIOS keyboard function `function`; returns AX.
int call_bios_keyboard(int function);

// int 16h with AH = function. For the status functions 01h and 11h: 0 when
// no key waits, else the waiting key word; for the others AX as returned.
int raw_keyboard_call(int function);

}  // namespace kv
