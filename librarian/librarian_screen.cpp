/*
 * Holds the state the librarian's screens share and the helpers they draw and read keys with, and
 * ends the program. The exit colours have to be stored in the state before the screen is first
 * changed, because `leave_librarian_screen` clears with them. `librarian_exit` goes through that
 * same function, so an early end also closes an open database.
 */
#include "librarian/librarian_screen.h"

#include <algorithm>
#include <string>

#include "librarian/search_db.h"
#include "platform/dos.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/keyboard.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"

namespace kv {

namespace {

constexpr int SHORT_BEEP_HZ = 500;
constexpr int SHORT_BEEP_TICKS = 2;

}  // namespace

LibrarianState& librarian_state() {
  static LibrarianState state;
  return state;
}

// Assigns into the one static object, so references taken earlier stay valid; a message window
// still held is destroyed.
void reset_librarian_state() { librarian_state() = LibrarianState{}; }

// A zero from either source means no usable key, and the loop starts again. The ready key is tried
// first, so the hook and the blocking BIOS call are reached only when there is none.
uint16_t wait_key() {
  for (;;) {
    if (const uint16_t key = read_key(); key != 0) return key;
    if (input_state().idle_hook) {
      InputEvent event{};
      input_state().idle_hook(event);
    }
    // Function 00h waits inside the BIOS for the next key, so an idle
    // librarian costs no processor time.
    if (const uint16_t key = key_of_word(static_cast<uint16_t>(raw_keyboard_call(KEYBOARD_READ))); key != 0) {
      return key;
    }
  }
}

int insert_mode_on() { return test_shift_state(KEYBOARD_SHIFT_FLAGS, SHIFT_INSERT) != 0 ? 1 : 0; }

void short_beep() { tone(SHORT_BEEP_HZ, SHORT_BEEP_TICKS); }

void print_lines(int column, int row, int colour, int background, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) put_string(column, row++, colour, background, line);
}

int char_index(char character, std::string_view text) {
  const size_t at = text.find(character);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

void draw_key_help_bar(std::span<const std::string_view> keys, std::span<const std::string_view> labels, int row,
                       int key_colour, int label_colour, int background) {
  clear_row_span(2, 79, row, label_colour, background);
  const size_t n = std::min(keys.size(), labels.size());
  int sum = 0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<int>(keys[i].size() + labels[i].size()) + 1;
  // Dividing by n + 1 leaves a gap before the first key too and avoids a division by zero without
  // keys. For F1 Add and F2 Delete, sum is 6 + 9 = 15 and the gap 61 / 3 = 20, so the keys stand
  // at columns 22 and 48.
  const int gap = (76 - sum) / (static_cast<int>(n) + 1);
  int column = gap + 2;
  for (size_t i = 0; i < n; ++i) {
    const int key_length = static_cast<int>(keys[i].size());
    put_string(column, row, key_colour, background, keys[i]);
    put_string(column + key_length + 1, row, label_colour, background, labels[i]);
    column += key_length + 1 + static_cast<int>(labels[i].size()) + gap;
  }
}

void leave_librarian_screen() {
  // Nothing half-written stays behind an end from inside a merge.
  isam::FileDefinition& definition = search_state().definition;
  // A negative file number means no database is open, as when Esc on the title screen ends the
  // program.
  if (definition.data_file_number >= 0) close_search_db(definition);
  const LibrarianState& s = librarian_state();
  clear_screen(s.exit_foreground, s.exit_background);
  set_cursor_position(0, 0);
  show_cursor();
}

void librarian_exit() {
  leave_librarian_screen();
  dos::terminate(0);
}

}  // namespace kv
