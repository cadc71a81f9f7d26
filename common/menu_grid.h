#pragma once
// The menu editors' and the shell's in-memory view of a menu: the form
// fields bound into the page buffers, the option grid that gives each
// letter A-Z its row of fields, and the view of one line's fields.
//
// A field of a form is bound here as a plain descriptor: the text it
// edits in place and its width. The form's items are kept in an array of
// these, indexed by item number, and an item of the form engine carries
// the same pointer and width. Editing a field therefore edits the page
// buffer directly; the buffers must outlive the binding.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/menu_page.h"

namespace kv {

// One field of a form as the menu view binds it.
struct BoundField {
  char* data = nullptr;
  uint16_t width = 0;
};

// The items of a form, by item number.
using FormFields = std::span<BoundField>;

// The items that a grid row binds in the sub-menu grid: description,
// drive, directory and command; a description-only view binds the first.
constexpr size_t GRID_ITEMS_PER_LINE = 4;

// An item number that names no item (a row filled with FFh bytes).
constexpr uint16_t NO_FORM_ITEM = 0xFFFF;

struct OptionGridRow {
  uint16_t first_item = NO_FORM_ITEM;  // the first form item of the line of this letter
  uint8_t used = 0xFF;                 // not 0 while a page line is bound to the row
  uint8_t spare = 0xFF;
};

// One row per option letter A-Z. A new grid is filled with FFh bytes, as
// the editors fill it before they build their form.
struct OptionGrid {
  std::array<OptionGridRow, MENU_OPTION_COUNT> rows{};
};

// The fields of one MenuLine, for the code that acts on a single option.
struct MenuLineFields {
  std::array<char, 23>* description = nullptr;
  char* drive = nullptr;
  std::array<char, 28>* directory = nullptr;
  std::array<char, 25>* command = nullptr;
  std::array<char, 16>* password = nullptr;
  uint16_t* option_word = nullptr;
  uint16_t* help_record = nullptr;
  uint32_t* target = nullptr;
  uint32_t* file_length = nullptr;
  uint32_t* first_block_check = nullptr;
  uint32_t* all_blocks_check = nullptr;

  bool bound() const { return description != nullptr; }
};

// Binds `fields` to the fields of `line`.
void bind_menu_line_fields(MenuLineFields& fields, MenuLine& line);

// The line of the two page buffers whose `description` a form field's
// data points at; nullptr when it points at none of their 26 lines.
MenuLine* line_of_description(MenuPage& first, MenuPage& second, const char* description);

// Binds `fields` to the line of the two page buffers whose `description`
// `description` points at: 1; 0 with an unbound view when it points at no
// line of theirs.
int bind_menu_line_fields(MenuLineFields& fields, MenuPage& first, MenuPage& second, const char* description);

// Hands out the first item of the next grid row not in use, from the row
// cursor on, marks the row used and leaves the cursor after it: 1, with
// the row's letter index in `row` when given; 0 when no row is left (the
// cursor then stands at 26 and starts at row 0 on the next call). With
// `reset` the cursor goes back to row 0 and nothing is handed out.
int take_free_grid_row(uint16_t& item, OptionGrid& grid, bool reset, uint8_t* row = nullptr);

// Binds the 13 lines of `page` to grid rows and their form items. A read
// page's line with a letter A-Z whose row is not yet in use takes that
// row; every other line (an empty one, a letter past Z, a letter met
// before, or any line of a page not read) takes the next free row, so no
// line holding an option is lost; with no row left a line is not bound.
// The letters are claimed before any free row is handed out, so a free
// line never takes the row of a letter further down the page. The
// row's first item gets the line's description and, unless
// `description_only`, the next three get its drive, directory and
// command; an item number outside `form` is left unbound.
void bind_menu_page(FormFields form, OptionGrid& grid, MenuPage& page, bool page_read, bool description_only);

// The same for the two pages of a menu at once: the letters of both
// pages are claimed before either page's free lines take rows.
void bind_menu_pages(FormFields form, OptionGrid& grid, MenuPage& first, bool first_read, MenuPage& second,
                     bool second_read, bool description_only);

}  // namespace kv
