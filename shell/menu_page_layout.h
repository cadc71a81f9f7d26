#pragma once
// The menu box of the shell's screen: where a page of 1 to 26 options
// stands, in one or two columns; the title lines above it; the option
// fields of the shell's form placed in it with their neighbour links and,
// in letter mode, the first letter of their description as hot key.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/menu_grid.h"
#include "common/menu_page.h"
#include "common/menu_path.h"
#include "toolkit/form_item.h"

namespace kv {

// How many visible options share each hot letter, by character code;
// filled by every layout in letter mode.
using HotLetterCounts = std::array<uint8_t, 256>;

// The option fields of the shell's menu form: items `first` to `end` - 1
// ("A)" to "Z)"), and the menu line each one shows, by its place from
// `first` (nullptr for none). The field's data is bound to the line's
// description; the line gives the rest (command, password, option word,
// help text).
struct MenuOptionFields {
  int first = 0;
  int end = 0;
  std::array<MenuLine*, MENU_OPTION_COUNT> lines{};

  int count() const { return end - first; }
  MenuLine* line(int item) const;
};

// The lines of the two page buffers that the option fields show, found
// from the description each field of `form` is bound to (`FormFields` of
// the menu view, by item number). A field bound to none of their lines
// gets nullptr.
MenuOptionFields bind_option_lines(FormFields form_fields, int first, int end, MenuPage& first_page,
                                   MenuPage& second_page);

// The box of a page: its frame's corners.
struct MenuBox {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// Everything the layout works out from the number of visible options.
struct MenuPageGeometry {
  MenuBox box;
  int columns = 1;          // 1 for up to 10 options, else 2
  int rows = 0;             // rows of the first column
  bool small = false;       // under 6 options: on every second row
  bool large = false;       // over 20 options: no blank row inside the frame
  int first_row = 0;        // row of the first option
  int first_column = 0;     // start column of the first column's fields
  int width = 0;            // field width: its last column is start + width
};

// The start column of the second column of a two-column page.
constexpr int MENU_SECOND_COLUMN = 41;
// Options whose field starts left of this stand in the first column.
constexpr int MENU_FIRST_COLUMN_LIMIT = 30;
// Titles shorter than this are letter-spaced ("M A I N").
constexpr size_t MENU_TITLE_SPACING_LIMIT = 30;

// The geometry of a page of `count` visible options. `letter_mode` drops
// the "A)" labels (narrower fields); `same_background` (the menu
// background colour equals the background) widens the box by one column;
// `main_menu` moves a page of 10 or 12 rows per column one row down, to
// leave room for the two title lines.
MenuPageGeometry menu_page_geometry(int count, bool letter_mode, bool same_background, bool main_menu);

// The greeting row over a box whose frame starts on row `top`.
int greeting_row_for(int top);

// Trims the trailing blanks of every option's description in place and
// counts the options left with a description. When the level has no valid
// selection yet (-1, or one that no longer names a visible option), the
// first of them becomes its selection, with its place from the first
// option field as position; without any option the selection is the first
// option field, position 0. `single_option` is, for a page of exactly one
// option, 1 when it starts something (a command or a custom application,
// and it is no sub-menu), 3 when it does so behind a password; else 0.
int count_menu_options(Form& form, const MenuOptionFields& options, MenuPathEntry& level,
                       int& single_option);

// Computes the geometry for `count` options, draws the box and the titles
// when `draw` is set, then places every option field: visible options get
// their row, columns, links and help-hint place, empty ones are hidden and
// unselectable; in letter mode the fields lose their labels and take their
// description's first letter as hot key (counted in `counts`), otherwise
// they keep "A)".."Z)". All option fields are drawn without the highlight.
// The first and last visible option items come back in `first_visible`
// and `last_visible` (the first option field when there is none). At the
// main menu (`menu_depth` 0) the titles are the configuration's; at a
// sub-menu the title is the level's.
void layout_menu_page(Form& form, const MenuOptionFields& options, MenuBox& box, int count,
                      HotLetterCounts& counts, const MenuPathEntry& level, int& first_visible,
                      int& last_visible, bool draw);

// Blanks columns 2-77 of `row` and centres " text " between them,
// letter-spaced when the text is shorter than 30 characters and
// `no_spacing` is 0. 1 when it was spaced.
int draw_menu_title(int row, std::string_view text, int no_spacing, int fg, int bg);

// A blank after every character, the last one trimmed: "MAIN" gives
// "M A I N".
std::string space_letters(std::string_view text);

}  // namespace kv
