/*
 * Lays out and draws a screen of lettered choices and leaves the form ready for the caller to run.
 * The two row helpers turn the number of entries into a first row and a spacing, which place both
 * the items and the frame, so list and frame move together. The items go into the form before the
 * drawing starts, because the entries are drawn from it by index. The shared form context receives
 * the range of those indexes.
 */
#include "toolkit/choice_box.h"

#include <algorithm>

#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/frames.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

constexpr int LIST_CENTRE = 39;
constexpr int FRAME_LEFT = 15;
constexpr int FRAME_RIGHT = 64;
constexpr int LEGEND_RIGHT_GROUP = 3;

}  // namespace

int choice_box_first_row(int n, int flags) {
  if (flags & CHOICE_BOX_FROM_ROW_8) return 8;
  // Longer lists are single spaced around row 11: n = 6 gives 11 - 3 + 1 = 9, so rows 9 to 14, and
  // n = 7 gives rows 8 to 14.
  if (n > 5) return 11 - n / 2 + (n % 2 == 0 ? 1 : 0);
  return 13 - n;
}

int choice_box_row_step(int n) { return n > 5 ? 1 : 2; }

int choice_box(Form& form, std::span<const std::string> entries, std::span<const uint16_t> codes,
               std::string_view title, int flags) {
  const int n = std::min(static_cast<int>(entries.size()), CHOICE_BOX_MAX_ENTRIES);
  int w = 0;
  for (int i = 0; i < n; ++i) w = std::max(w, static_cast<int>(entries[static_cast<size_t>(i)].size()));
  const int left = LIST_CENTRE - (w + 4) / 2;
  const int right = left + w + 4;
  const int first_row = choice_box_first_row(n, flags);
  const int step = choice_box_row_step(n);

  add_standard_legend(form, 1);
  FormItemSetup f3;
  // F3 has no place on the screen; it works through its hot key alone.
  f3.row = f3.row2 = f3.col = f3.col2 = f3.hit_left = f3.hit_right = UNPLACED;
  f3.hot_key1 = KEY_F3;
  f3.return_code = KEY_F3;
  f3.flags = ITEM_HIDDEN;
  const int first = add_form_item(form, 0, f3);
  FormContext& ctx = form_context();
  ctx.first_field = first;
  for (int i = 0; i < n; ++i) {
    FormItemSetup s;
    s.row = s.row2 = first_row + i * step;
    s.col = s.hit_left = left;
    s.col2 = s.hit_right = right;
    const std::string label{static_cast<char>('A' + i), ')'};
    s.label = label;
    s.data = entries[static_cast<size_t>(i)];
    s.hot_key1 = static_cast<uint16_t>('A' + i);
    s.hot_key2 = static_cast<uint16_t>('a' + i);
    s.return_code = static_cast<size_t>(i) < codes.size() ? codes[static_cast<size_t>(i)] : 0;
    s.flags = ITEM_PAD | ITEM_WINDOW;
    s.type = ITEM_TYPE_LETTERED;
    const int self = first + i + 1;
    // Up and down wrap round the list: with n = 3 the first entry's up link is first + 3 and the
    // last one's down link is first + 1. Link numbers are one higher than the indexes passed to
    // draw_form_item.
    s.link_up = first + (i + n - 1) % n + 1;
    s.link_down = first + (i + 1) % n + 1;
    s.link_left = s.link_right = self;
    add_form_item(form, 0, s);
  }
  ctx.last_field = first + std::max(n, 1) - 1;

  draw_screen_frame(title, SCREEN_LAYOUT_LOWER, n == 4 || n == 5 ? 2 : 3);
  const ColourScheme& c = config().colours;
  const auto& greeting = config().menu_greeting;
  const std::string greeting_text = get_text(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(greeting.data()), greeting.size()),
      0, greeting.size());
  put_string(-1, first_row - 4, c.contrast_colour, c.background_colour, greeting_text);
  for (int i = 0; i < n; ++i) draw_form_item(form, first + i, 0, 0);
  // An empty list is measured as one entry, which keeps the frame from closing up. Five entries
  // fill rows 8 to 16, so the frame runs from row 6 to 18.
  const int last_row = first_row + (std::max(n, 1) - 1) * step;
  draw_frame(FRAME_LEFT, first_row - 2, FRAME_RIGHT, last_row + 2, 'd', 'd', c.border_colour,
             c.background_colour);
  layout_key_legend(0, first, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0,
                    LEGEND_RIGHT_GROUP);
  return first;
}

}  // namespace kv
