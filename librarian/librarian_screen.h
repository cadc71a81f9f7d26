#pragma once
// What the librarian's screens share: the colours the screen is left in,
// the message window, the key wait and the end of the program.

#include <cstdint>
#include <memory>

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
// the error beep. While none waits the toolkit's idle hook, when one is
// installed, is called between polls.
uint16_t wait_key();

// Closes the database when it is open, clears the screen in the exit
// colours, puts the cursor at the top left, shows it and ends the program
// with exit code 0.
[[noreturn]] void librarian_exit();

}  // namespace kv
