// Plain editors: typing at the end of a text, the digits of a date, the
// steps of a choice, with the exit keys and the click outside the field
// that the form loop relies on.

#include "toolkit/field_editors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "toolkit/date_time.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/keyboard.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/speaker.h"

namespace kv {

namespace {

// Shown in place of each typed character under EDIT_MASKED; only the copy that is drawn changes,
// never the text itself.
constexpr char SHADE = '\xB0';
constexpr int DATE_COLUMNS = 8;
constexpr int LAST_TYPED_CHAR = 0xA5;
constexpr int EDIT_ANY_CHARACTER = 0x0040;

// The configured colours are used only when both arguments are -1; a single -1 is passed through
// as it stands. A bar in the background's own colour would not stand out, so that case draws the
// background colour on the selection colour.
void editing_colours(int colour, int background, int& fg, int& bg) {
  fg = colour;
  bg = background;
  if (colour != -1 || background != -1) return;
  const ColourScheme& c = config().colours;
  if (c.bar_colour != c.background_colour) {
    fg = c.bar_text_colour;
    bg = c.bar_colour;
  } else {
    fg = c.background_colour;
    bg = c.selection_colour;
  }
}

void refuse(int beep) {
  if (beep) sound_error_beep(1, 1);
}

// Called on each pass of the editing loops, so a changed Insert lock shows after the next key. The
// shape is the lock's only effect here: text is still appended at the end and date digits still
// overwrite.
void show_cursor_for_mode() {
  if (test_shift_state(KEYBOARD_SHIFT_FLAGS, SHIFT_INSERT)) {
    set_block_cursor();
  } else {
    show_cursor();
  }
}

// Both hit columns belong to the field. The answer rests on the place stored in the form state, so
// that must be set before any wait for input.
bool outside_field(const InputEvent& e) {
  const FormContext& ctx = form_context();
  return e.pointer_row != ctx.field_row || e.pointer_col < ctx.field_hit_left ||
         e.pointer_col > ctx.field_hit_right;
}

// Waits for a key, or for a press outside the field (code 0). Presses
// inside the field and auto-repeats without a key are passed over.
int wait_for_field_input(InputEvent& e) {
  // Clicks counted before the wait, such as the one that chose this field, must not pass for a
  // press outside it through left_clicks below.
  reset_left_clicks(e);
  reset_right_clicks(e);
  for (;;) {
    while (!poll_input(e)) {
    }
    // Tested on the raw word and before e.code, so that Ctrl-Backspace comes back as its own value
    // whatever code the event carries.
    if (e.raw_key == KEY_WORD_CTRL_BACKSPACE) return KEY_WORD_CTRL_BACKSPACE;
    if (e.code != 0) return e.code;
    if ((e.flags & INPUT_NEW_PRESS) && outside_field(e) &&
        ((e.flags & INPUT_LEFT_HELD) || e.left_clicks != 0))
      return 0;
  }
}

// The part of the text that shows in a window of `width` columns (0: the
// whole max_length), so that the end of the text stays in view.
std::string visible_text(const std::string& text, int max_length, int width) {
  // One column is kept blank for the cursor while more can be typed: with width 10, max_length 20
  // and 12 characters, the last 9 and a space are shown. At max_length nothing more fits, so the
  // last 10 characters fill the window.
  const int len = static_cast<int>(text.size());
  if (width == 0) return text + std::string(static_cast<size_t>(max_length - len), ' ');
  if (len < width) return text + std::string(static_cast<size_t>(width - len), ' ');
  if (len == max_length) return text.substr(static_cast<size_t>(len - width));
  return text.substr(static_cast<size_t>(len - width + 1)) + " ";
}

}  // namespace

int edit_text_field(int max_length, ExitKeyList exit_keys, int beep, std::string& text,
                    int auto_enter, int options, int end_mark_outside, int width,
                    InputEvent& event, int colour, int background) {
  (void)end_mark_outside;
  // Rejecting a text longer than max_length also keeps the padding count in visible_text from
  // going negative, which as a size_t would become a huge length.
  if (max_length < 1 || max_length > EDIT_MAX_LENGTH || static_cast<int>(text.size()) > max_length)
    return EDIT_BAD_ARGUMENTS;
  // A window as wide as the longest text never scrolls, so it is handled as width 0, and so is a
  // negative width.
  if (width == max_length || width < 0) width = 0;
  int fg = 0, bg = 0;
  editing_colours(colour, background, fg, bg);
  int x = 0, y = 0;
  get_cursor_position(x, y);
  FormContext& ctx = form_context();
  const int visible = width != 0 ? width : max_length;
  // The place is taken from the cursor and must be stored before the first wait, which judges
  // presses by it. The right edge takes in the column just after the window.
  ctx.field_row = y;
  ctx.field_hit_left = x;
  ctx.field_hit_right = x + visible;
  hide_cursor();
  // The click that entered the field is not a click inside it.
  if (event.flags & INPUT_MOUSE) event.flags |= INPUT_AWAIT_RELEASE;
  const int last_char = (options & EDIT_ANY_CHARACTER) ? 0xFF : LAST_TYPED_CHAR;
  for (;;) {
    // The whole window is rebuilt from the text on each pass, so the key handling below only has
    // to change the string.
    std::string shown = visible_text(text, max_length, width);
    if (options & EDIT_MASKED) {
      for (size_t i = 0; i < shown.size() && i < text.size(); ++i) shown[i] = SHADE;
    }
    put_string(x, y, fg, bg, shown);
    // The cursor stands just after the text, or on the last column once the text reaches it: 12
    // characters in a 10-column window give column 9.
    const int column = std::min(static_cast<int>(text.size()), visible - 1);
    set_cursor_position(x + std::max(column, 0), y);
    show_cursor_for_mode();
    const int code = wait_for_field_input(event);
    // Exit keys are looked up before any editing, so a listed Backspace or printable character
    // ends the edit instead of changing the text. The text is edited in place, so nothing has to
    // be stored or undone here.
    if (code == 0 || is_exit_key(exit_keys, static_cast<uint16_t>(code))) {
      hide_cursor();
      return code;
    }
    if (code == KEY_BACKSPACE) {
      if (text.empty()) {
        refuse(beep);
      } else {
        text.pop_back();
      }
    } else if (code >= 0x20 && code <= last_char) {
      if (static_cast<int>(text.size()) >= max_length) {
        refuse(beep);
        continue;
      }
      text.push_back(static_cast<char>(code));
      // Only a character typed now can trigger this; a field that is already full on entry stays
      // open.
      if (auto_enter && static_cast<int>(text.size()) == max_length) {
        put_string(x, y, fg, bg, visible_text(text, max_length, width));
        hide_cursor();
        return EDIT_FIELD_FULL;
      }
    } else if (code != KEY_IDLE_TIMEOUT && code != KEY_ACCEPT) {
      // An idle time-out or KEY_ACCEPT that is not an exit key is dropped without a beep.
      refuse(beep);
    }
  }
}

int edit_date_field(int beep, std::string& text, InputEvent& event, ExitKeyList exit_keys,
                    int day_first, int colour, int background) {
  int fg = 0, bg = 0;
  editing_colours(colour, background, fg, bg);
  int year = 0, month = 0, day = 0;
  unpack_dos_date(date_word_of_text(text), year, month, day);
  if (validate_date(year, month, day) != 0) {
    // Today's date is written to the text at once, not only on leaving, so the caller's text
    // changes even before a key is pressed.
    get_dos_date(year, month, day);
    text = std::to_string(pack_dos_date(year, month, day));
  }
  // The three parts as shown, each two digits.
  std::array<int, 3> parts{};
  // year, month and day are not changed once editing starts, so calling this again brings back the
  // starting date.
  auto load = [&] {
    parts = day_first ? std::array<int, 3>{day, month, year % 100}
                      : std::array<int, 3>{month, day, year % 100};
  };
  load();
  int x = 0, y = 0;
  get_cursor_position(x, y);
  FormContext& ctx = form_context();
  ctx.field_row = y;
  ctx.field_hit_left = x;
  ctx.field_hit_right = x + DATE_COLUMNS - 1;
  int pos = 0;  // column in the field, never on a separator
  // A step that lands on a separator goes one further the same way: 1 to 3 going right, 3 to 1
  // going left. At the ends the position stays at 0 or 7.
  auto step = [](int p, int d) {
    p = std::clamp(p + d, 0, DATE_COLUMNS - 1);
    if (p == 2 || p == 5) p = std::clamp(p + d, 0, DATE_COLUMNS - 1);
    return p;
  };
  for (;;) {
    char shown[16];
    std::snprintf(shown, sizeof shown, "%02d-%02d-%02d", parts[0], parts[1], parts[2]);
    put_string(x, y, fg, bg, shown);
    set_cursor_position(x + pos, y);
    show_cursor_for_mode();
    const int code = wait_for_field_input(event);
    if (code == 0 || is_exit_key(exit_keys, static_cast<uint16_t>(code))) {
      // Undoes the order chosen in load, so validation gets month and day right in either layout.
      const int m = day_first ? parts[1] : parts[0];
      const int d = day_first ? parts[0] : parts[1];
      const int yy = parts[2];
      // DOS dates begin in 1980, so 80 to 99 mean 1980 to 1999 and 00 to 79 mean 2000 to 2079.
      const int full_year = yy > 79 ? 1900 + yy : 2000 + yy;
      if (validate_date(full_year, m, d) == 0) {
        text = std::to_string(pack_dos_date(full_year, m, d));
        hide_cursor();
        return code;
      }
      // This beep ignores the beep argument. The exit key or press is dropped too, so the editor
      // cannot be left with an invalid date.
      refuse(1);
      load();  // the date it held before
      continue;
    }
    // Position 4, for example, is part 1 and its units digit.
    const int part = pos / 3;
    const bool tens = pos % 3 == 0;
    if (code >= '0' && code <= '9') {
      const int digit = code - '0';
      // The other digit is kept: typing 3 on 12 gives 32 on the tens and 13 on the units. An
      // impossible value may stand for a while, since the date is checked only on leaving.
      parts[static_cast<size_t>(part)] =
          tens ? digit * 10 + parts[static_cast<size_t>(part)] % 10
               : parts[static_cast<size_t>(part)] / 10 * 10 + digit;
      pos = step(pos, 1);
    } else if (code == KEY_LEFT) {
      pos = step(pos, -1);
    } else if (code == KEY_RIGHT) {
      pos = step(pos, 1);
    } else if (code == KEY_HOME) {
      pos = 0;
    } else if (code == KEY_END) {
      pos = DATE_COLUMNS - 1;
    } else if (code == KEY_INS || code >= KEY_CURSOR_LEFT_BY) {
      // nothing
    } else {
      // Insert and the codes from KEY_CURSOR_LEFT_BY up are passed over silently by the branch
      // before this one.
      refuse(beep);
    }
  }
}

// Unlike the other two editors, this one does not record the field's place: the form state must
// already hold it. Each step returns at once, so the caller has to call again for the next.
int edit_choice_field(int& value, int last, InputEvent& event, ExitKeyList exit_keys) {
  hide_cursor();
  for (;;) {
    while (!poll_input(event)) {
    }
    const uint16_t code = event.code;
    // Dragging with the left button held ends the edit wherever the pointer is, without changing
    // the value.
    if ((event.flags & INPUT_DRAG) && (event.flags & INPUT_LEFT_HELD)) return 0;
    if ((event.flags & INPUT_DRAG) && (event.flags & INPUT_RIGHT_HELD)) {
      reset_right_clicks(event);
      continue;
    }
    const bool mouse_only = code == 0;
    // The pointer matters only for events without a key; a key acts on the field wherever the
    // mouse stands.
    const bool outside = mouse_only && outside_field(event);
    if (code != 0 && is_exit_key(exit_keys, code)) return code;
    const bool press = mouse_only && (event.flags & INPUT_NEW_PRESS);
    const bool left_press = press && (event.flags & INPUT_LEFT_EVENT);
    const bool right_press = press && !left_press && (event.flags & INPUT_RIGHT_EVENT);
    if (!outside) {
      if (code == KEY_INS) continue;
      if (code == KEY_HOME) {
        value = 0;
        return code;
      }
      if (code == KEY_END) {
        value = last;
        return code;
      }
      if (code == KEY_LEFT || left_press) {
        // Steps wrap around: with last 3, going back from 0 gives 3 and going on from 3 gives 0. A
        // value outside the range is brought back to an end on the side it is stepped past.
        value = value <= 0 ? last : value - 1;
        return code;
      }
      if (code == KEY_RIGHT || code == KEY_SPACE || right_press) {
        value = value >= last ? 0 : value + 1;
        return code;
      }
    }
    if (mouse_only) return 0;  // a press outside the field, a release
    // Only a key with no meaning here gets this far; it beeps and the wait goes on.
    reset_left_clicks(event);
    reset_right_clicks(event);
    sound_error_beep(1, 1);
  }
}

}  // namespace kv
