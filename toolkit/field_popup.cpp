/*
 * Sizes a centred pop-up from its heading and its widest labelled field, opens it, then moves the
 * form's own items into it. The order matters: the size comes from the items, while their new rows
 * and columns come from the box once it is open. The legend and the field rows are drawn last,
 * when the items have their places.
 */
#include "toolkit/field_popup.h"

#include <algorithm>
#include <string>

#include "toolkit/form_context.h"
#include "toolkit/form_layout.h"
#include "toolkit/frames.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_routines.h"

namespace kv {

namespace {

constexpr int CH_SINGLE_JOIN_LEFT = 0xC7;
constexpr int CH_SINGLE_HORIZONTAL = 0xC4;
constexpr int CH_SINGLE_JOIN_RIGHT = 0xB6;

// An entry outside the list gives an empty label, so a label_base that does not cover all the
// items is harmless.
std::string_view label_of(std::span<const std::string_view> labels, int entry) {
  return entry >= 0 && entry < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(entry)]
                                                               : std::string_view{};
}

}  // namespace

int layout_field_popup(std::span<const std::string_view> labels, PopupBox& box,
                       std::string_view title, std::string_view name, int first, int end,
                       int label_base, int min_width) {
  FormContext& ctx = form_context();
  std::string heading(title);
  if (!name.empty()) heading += " '" + std::string(name) + "'";
  int w = static_cast<int>(heading.size());
  if (min_width > 0) w = std::max(w, min_width);

  Form* form = ctx.form;
  // The range is cut to the items that exist; without a form it is empty, so the loops below never
  // touch the null pointer.
  first = std::max(first, 0);
  end = form != nullptr ? std::min(end, form->size()) : first;
  const int n = std::max(end - first, 0);
  int widest = 0;
  for (int i = first; i < end; ++i) {
    const FormItem& item = *form->items[static_cast<size_t>(i)];
    widest = std::max(widest,
                      static_cast<int>(label_of(labels, i - label_base).size()) + item.max_length + 6);
  }
  // Despite its name, h counts columns: a 10-character label and a field of 8 need 24, so h is 28
  // unless the heading is wider.
  const int h = std::max(w, widest) + 4;
  // The n + 4 inner rows are heading, separator, n fields, separator and legend; the frame adds
  // two. Three fields make 9 rows, starting at row 8.
  const int top = 12 - (n + 6) / 2;
  const int result = open_popup(n + 4, h, POPUP_CENTRED, top, 0, box, 1, 1);

  const ColourScheme& c = config().colours;
  center_text(box.top + 1, box.left + 2, box.left + h + 1, heading, c.title_colour,
              c.greeting_background_colour);
  for (int row : {box.top + 2, box.top + n + 3})
    draw_hline(row, box.left + 1, CH_SINGLE_JOIN_LEFT, CH_SINGLE_HORIZONTAL, CH_SINGLE_JOIN_RIGHT, h,
               c.border_colour, c.greeting_background_colour);

  for (int i = first; i < end; ++i) {
    FormItem& item = *form->items[static_cast<size_t>(i)];
    item.row = item.row2 = box.top + 3 + (i - first);
    if (n == 1) {
      // With h 28 and a field of 8, the column is box.left + 12.
      item.col = box.left + 3 + h / 2 - item.max_length / 2 - (h % 2 == 0 ? 1 : 0);
      item.col2 = item.col + item.max_length - 1;
      item.hit_left = item.col - 1;
    } else {
      // The fields share a right edge, and the click area reaches left to a fixed column, so a
      // press beside a short field still counts.
      item.col2 = box.left + 2 + h - 4;
      item.col = item.col2 - item.max_length + 1;
      item.hit_left = box.left + 4;
    }
    item.hit_right = item.col2 + 1;
  }

  layout_key_legend(0, ctx.first_field, box.top + n + 4, box.left + 2, box.left + 2 + h, 0, 0, 0, 0);
  redraw_form_rows(labels, first, end, label_base, c.greeting_text_colour,
                   c.greeting_background_colour, 1);
  return result;
}

}  // namespace kv
