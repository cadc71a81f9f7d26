/*
 * Turns the number of described options into a framed menu page. The steps must run in order:
 * bind_option_lines ties form fields to their menu lines, count_menu_options trims the
 * descriptions and settles the selection, and layout_menu_page places the fields for that count.
 * The count must come from trimmed descriptions, because the layout hides a field only when its
 * description is empty. The box also fixes the greeting row, kept in the shared status line state,
 * and the title rows above it.
 */
#include "shell/menu_page_layout.h"

#include <algorithm>
#include <vector>

#include "shell/shell_strings.h"
#include "shell/status_lines.h"
#include "toolkit/form_draw.h"
#include "toolkit/frames.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"

namespace kv {

namespace {

// Only ASCII letters change case; a digit or a code above 127 comes back as it is, so its two hot
// keys are equal.
uint16_t upper_letter(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<uint16_t>(c - 32) : c; }
uint16_t lower_letter(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 32) : c; }

void draw_titles(const MenuBox& box, const MenuPathEntry& level) {
  const ConfigRecord& cfg = config();
  const ColourScheme& c = cfg.colours;
  const int greeting_row = greeting_row_for(box.top);
  // Halving the greeting row leaves space for a second title: a box top of 6 gives greeting row 5,
  // title row 2 and second title row 3.
  const int title_row = greeting_row / 2;
  const bool main_menu = menu_depth() == 0;
  const std::string title = main_menu ? text_of(cfg.menu_title_1) : level.title;
  const int spaced = draw_menu_title(title_row, title, 0, c.title_colour, c.background_colour);
  if (main_menu) {
    const std::string second = text_of(cfg.menu_title_2);
    if (!second.empty()) {
      // A short second title follows the first one's spacing, so under a long, unspaced first
      // title it stays unspaced too.
      if (spaced != 0 && second.size() < MENU_TITLE_SPACING_LIMIT) {
        draw_menu_title(title_row + 1, second, 0, c.title_colour, c.background_colour);
      } else {
        center_text(title_row + 1, 0, 79, second, c.title_colour, c.background_colour);
      }
    }
  }
  status_line_state().greeting_period = GREETING_NOT_DRAWN;
  const std::string greeting = text_of(cfg.menu_greeting);
  if ((cfg.display_flags & DISPLAY_GREETING) == 0 && !greeting.empty()) {
    center_text(greeting_row, 0, 79, " " + greeting + " ", c.contrast_colour, c.greeting_background_colour);
  }
}

}  // namespace

MenuLine* MenuOptionFields::line(int item) const {
  const int place = item - first;
  if (place < 0 || place >= count() || place >= static_cast<int>(lines.size())) return nullptr;
  return lines[static_cast<size_t>(place)];
}

MenuOptionFields bind_option_lines(FormFields form_fields, int first, int end, MenuPage& first_page,
                                   MenuPage& second_page) {
  MenuOptionFields options;
  options.first = first;
  // Capping the range at MENU_OPTION_COUNT items keeps item - first inside the lines array; items
  // outside the form are skipped and keep their nullptr.
  options.end = std::min(end, first + static_cast<int>(MENU_OPTION_COUNT));
  for (int item = first; item < options.end; ++item) {
    if (item < 0 || item >= static_cast<int>(form_fields.size())) continue;
    const char* description = form_fields[static_cast<size_t>(item)].data;
    if (description == nullptr) continue;
    options.lines[static_cast<size_t>(item - first)] = line_of_description(first_page, second_page, description);
  }
  return options;
}

MenuPageGeometry menu_page_geometry(int count, bool letter_mode, bool same_background, bool main_menu) {
  const int n = std::clamp(count, 0, static_cast<int>(MENU_OPTION_COUNT));
  MenuPageGeometry g;
  g.columns = n <= 10 ? 1 : 2;
  // An odd count puts the extra option in the first column: 13 options give 13 / 2 + 1 = 7 rows,
  // and the second column holds 6.
  g.rows = n / g.columns + n % g.columns;
  g.small = n < 6;
  g.large = n > 20;
  const int c = g.rows;
  const int even = n % 2 == 0 ? 1 : 0;
  // Small pages get extra height for their double spacing. For 5 options top = 10 - 2 + (0 - 2) =
  // 6 and bottom = 13 + 2 + 1 + 2 = 18, so the options stand on rows 8, 10, 12, 14 and 16. For 26
  // options top is 5 and bottom 19, with the options on rows 6 to 18, right inside the frame.
  g.box.top = 10 - c / 2 + (g.large ? 1 : 0) + (g.small ? even - n / 2 : 0);
  g.box.bottom = 13 + c / 2 + c % 2 - (g.large ? 1 : 0) + (g.small ? (n - 1) / 2 + even : 0);
  const bool narrow = letter_mode || g.columns == 1;
  g.box.left = narrow ? 23 - 8 * g.columns : 22 - 8 * g.columns;
  g.box.right = (narrow ? 55 + 8 * g.columns : 56 + 8 * g.columns) + (same_background ? 1 : 0);
  // The same shift applies to the fields, so they stay inside the box.
  if (main_menu && (c == 10 || c == 12)) {
    ++g.box.top;
    ++g.box.bottom;
  }
  g.first_row = g.box.top - (g.large ? 1 : 0) + 2;
  if (letter_mode) {
    g.first_column = g.columns == 1 ? 27 : 14;
    g.width = 24;
  } else {
    g.first_column = g.columns == 1 ? 26 : 11;
    g.width = 24 + 3;
  }
  return g;
}

// Leaves a blank row between greeting and frame where there is height for it; with a top of 6 or
// less the greeting sits directly on the frame. Tops 7 and 6 both give row 5.
int greeting_row_for(int top) { return top <= 6 ? top - 1 : top - 2; }

int count_menu_options(Form& form, const MenuOptionFields& options, MenuPathEntry& level, int& single_option) {
  single_option = 0;
  int count = 0;
  int first_found = -1;
  int only = -1;
  bool selection_visible = false;
  for (int item = options.first; item < options.end; ++item) {
    FormItem* field = get_form_item(form, item);
    if (field == nullptr) continue;
    const std::string description = field->data.get();
    const std::string trimmed = trim_trailing_blanks(description);
    if (trimmed != description) field->data.set(trimmed);
    if (trimmed.empty()) continue;
    ++count;
    if (first_found < 0) first_found = item;
    only = item;
    if (item == level.selection) selection_visible = true;
  }
  if (count == 0) {
    level.selection = static_cast<int16_t>(options.first);
    level.position = 0;
  } else if (!selection_visible) {
    // A level without a selection, or one whose option has gone (the menu
    // was edited while an application ran), starts on the first option.
    level.selection = static_cast<int16_t>(first_found);
    level.position = static_cast<int8_t>(first_found - options.first);
  }
  if (count == 1) {
    // With a count of 1, `only` names that one option. A sub-menu, a missing line or an option
    // without command or custom application leaves single_option at 0.
    const MenuLine* line = options.line(only);
    if (line != nullptr && (line->option_word & OPTION_SUB_MENU) == 0) {
      const bool has_command = !trim_trailing_blanks(text_of(line->command)).empty();
      if (has_command || (line->option_word & OPTION_CUSTOM_APP) != 0) {
        single_option = text_of(line->password).empty() ? 1 : 3;
      }
    }
  }
  return count;
}

void layout_menu_page(Form& form, const MenuOptionFields& options, MenuBox& box, int count,
                      HotLetterCounts& counts, const MenuPathEntry& level, int& first_visible,
                      int& last_visible, bool draw) {
  const ConfigRecord& cfg = config();
  const ColourScheme& c = cfg.colours;
  const bool letter_mode = (cfg.display_flags & DISPLAY_MNEMONICS) != 0;
  const bool main_menu = menu_depth() == 0;
  const MenuPageGeometry g =
      menu_page_geometry(count, letter_mode, c.menu_background_colour == c.background_colour, main_menu);
  box = g.box;
  status_line_state().greeting_row = greeting_row_for(box.top);
  counts.fill(0);

  if (draw) {
    fill_rect(box.left - 1, box.top, box.left + 1, box.bottom, c.greeting_text_colour,
              c.greeting_background_colour, ' ');
    draw_frame(box.left, box.top, box.right, box.bottom, 'd', 'd', c.greeting_border_colour,
               c.greeting_background_colour);
    draw_titles(box, level);
  }

  const bool hints = (cfg.display_flags & DISPLAY_HIGHLIGHT_BAR) != 0 &&
                     (cfg.function_key_flags & FKEY_ALT_H_ACTIVE) != 0;
  std::vector<int> visible;
  for (int item = options.first; item < options.end; ++item) {
    FormItem* field = get_form_item(form, item);
    if (field == nullptr) continue;
    const int place = item - options.first;
    const std::string description = field->data.get();
    if (letter_mode) {
      const auto first_char = static_cast<unsigned char>(description.empty() ? 0 : description[0]);
      field->label.clear();
      field->hot_key1 = upper_letter(first_char);
      field->hot_key2 = lower_letter(first_char);
      field->return_code = upper_letter(first_char);
    } else {
      // The letter comes from the field's place, not from its rank among the visible options: if
      // the second description is empty, the page reads A), C) on neighbouring places, without a
      // gap.
      field->label = std::string(1, static_cast<char>('A' + place)) + ")";
      field->hot_key1 = static_cast<uint16_t>('a' + place);
      field->hot_key2 = static_cast<uint16_t>('A' + place);
      field->return_code = static_cast<uint16_t>('A' + place);
    }
    if (description.empty()) {
      field->flags |= ITEM_HIDDEN | ITEM_DISABLED;
      field->link_up = field->link_down = field->link_left = field->link_right = 0;
      continue;
    }
    // An earlier layout of the same form may have hidden this field, so both flags are taken back
    // here.
    field->flags &= static_cast<uint16_t>(~(ITEM_HIDDEN | ITEM_DISABLED));
    if (letter_mode) ++counts[field->hot_key1 & 0xFF];
    const int i = static_cast<int>(visible.size());
    visible.push_back(item);
    const bool second_column = g.columns == 2 && i >= g.rows;
    field->row = field->row2 = second_column ? g.first_row + i - g.rows : g.first_row + i * (g.small ? 2 : 1);
    field->col = field->hit_left = second_column ? MENU_SECOND_COLUMN : g.first_column;
    field->col2 = field->hit_right = field->col + g.width;
    if (hints) {
      const MenuLine* line = options.line(item);
      // The hint packs column and row into one number: left 15 and bottom 18 give 17 * 256 + 18 =
      // 4370. 0 marks an option without help, -1 a menu without hints.
      field->hint = line != nullptr && line->help_record != 0 ? (box.left + 2) * 256 + box.bottom : 0;
    } else {
      field->hint = -1;
    }
  }

  // Up and Down run through the visible options and wrap; Left and Right
  // cross between the columns, or stay where there is nothing across.
  const int n = static_cast<int>(visible.size());
  for (int k = 0; k < n; ++k) {
    FormItem* field = get_form_item(form, visible[static_cast<size_t>(k)]);
    // Links hold the item number + 1, which leaves 0 free for hidden fields. With 13 options in 7
    // rows, k = 0 goes up to k = 12 and across to k = 7, while k = 6 has no partner (6 + 7 is not
    // below 13) and links across to itself.
    const int self = visible[static_cast<size_t>(k)] + 1;
    field->link_up = visible[static_cast<size_t>((k + n - 1) % n)] + 1;
    field->link_down = visible[static_cast<size_t>((k + 1) % n)] + 1;
    int across = self;
    if (g.columns == 2) {
      if (field->col < MENU_FIRST_COLUMN_LIMIT) {
        if (k + g.rows < n) across = visible[static_cast<size_t>(k + g.rows)] + 1;
      } else if (k - g.rows >= 0) {
        across = visible[static_cast<size_t>(k - g.rows)] + 1;
      }
    }
    field->link_left = field->link_right = across;
  }
  first_visible = n > 0 ? visible.front() : options.first;
  last_visible = n > 0 ? visible.back() : options.first;

  // Fields are drawn even when `draw` is false; that switch holds back only the box and the
  // titles.
  for (int item = options.first; item < options.end; ++item) draw_form_item(form, item, 0, 0);
}

int draw_menu_title(int row, std::string_view text, int no_spacing, int fg, int bg) {
  clear_row_span(2, 79, row, fg, bg);
  // Without a terminator find gives npos and min keeps the whole text; anything behind a
  // terminator is dropped before the length is tested.
  std::string shown(text.substr(0, std::min(text.find('\0'), text.size())));
  int spaced = 0;
  if (shown.size() < MENU_TITLE_SPACING_LIMIT && no_spacing == 0) {
    shown = space_letters(shown);
    spaced = 1;
  }
  center_text(row, 2, 77, " " + shown + " ", fg, bg);
  return spaced;
}

std::string space_letters(std::string_view text) {
  std::string spaced;
  spaced.reserve(text.size() * 2);
  for (char ch : text) {
    spaced += ch;
    spaced += ' ';
  }
  if (!spaced.empty()) spaced.pop_back();
  return spaced;
}

}  // namespace kv
