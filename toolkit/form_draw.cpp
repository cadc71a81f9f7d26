/*
 * Paints form items from their records, the configuration's colours and the current-form state.
 * draw_form_item composes the whole item as one padded string, writes it in the text colour, then
 * writes the label, the shades of a masked field or the mnemonic letter over it. The user-help
 * hint comes last; its place is kept in the form context between calls, so that drawing one item
 * without the highlight can erase what an earlier highlighted one showed.
 */
#include "toolkit/form_draw.h"

#include <algorithm>
#include <cstdio>

#include "toolkit/date_time.h"
#include "toolkit/form_context.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

constexpr int WHITE = 15;
constexpr int BLACK = 0;
constexpr char SHADE = '\xB0';
constexpr char DOUBLE_LINE = '\xCD';
constexpr int SCREEN_COLUMNS = 80;

struct ItemColours {
  int text;
  int label;
  int background;
};

bool in_body(int index) {
  const FormContext& ctx = form_context();
  return index >= ctx.first_field && index <= ctx.last_field;
}

// The highlight replaces the item's colours altogether, but counts for nothing while highlight_bar
// is 0. Otherwise ITEM_WINDOW picks the pop-up colours and ITEM_TITLE the title colour.
ItemColours item_colours(const FormItem& item, int index, bool highlighted) {
  const ColourScheme& c = config().colours;
  const bool window = (item.flags & ITEM_WINDOW) != 0;
  if (highlighted && form_context().highlight_bar) {
    const int base = window ? c.greeting_background_colour : c.background_colour;
    if (c.bar_colour != base) return {c.bar_text_colour, c.bar_letter_colour, c.bar_colour};
    // The bar would not show on its own background: reverse video.
    const int reverse = window ? c.bar_text_colour : c.selection_colour;
    return {base, base, reverse};
  }
  if (window) {
    const int fg = (item.flags & ITEM_TITLE) ? c.title_colour : c.greeting_text_colour;
    return {fg, fg, c.greeting_background_colour};
  }
  const int fg = (item.flags & ITEM_TITLE) ? c.title_colour : c.selection_colour;
  // Labels outside the body fields stand out in white, or in black where the background is itself
  // white; inside the body they share the text colour.
  const int outside_label = c.background_colour == WHITE ? BLACK : WHITE;
  return {fg, in_body(index) ? fg : outside_label, c.background_colour};
}

std::string cut(std::string text, int width) {
  if (width <= 0) return {};
  if (static_cast<int>(text.size()) > width) text.resize(static_cast<size_t>(width));
  return text;
}

// The user-help hint of a field in the body, when the configuration shows
// the Alt-H key.
void draw_hint(const FormItem& item, int index, bool highlighted) {
  FormContext& ctx = form_context();
  if (item.hint == -1) return;
  if (!(config().function_key_flags & FKEY_ALT_H_SHOWN) || !in_body(index)) return;
  const ColourScheme& c = config().colours;
  // Column and row are packed in one number: 5144 is 20 * 256 + 24, so column 20, row 24. The
  // place is remembered because the erasing call may be for an item whose own hint differs.
  if (highlighted && item.hint > 0) {
    ctx.hint_place = item.hint;
    put_string(item.hint >> 8, item.hint & 0xFF, c.border_colour, c.background_colour,
               USER_HELP_HINT);
  } else if (!highlighted && ctx.hint_place >= 0) {
    put_string(ctx.hint_place >> 8, ctx.hint_place & 0xFF, c.border_colour, c.background_colour,
               std::string(USER_HELP_HINT_ERASE, DOUBLE_LINE));
    ctx.hint_place = -1;
  }
}

}  // namespace

uint16_t date_word_of_text(std::string_view date_text) {
  uint32_t value = 0;
  for (char ch : date_text) {
    if (ch < '0' || ch > '9') break;
    // The mask stops long input from overflowing 32 bits and leaves the low 16 bits exact, so
    // "70000" gives 4464. Reading ends at the first character that is not a digit; an empty text
    // gives 0.
    value = (value * 10 + static_cast<uint32_t>(ch - '0')) & 0xFFFFF;
  }
  return static_cast<uint16_t>(value);
}

void format_choice_text(const ItemChoices& list, std::string& out, int index, int width,
                        uint16_t flags) {
  out.clear();
  if (width <= 0) return;
  std::string entry(list.entry(index));  // blank outside the list
  if (static_cast<int>(entry.size()) > width) entry.resize(static_cast<size_t>(width));
  const std::string fill(static_cast<size_t>(width) - entry.size(), ' ');
  out = (flags & ITEM_RIGHT_ALIGN) ? fill + entry : entry + fill;
}

// Year 1995, month 3, day 15 comes out as "03-15-95", or "15-03-95" with day_first.
void format_date_text(std::string_view date_text, std::string& out, int day_first) {
  int year = 0, month = 0, day = 0;
  unpack_dos_date(date_word_of_text(date_text), year, month, day);
  char text[16];
  if (day_first) {
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", day, month, year % 100);
  } else {
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", month, day, year % 100);
  }
  out = text;
}

void draw_form_item(Form& head, int index, int highlighted, int keep_hint) {
  FormContext& ctx = form_context();
  // Forgetting the place first gives draw_hint nothing to erase. This happens even when the item
  // turns out to be hidden or absent.
  if (keep_hint) ctx.hint_place = -1;
  FormItem* found = get_form_item(head, index);
  if (found == nullptr || (found->flags & ITEM_HIDDEN)) return;
  const FormItem& item = *found;
  const ItemColours colours = item_colours(item, index, highlighted != 0);

  const bool labelled = (item.flags & ITEM_LABELLED) != 0;
  const bool text_like = item.type == ITEM_TYPE_TEXT || item.type == ITEM_TYPE_LETTERED;
  const int start = text_like && labelled ? item.hit_left : item.col;
  const bool label_shown = !(item.type == ITEM_TYPE_TEXT && !labelled) && !item.label.empty();
  // Nothing is written past the item's last column or the screen's edge.
  const int width = std::min(item.col2 - start + 1, SCREEN_COLUMNS - start);
  const int pad = (item.flags & ITEM_PAD) ? 1 : 0;
  const bool masked = item.type == ITEM_TYPE_TEXT && (item.value & FIELD_MASKED);

  if (width > 0 && start >= 0) {
    std::string text(static_cast<size_t>(pad), ' ');
    if (label_shown) text += item.label + ' ';
    // Where the value begins within the drawn text: a pad blank and the label "F1 " put it at
    // offset 4. The shades and the mnemonic are placed from here.
    const int value_offset = static_cast<int>(text.size());
    std::string value;
    if (item.type == ITEM_TYPE_CHOICE || (item.choice_last & CHOICE_LIST_ENTRY)) {
      // A value past the last entry shows blank.
      const bool past = item.type == ITEM_TYPE_CHOICE && item.value > item.choice_last;
      // Index -1 lies outside every list and so yields blanks. The width leaves room for a pad on
      // both sides.
      format_choice_text(item.choices, value, past ? -1 : item.value, item.col2 - start + 1 - 2 * pad,
                         item.flags);
    } else if (item.type == ITEM_TYPE_DATE) {
      format_date_text(item.data.get(), value, item.max_length != 0);
    } else if (!masked) {
      value = item.data.get();
    }
    text = cut(text + value, width);
    // Filling up to the full width overwrites what a longer earlier text left behind.
    text.resize(static_cast<size_t>(width), ' ');
    put_string(start, item.row, colours.text, colours.background, text);

    if (masked) {
      // One shade per character, never past the field.
      const int shades = std::min(static_cast<int>(item.data.get().size()), width - value_offset);
      if (shades > 0)
        put_string(start + value_offset, item.row, colours.text, colours.background,
                   std::string(static_cast<size_t>(shades), SHADE));
    }
    if (label_shown)
      put_string(start + pad, item.row, colours.label, colours.background,
                 cut(item.label, width - pad));
    // The mnemonic counts from the start of the value, not of the label. Both limits are needed:
    // the letter must exist in the value and must not have been cut off. Masked fields are left
    // out, as this would show a real character.
    if (item.mnemonic >= 0 && !masked) {
      const int at = value_offset + item.mnemonic;
      if (at < width && item.mnemonic < static_cast<int>(value.size()))
        put_string(start + at, item.row, colours.label, colours.background,
                   std::string(1, text[static_cast<size_t>(at)]));
    }
  }
  draw_hint(item, index, highlighted != 0);
}

}  // namespace kv
