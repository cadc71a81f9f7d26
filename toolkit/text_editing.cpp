/*
 * Applies one key at a time to a TextEdit, which holds all the state: text, cursor, first visible
 * position, mode and options. start_text_edit builds it; apply_text_key handles the editing keys
 * itself and passes character codes to type_character, which asks the key filter before it changes
 * anything. Edits and moves then bring the window back to the cursor, and the returned outcome
 * tells the caller what happened. text_may_leave judges the finished text, and window_text gives
 * the part to show.
 */
#include "toolkit/text_editing.h"

#include <algorithm>

#include "toolkit/key_codes.h"
#include "toolkit/name_checks.h"

namespace kv {

namespace {

constexpr char SHADE = '\xB0';
// The option bits that are the key filter's.
constexpr uint16_t FILTER_BITS = FILTER_UPPER | FILTER_LOWER | FILTER_DIGITS | FILTER_SPACE |
                                 FILTER_PUNCTUATION | FILTER_HEX | FILTER_ANY | FILTER_DIRECTORY |
                                 FILTER_FILE_NAME | FILTER_FILE_NAME_NO_EXT | FILTER_PATH;

// Scrolls the window as little as it takes for the cursor to show; behind
// the last possible character the window shows the end of the field.
void keep_cursor_in_window(TextEdit& e) {
  // With 10 visible of at most 30 characters, first stays within 0 to 20. Typing the 15th
  // character puts the cursor at 15 and first at 15 - 10 + 1 = 6; a backspace then leaves 14
  // characters and pulls first back to 14 + 1 - 10 = 5.
  const int v = e.visible();
  const int last_first = std::max(0, e.max_length - v);
  if (e.at_end_mark()) {
    e.first = last_first;
    return;
  }
  if (e.cursor < e.first) {
    e.first = e.cursor;
  } else if (e.cursor > e.first + v - 1) {
    e.first = e.cursor - v + 1;
  }
  // The window never starts further right than the end of the text and
  // one blank: after deleting at the end it would show only blanks, with
  // the text hidden to its left.
  e.first = std::min(e.first, std::max(0, e.length() + 1 - v));
  e.first = std::clamp(e.first, 0, last_first);
}

// A path field never gets two backslashes side by side: deleting the
// character at `index` must not join two of them.
bool joins_backslashes(const TextEdit& e, int index) {
  // `index` is the character to be deleted, not the cursor: in "C:\A\B" deleting index 3 would
  // join the backslashes at 2 and 4, so it is refused.
  if (!(e.options & FILTER_DIRECTORY)) return false;
  const int before = index - 1;
  const int after = index + 1;
  return before >= 0 && after < e.length() && e.text[static_cast<size_t>(before)] == '\\' &&
         e.text[static_cast<size_t>(after)] == '\\';
}

TextKeyOutcome outcome(TextKeyResult r, uint16_t leave = 0) { return {r, leave}; }

TextKeyOutcome type_character(TextEdit& e, uint16_t code, bool auto_enter) {
  uint16_t key = code;
  const uint16_t filter = static_cast<uint16_t>(e.options) & FILTER_BITS;
  if (filter_field_key(filter, key, static_cast<size_t>(e.cursor), e.text, e.mode) != 0)
    return outcome(TextKeyResult::Refused);
  // Taken from key after the filter has run, not from code, so a change the filter makes to key
  // reaches the text.
  const char ch = static_cast<char>(key & 0xFF);
  const bool insert = e.mode == EditMode::Insert;
  // Inserting needs room in the text, overwriting only a position below the limit: a full field of
  // 8 refuses an insertion but still takes an overwrite at position 3.
  if (insert ? e.length() >= e.max_length : e.cursor >= e.max_length)
    return outcome(TextKeyResult::Refused);
  // An H typed first into an empty digits field makes it a hexadecimal
  // number for the rest of this edit.
  if ((e.options & FILTER_DIGITS) && !(e.options & (FILTER_UPPER | FILTER_LOWER)) && e.text.empty() &&
      (ch == 'H' || ch == 'h'))
    e.options |= FILTER_HEX;
  // The character goes in only now, as the test for a first H needs the text still empty.
  const size_t at = static_cast<size_t>(e.cursor);
  // Overwriting at the end of the text has nothing to replace, so it appends.
  if (insert || at >= e.text.size()) {
    e.text.insert(at, 1, ch);
  } else {
    e.text[at] = ch;
  }
  ++e.cursor;
  keep_cursor_in_window(e);
  // Overwriting reports Full only once the cursor passes the last position, so correcting the
  // middle of a full field does not end the edit.
  if (auto_enter && (insert ? e.length() == e.max_length : e.cursor == e.max_length))
    return outcome(TextKeyResult::Full);
  return outcome(TextKeyResult::Changed);
}

}  // namespace

TextEdit start_text_edit(std::string text, int max_length, int width, int options,
                         bool end_mark_outside) {
  TextEdit e;
  e.text = std::move(text);
  e.max_length = max_length;
  // A width equal to max_length and a negative one are both stored as 0, so one value stands for
  // either case.
  e.width = width == max_length || width < 0 ? 0 : width;
  e.options = options;
  e.end_mark_outside = end_mark_outside;
  // Editing starts behind the last character, so a text longer than the window first shows its
  // end.
  e.cursor = e.length();
  keep_cursor_in_window(e);
  return e;
}

TextKeyOutcome apply_text_key(TextEdit& e, uint16_t code, int move_count, bool auto_enter) {
  const int len = e.length();
  switch (code) {
    // The mode is not switched here; the caller only learns that the key came.
    case KEY_INS: return outcome(TextKeyResult::CursorShape);
    case KEY_BACKSPACE:
      // Both tests come before the erase, so a refused key leaves text and cursor untouched.
      if (e.cursor == 0 || joins_backslashes(e, e.cursor - 1)) return outcome(TextKeyResult::Refused);
      e.text.erase(static_cast<size_t>(e.cursor - 1), 1);
      --e.cursor;
      keep_cursor_in_window(e);
      return outcome(TextKeyResult::Changed);
    case KEY_DEL:
      if (e.cursor >= len || e.at_end_mark() || joins_backslashes(e, e.cursor))
        return outcome(TextKeyResult::Refused);
      e.text.erase(static_cast<size_t>(e.cursor), 1);
      keep_cursor_in_window(e);
      return outcome(TextKeyResult::Changed);
    case KEY_LEFT:
    case KEY_CURSOR_LEFT_BY: {
      const bool by_mouse = code == KEY_CURSOR_LEFT_BY;
      // At the left edge a mouse move is dropped quietly, while the key leaves the field as
      // Shift-Tab would if the options allow it, and is otherwise refused.
      if (e.cursor == 0) {
        if (by_mouse) return outcome(TextKeyResult::Ignored);
        if (e.options & EDIT_LEAVE_SIDEWAYS) return outcome(TextKeyResult::Leave, KEY_SHIFT_TAB);
        return outcome(TextKeyResult::Refused);
      }
      const int step = by_mouse ? move_count : 1;
      if (step <= 0) return outcome(TextKeyResult::Ignored);
      // A mouse step may be larger than the way left: 5 steps from position 3 stop at 0.
      e.cursor = std::max(0, e.cursor - step);
      keep_cursor_in_window(e);
      return outcome(TextKeyResult::Moved);
    }
    case KEY_RIGHT:
    case KEY_CURSOR_RIGHT_BY: {
      const bool by_mouse = code == KEY_CURSOR_RIGHT_BY;
      // The end mark counts as the right edge too; leaving from here acts as Tab.
      if (e.cursor >= len || e.at_end_mark()) {
        if (by_mouse) return outcome(TextKeyResult::Ignored);
        if (e.options & EDIT_LEAVE_SIDEWAYS) return outcome(TextKeyResult::Leave, KEY_TAB);
        return outcome(TextKeyResult::Refused);
      }
      const int step = by_mouse ? move_count : 1;
      if (step <= 0) return outcome(TextKeyResult::Ignored);
      e.cursor = std::min(len, e.cursor + step);
      keep_cursor_in_window(e);
      return outcome(TextKeyResult::Moved);
    }
    case KEY_HOME:
      if (e.cursor == 0) return outcome(TextKeyResult::Refused);
      e.cursor = 0;
      e.first = 0;
      return outcome(TextKeyResult::Moved);
    case KEY_WORD_CTRL_BACKSPACE:
      if (e.cursor == 0) return outcome(TextKeyResult::Refused);
      // On the field's last position the character under the cursor goes
      // too, so the whole text is cleared.
      if (e.cursor == e.max_length - 1 && !e.end_mark_outside) {
        e.text.clear();
      } else {
        // Only the part before the cursor goes: "REPORT" with the cursor at 3 becomes "ORT" with
        // the cursor at 0.
        e.text.erase(0, static_cast<size_t>(e.cursor));
      }
      e.cursor = 0;
      e.first = 0;
      return outcome(TextKeyResult::Changed);
    case KEY_END:
      if (e.cursor >= len) return outcome(TextKeyResult::Refused);
      e.cursor = len;
      keep_cursor_in_window(e);
      return outcome(TextKeyResult::Moved);
    case KEY_CTRL_END:
      if (e.cursor >= len) return outcome(TextKeyResult::Refused);
      // The cursor keeps its place and is now the end of the text: "ABCDEF" with the cursor at 2
      // becomes "AB".
      e.text.erase(static_cast<size_t>(e.cursor));
      keep_cursor_in_window(e);
      return outcome(TextKeyResult::Changed);
    // These codes are not typing, so they are ignored instead of falling through to Refused.
    case KEY_IDLE_TIMEOUT:
    case KEY_ACCEPT: return outcome(TextKeyResult::Ignored);
    default: break;
  }
  // Codes outside this range are refused before the key filter sees them.
  const int last = (e.options & EDIT_ANY_CHARACTER) ? 0xFF : LAST_PLAIN_CHARACTER;
  if (code >= 0x20 && code <= last) return type_character(e, code, auto_enter);
  return outcome(TextKeyResult::Refused);
}

bool text_may_leave(const TextEdit& e) {
  // An empty field may be left whatever its options; check_file_name would refuse it, as it wants
  // at least one character. Otherwise each option set adds its own check and all must pass.
  if (e.text.empty()) return true;
  if ((e.options & FILTER_FILE_NAME) && check_file_name(e.text) != 1) return false;
  if ((e.options & FILTER_DIRECTORY) && check_path_components(e.text) != 1) return false;
  if ((e.options & FILTER_PATH) && check_path_end(e.text) != 1) return false;
  return true;
}

std::string window_text(const TextEdit& e) {
  const int v = e.visible();
  // The result has the full window width whatever the text's length, so drawing it also blanks
  // cells left over from a longer text.
  std::string shown(static_cast<size_t>(std::max(v, 0)), ' ');
  for (int i = 0; i < v; ++i) {
    const int index = e.first + i;
    if (index >= e.length()) break;
    shown[static_cast<size_t>(i)] =
        (e.options & EDIT_MASKED) ? SHADE : e.text[static_cast<size_t>(index)];
  }
  return shown;
}

}  // namespace kv
