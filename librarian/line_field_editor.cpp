/*
 * Runs a one-line input field at the cursor's place and hands back the key that ended it.
 * edit_line_field loops over wait_key: a key named by the exit mask leaves at once, editing keys
 * change the caller's string or the position in it, and other keys go through accepted_field_char,
 * which applies the character flags. The string changes as the user types, whatever key ends the
 * edit, so a caller that wants to undo must keep its own copy.
 */
#include "librarian/line_field_editor.h"

#include <array>

#include "librarian/librarian_screen.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

constexpr int MAX_FIELD_WIDTH = 200;

// The key of each exit-mask bit, bit 0 first.
constexpr std::array<uint16_t, 14> EXIT_KEYS = {
    KEY_ENTER, KEY_PGUP, KEY_PGDN, KEY_TAB,   KEY_SHIFT_TAB, KEY_HOME, KEY_END,
    KEY_LEFT,  KEY_RIGHT, KEY_UP,  KEY_DOWN, KEY_ESC,       KEY_F10,  KEY_F1,
};

bool is_exit_key(uint16_t key, uint32_t mask) {
  for (size_t bit = 0; bit < EXIT_KEYS.size(); ++bit) {
    // The position in EXIT_KEYS is the bit number, so the table and the EXIT_ON_ constants must
    // stay in the same order; mask 0x801 has bits 0 and 11 and matches Enter and Esc.
    if ((mask & (1u << bit)) != 0 && EXIT_KEYS[bit] == key) return true;
  }
  return false;
}

void set_normal_cursor() {
  const VideoState& v = video_state();
  set_cursor_lines(v.startup_cursor_start, v.startup_cursor_end);
}

// The cursor of the Insert lock: a block while it is on.
void set_insert_cursor() {
  if (insert_mode_on() != 0) {
    set_block_cursor();
  } else {
    set_normal_cursor();
  }
}

}  // namespace

// Extended key codes lie above 7Eh and are refused by the first test; 0 can mean refusal because
// no accepted character is below 20h.
char accepted_field_char(uint16_t key, int char_flags) {
  if (key < 0x20 || key > 0x7E) return 0;
  const char c = static_cast<char>(key);
  const bool lower = c >= 'a' && c <= 'z';
  if (lower || (c >= 'A' && c <= 'Z')) {
    // The letter setting is a two-bit value, not two switches: both bits together mean as typed,
    // neither refuses letters altogether.
    switch (char_flags & CHARS_LETTERS_AS_TYPED) {
      case CHARS_LETTERS_UPPER: return lower ? static_cast<char>(c - 'a' + 'A') : c;
      case CHARS_LETTERS_LOWER: return lower ? c : static_cast<char>(c - 'A' + 'a');
      case CHARS_LETTERS_AS_TYPED: return c;
      default: return 0;
    }
  }
  if (c >= '0' && c <= '9') return (char_flags & CHARS_DIGITS) != 0 ? c : 0;
  if (c == ' ') return (char_flags & CHARS_BLANK) != 0 ? c : 0;
  return (char_flags & CHARS_OTHERS) != 0 ? c : 0;
}

int edit_line_field(int width, uint32_t exit_mask, int beep, std::string& text, int auto_exit, int char_flags,
                    int colour, int background) {
  // This also protects draw, whose padding length would wrap round if the text were longer than
  // the width.
  if (width < 1 || width > MAX_FIELD_WIDTH || text.size() > static_cast<size_t>(width)) return FIELD_BAD_ARGUMENT;
  int column = 0, row = 0;
  get_cursor_position(column, row);
  const auto draw = [&] {
    // The padding wipes characters left on the screen when the text gets shorter.
    put_string(column, row, colour, background, text + std::string(static_cast<size_t>(width) - text.size(), ' '));
  };
  draw();
  size_t at = text.size();
  set_cursor_position(column + static_cast<int>(at), row);
  set_insert_cursor();
  for (;;) {
    const uint16_t key = wait_key();
    // Tested before the editing keys, so with EXIT_ON_LEFT in the mask the Left key ends the edit
    // and never moves the cursor.
    if (is_exit_key(key, exit_mask)) {
      set_normal_cursor();
      return key;
    }
    bool refused = false;
    switch (key) {
      case KEY_INS:
        // The keyboard has switched the lock as the key came.
        set_insert_cursor();
        break;
      case KEY_DEL:
        if (at >= text.size()) {
          refused = true;
        } else {
          text.erase(at, 1);
          draw();
        }
        break;
      case KEY_BACKSPACE:
        if (at == 0) {
          refused = true;
        } else {
          text.erase(--at, 1);
          draw();
        }
        break;
      case KEY_LEFT:
      case KEY_HOME:
        if (at == 0) {
          refused = true;
        } else {
          at = key == KEY_LEFT ? at - 1 : 0;
        }
        break;
      case KEY_RIGHT:
      case KEY_END:
        if (at >= text.size()) {
          refused = true;
        } else {
          at = key == KEY_RIGHT ? at + 1 : text.size();
        }
        break;
      default: {
        const char c = accepted_field_char(key, char_flags);
        const bool insert = insert_mode_on() != 0;
        const size_t limit = static_cast<size_t>(width);
        // Insert needs room in the text, overwrite needs a column to write in. With width 3, "ABC"
        // and at 1, an X is refused in insert mode but gives "AXC" in overwrite mode.
        if (c == 0 || (insert && text.size() >= limit) || (!insert && at >= limit)) {
          refused = true;
          break;
        }
        // At the end of the text there is nothing to overwrite, so the character is appended in
        // both modes.
        if (insert || at == text.size()) {
          text.insert(at, 1, c);
        } else {
          text[at] = c;
        }
        ++at;
        draw();
        // In overwrite mode the cursor must have passed the last column: retyping the first letter
        // of a full field does not end the edit.
        if (auto_exit != 0 && (insert ? text.size() >= limit : at >= limit)) {
          set_normal_cursor();
          return FIELD_FULL;
        }
      }
    }
    if (refused && beep != 0) short_beep();
    set_cursor_position(column + static_cast<int>(at), row);
  }
}

}  // namespace kv
