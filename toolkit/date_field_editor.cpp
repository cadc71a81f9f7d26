// The date editor: an 8-column "mm-dd-yy" (or "dd-mm-yy") field whose
// digits are typed over in place; the date is checked when the field is
// left and only a valid one is stored.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "toolkit/date_time.h"
#include "toolkit/field_editors.h"
#include "toolkit/field_input.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

constexpr int DATE_COLUMNS = 8;
constexpr int LAST_DATE_COLUMN = DATE_COLUMNS - 1;
// Two-digit years above this are of the 1900s, the others of the 2000s.
constexpr int LAST_YEAR_OF_1900S = 79;

bool is_separator_column(int p) { return p == 2 || p == 5; }

// `columns` columns left (negative) or right, over the separators, inside
// the field.
int step_column(int p, int columns) {
  const int d = columns < 0 ? -1 : 1;
  p = std::clamp(p + columns, 0, LAST_DATE_COLUMN);
  if (is_separator_column(p)) p = std::clamp(p + d, 0, LAST_DATE_COLUMN);
  if (is_separator_column(p)) p -= d;
  return p;
}

// The three parts in the order shown, each 0..99.
struct DateParts {
  std::array<int, 3> value{};
  int& at_column(int p) { return value[static_cast<size_t>(p / 3)]; }
};

int full_year(int yy) { return yy > LAST_YEAR_OF_1900S ? 1900 + yy : 2000 + yy; }

}  // namespace

int edit_date_field(int beep, std::string& text, InputEvent& event, ExitKeyList exit_keys,
                    int day_first, int colour, int background) {
  int fg = 0, bg = 0;
  editing_colours(colour, background, fg, bg);
  int year = 0, month = 0, day = 0;
  unpack_dos_date(date_word_of_text(text), year, month, day);
  if (validate_date(year, month, day) != 0) {
    get_dos_date(year, month, day);
    text = std::to_string(pack_dos_date(year, month, day));
  }
  const DateParts before{day_first ? std::array<int, 3>{day, month, year % 100}
                                   : std::array<int, 3>{month, day, year % 100}};
  DateParts parts = before;
  int x = 0, y = 0;
  get_cursor_position(x, y);
  FormContext& ctx = form_context();
  ctx.field_row = y;
  ctx.field_hit_left = x;
  ctx.field_hit_right = x + LAST_DATE_COLUMN;
  int pos = 0;
  auto draw = [&] {
    char shown[16];
    std::snprintf(shown, sizeof shown, "%02d-%02d-%02d", parts.value[0] % 100,
                  parts.value[1] % 100, parts.value[2] % 100);
    put_string(x, y, fg, bg, shown);
  };
  draw();
  for (;;) {
    set_cursor_position(x + pos, y);
    show_cursor_for_insert_lock();
    const FieldInput in = wait_for_field_input(event, x + pos);
    const uint16_t code = in.code;
    if (code == 0 || is_exit_key(exit_keys, code)) {
      const int m = day_first ? parts.value[1] : parts.value[0];
      const int d = day_first ? parts.value[0] : parts.value[1];
      const int yyyy = full_year(parts.value[2]);
      // The century comes first, so 29 February 2000 is a date.
      if (validate_date(yyyy, m, d) == 0) {
        text = std::to_string(pack_dos_date(yyyy, m, d));
        hide_cursor();
        return code;
      }
      refuse_key(beep);
      parts = before;
      draw();
      continue;
    }
    const bool tens = pos % 3 == 0;
    int& part = parts.at_column(pos);
    if (code >= '0' && code <= '9') {
      const int digit = code - '0';
      part = tens ? digit * 10 + part % 10 : part / 10 * 10 + digit;
      pos = step_column(pos, 1);
    } else if (code == KEY_BACKSPACE) {
      if (pos == 0) {
        refuse_key(beep);
        continue;
      }
      pos = step_column(pos, -1);
      int& cleared = parts.at_column(pos);
      // The part is what its other digit says.
      cleared = pos % 3 == 0 ? cleared % 10 : cleared / 10;
    } else if (code == KEY_DEL) {
      part = tens ? part % 10 : part / 10;
    } else if (code == KEY_LEFT || code == KEY_RIGHT) {
      pos = step_column(pos, code == KEY_LEFT ? -1 : 1);
      continue;
    } else if (code == KEY_CURSOR_LEFT_BY || code == KEY_CURSOR_RIGHT_BY) {
      pos = step_column(pos, code == KEY_CURSOR_LEFT_BY ? -in.move_count : in.move_count);
      continue;
    } else if (code == KEY_HOME || code == KEY_END) {
      pos = code == KEY_HOME ? 0 : LAST_DATE_COLUMN;
      continue;
    } else if (code == KEY_INS || code >= KEY_CURSOR_LEFT_BY) {
      continue;
    } else {
      refuse_key(beep);
      continue;
    }
    draw();
  }
}

}  // namespace kv
