#pragma once
// The librarian's own one-line field editor: the text at the cursor,
// edited in place, never longer than its width; insert or overwrite as the
// keyboard's Insert lock says; ends on the keys of an exit mask.

#include <cstdint>
#include <string>

namespace kv {

// Exit-mask bits: the keys that end the edit and are returned.
constexpr uint32_t EXIT_ON_ENTER = 1u << 0;
constexpr uint32_t EXIT_ON_PGUP = 1u << 1;
constexpr uint32_t EXIT_ON_PGDN = 1u << 2;
constexpr uint32_t EXIT_ON_TAB = 1u << 3;
constexpr uint32_t EXIT_ON_SHIFT_TAB = 1u << 4;
constexpr uint32_t EXIT_ON_HOME = 1u << 5;
constexpr uint32_t EXIT_ON_END = 1u << 6;
constexpr uint32_t EXIT_ON_LEFT = 1u << 7;
constexpr uint32_t EXIT_ON_RIGHT = 1u << 8;
constexpr uint32_t EXIT_ON_UP = 1u << 9;
constexpr uint32_t EXIT_ON_DOWN = 1u << 10;
constexpr uint32_t EXIT_ON_ESC = 1u << 11;
constexpr uint32_t EXIT_ON_F10 = 1u << 12;
constexpr uint32_t EXIT_ON_F1 = 1u << 13;

// Character flags: the case of letters in bits 0-1, then which other
// printable characters (20h-7Eh) are taken.
constexpr int CHARS_LETTERS_UPPER = 0x01;
constexpr int CHARS_LETTERS_LOWER = 0x02;
constexpr int CHARS_LETTERS_AS_TYPED = 0x03;
constexpr int CHARS_DIGITS = 0x04;
constexpr int CHARS_BLANK = 0x08;
constexpr int CHARS_OTHERS = 0x10;
constexpr int CHARS_ALL = 0x1F;

// Results besides the exit key.
constexpr int FIELD_BAD_ARGUMENT = -1;  // width not 1-200, or the text longer than it
constexpr int FIELD_FULL = -2;          // auto-exit: the field became full

// Draws the text at the cursor in the colours, blank up to `width`, and
// edits it. Refused keys sound the short beep when `beep` is set.
int edit_line_field(int width, uint32_t exit_mask, int beep, std::string& text, int auto_exit, int char_flags,
                    int colour, int background);

// The character as the flags take it (upper- or lower-cased), or 0 when
// they refuse it.
char accepted_field_char(uint16_t key, int char_flags);

}  // namespace kv
