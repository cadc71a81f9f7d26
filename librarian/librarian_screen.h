#pragma once
// What the librarian's screens share: the colours the screen is left in,
// the message window, the key wait, the key bar and the small helpers of
// its screens, and the end of the program.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "librarian/popup_window.h"

namespace kv {

struct LibrarianState {
  // The colours found under the cursor at the start, restored at the end.
  int exit_foreground = 7;
  int exit_background = 0;
  // The window `librarian_message` opened last; a caller of a message that
  // stays open closes it through this.
  std::unique_ptr<PopupWindow> message_window;
};

LibrarianState& librarian_state();
// Back to the program-start values (for tests).
void reset_librarian_state();

// The next key: its character for an ordinary key, its BIOS key word for an
// extended one (the key reader's ASCII-only mode); Ctrl-C is dropped with
// the error beep. Sleeps in the keyboard BIOS until a key comes; an idle
// hook, when one is installed (the tests' only), is called once before.
uint16_t wait_key();

// 1 while the keyboard's Insert lock is on (BIOS shift flags bit 80h).
int insert_mode_on();

// 500 Hz for two clock ticks, whatever the "beep on error" setting.
void short_beep();

// The texts one below the other from (column, row).
void print_lines(int column, int row, int colour, int background, std::span<const std::string_view> lines);

// The position of the character's first occurrence in the text, -1 when
// it does not occur.
int char_index(char character, std::string_view text);

// The key bar of a screen on `row`: the row blanked from column 2, then
// each key and its label, spread with equal gaps between columns 2 and 78.
// `keys` and `labels` have the same length.
void draw_key_help_bar(std::span<const std::string_view> keys, std::span<const std::string_view> labels, int row,
                       int key_colour, int label_colour, int background);

// Closes the database when it is open, clears the screen in the exit
// colours, puts the cursor at the top left and shows it: how the program
// leaves the screen.
void leave_librarian_screen();

// `leave_librarian_screen`, then the end of the program with exit code 0.
[[noreturn]] void librarian_exit();

}  // namespace kv
