#pragma once
// The key table of the one-line text editor, apart from the screen: what
// each key does to the text, the cursor and the scrolling window, so the
// whole table can be tested without drawing. `edit_text_field` feeds it
// the keys it waits for and draws the state it leaves.
//
// Positions count characters of the text from 0. The cursor stands from 0
// to the end of the text; at `max_length` (after the last possible
// character) it is behind the field, where the end mark stands in for it.
// The window shows `visible` characters from `first`.

#include <cstdint>
#include <string>

#include "toolkit/field_editors.h"
#include "toolkit/key_filter.h"

namespace kv {

struct TextEdit {
  std::string text;
  int max_length = 0;
  int width = 0;  // display width; 0 shows all of max_length
  int options = 0;
  bool end_mark_outside = false;
  EditMode mode = EditMode::Overwrite;
  int cursor = 0;
  int first = 0;  // first character in the window

  int visible() const { return width != 0 ? width : max_length; }
  int length() const { return static_cast<int>(text.size()); }
  // The cursor behind the last possible character, where the end mark is.
  bool at_end_mark() const { return cursor == max_length; }
  // The cursor's column counted from the field's first column.
  int cursor_column() const { return cursor - first; }
};

// What a key came to.
enum class TextKeyResult {
  Refused,   // nothing changed; beep
  Ignored,   // nothing changed; no beep
  Changed,   // the text changed (the cursor may have moved)
  Moved,     // only the cursor or the window moved
  Leave,     // the editor ends with `leave_code` once the leaving checks pass
  Full,      // auto_enter: the field is full
  CursorShape,  // Ins: the cursor shape follows the Insert lock
};

struct TextKeyOutcome {
  TextKeyResult result = TextKeyResult::Refused;
  uint16_t leave_code = 0;
};

// Sets up an edit of `text`: cursor after the last character, the window
// scrolled so that the cursor shows. A width equal to max_length counts as
// 0.
TextEdit start_text_edit(std::string text, int max_length, int width, int options,
                         bool end_mark_outside);

// One key (the codes of the field wait: a key's code, 0E7Fh for
// Ctrl-Backspace, FB00h/FC00h with `move_count` for a click in the field).
// Exit keys and clicks outside the field are the editor's: they are not
// given here. `mode` is the Insert lock at the time of the key.
TextKeyOutcome apply_text_key(TextEdit& edit, uint16_t code, int move_count, bool auto_enter);

// The checks a non-empty text must pass before the field lets it go:
// option 0100h a file name, 0080h path parts, 2000h a path that is more
// than a bare drive. True when it may leave.
bool text_may_leave(const TextEdit& edit);

// The characters the window shows now (blanks after the text, shades for a
// masked text), `visible` of them.
std::string window_text(const TextEdit& edit);

}  // namespace kv
