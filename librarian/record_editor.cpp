/*
 * Lets the user fill in or change one application entry on a full-screen form. edit_search_entry
 * moves through the FIELDS table, hands the current value to edit_line_field and puts the result
 * back into the entry before acting on the exit key. The entry's flag decides how many fields are
 * shown and visited. draw_edit_labels clears the screen, so it must come before the other drawing,
 * and edit_search_entry relies on its caller having done that. Nothing is written to the database
 * here; edit_current_record updates the cached page at most.
 */
#include "librarian/record_editor.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "librarian/category_table.h"
#include "librarian/librarian_messages.h"
#include "librarian/librarian_screen.h"
#include "librarian/line_field_editor.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

constexpr int MESSAGE_FIELDS_REQUIRED = 2;
constexpr int MESSAGE_BAD_CATEGORY = 9;

constexpr int LABEL_COLUMN = 1;
constexpr int VALUE_COLUMN = 15;
constexpr int CATEGORY_LIST_COLUMN = 54;
constexpr int CATEGORY_LIST_ROW = 3;
constexpr int HELP_COLUMN = 2;
constexpr int HELP_ROW = 16;
constexpr int KEY_BAR_ROW = 24;

// The fields in the order of the form; a record from a merge file has only
// the first three.
enum Field { PROGRAM, COMPANY, CATEGORY, EXECUTABLE, FILENAME1, FILENAME2, FIELD_COUNT };
constexpr int MERGED_FIELD_COUNT = 3;

struct FieldForm {
  int row;
  std::string_view label;
  int width;
  bool upper_case;  // after the edit
};
// Indexed by Field, so the rows here must stay in the order of that enum.
constexpr std::array<FieldForm, FIELD_COUNT> FIELDS = {{
    {3, "Program", 23, false},
    {5, "Company", 30, false},
    {7, "Category", 3, true},
    {9, "Executable", 12, true},
    {11, "Filename1", 12, true},
    {13, "Filename2", 12, true},
}};

constexpr std::array<std::string_view, 6> ADD_HELP = {
    "Fill in the appropriate values.  The top four",
    "fields must be filled in.  Filename1 and",
    "Filename2 are filenames which are guaranteed",
    "to be in the same directory as the executable file.",
    "These are optional, but highly recommended for",
    "accurate disk searches. ",
};

constexpr std::array<std::string_view, 2> KEY_BAR_KEYS = {"F10", "Esc"};
constexpr std::array<std::string_view, 2> KEY_BAR_LABELS = {"Save Edits and return", "Discard Changes"};
constexpr int KEY_BAR_KEY_COLOUR = 0x0F;

// The count works as a cut-off because the fields shown for a merged record come first in Field.
int field_count(int flag) { return flag == SEARCH_FLAG_MERGED ? MERGED_FIELD_COUNT : FIELD_COUNT; }

std::string_view field_value(const SearchPageEntry& e, int field) {
  switch (field) {
    case PROGRAM: return field_text(e.program);
    case COMPANY: return field_text(e.company);
    case CATEGORY: return field_text(e.category);
    case EXECUTABLE: return field_text(e.executable);
    case FILENAME1: return field_text(e.filename1);
    default: return field_text(e.filename2);
  }
}

// The text into the entry's field, zero-terminated within it.
void set_field_value(SearchPageEntry& e, int field, std::string_view text) {
  const auto put = [text](auto& to) {
    // Clearing first removes the rest of a longer old value, and copying at most size - 1
    // characters keeps a final zero.
    to.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), to.size() - 1), to.begin());
  };
  switch (field) {
    case PROGRAM: put(e.program); break;
    case COMPANY: put(e.company); break;
    case CATEGORY: put(e.category); break;
    case EXECUTABLE: put(e.executable); break;
    case FILENAME1: put(e.filename1); break;
    default: put(e.filename2); break;
  }
}

void draw_value(const SearchPageEntry& e, int field) {
  const ColourScheme& c = config().colours;
  // Padding to the field width overwrites what a longer earlier value left on the screen.
  put_formatted(VALUE_COLUMN, FIELDS[static_cast<size_t>(field)].row, c.background_colour, c.selection_colour, "%-*s",
                FIELDS[static_cast<size_t>(field)].width, std::string(field_value(e, field)).c_str());
}

void draw_title_row() {
  const ColourScheme& c = config().colours;
  put_string(0, 0, c.selection_colour, c.selection_colour, std::string(80, ' '));
  put_string(-1, 0, c.background_colour, c.selection_colour, "   Editing displayed record    ");
}

bool filled(const SearchPageEntry& e, int field) { return !field_value(e, field).empty(); }

}  // namespace

void draw_edit_labels(int flag) {
  const ColourScheme& c = config().colours;
  clear_screen(c.selection_colour, c.background_colour);
  set_cursor_position(0, 0);
  for (int field = 0; field < field_count(flag); ++field) {
    const FieldForm& f = FIELDS[static_cast<size_t>(field)];
    put_formatted(LABEL_COLUMN, f.row, c.title_colour, c.background_colour, "%-11s:", std::string(f.label).c_str());
  }
}

void draw_edit_values(const SearchPageEntry& entry, int flag) {
  for (int field = 0; field < field_count(flag); ++field) draw_value(entry, field);
}

void draw_category_list() {
  const ColourScheme& c = config().colours;
  int row = CATEGORY_LIST_ROW;
  for (const Category& category : CATEGORY_TABLE) {
    put_formatted(CATEGORY_LIST_COLUMN, row++, c.selection_colour, c.background_colour, "%3s %-20s",
                  std::string(category.code).c_str(), std::string(category.name).c_str());
  }
  put_string(0, KEY_BAR_ROW, c.selection_colour, c.selection_colour, std::string(80, ' '));
  draw_key_help_bar(KEY_BAR_KEYS, KEY_BAR_LABELS, KEY_BAR_ROW, KEY_BAR_KEY_COLOUR, c.title_colour,
                    c.selection_colour);
}

int edit_search_entry(SearchPageEntry& entry, int mode, int& changed) {
  const ColourScheme& c = config().colours;
  changed = 0;
  if (mode == EDIT_MODE_ADD) {
    // Set before field_count reads the flag below, because the flag decides how many fields the
    // form has.
    entry.flag = SEARCH_FLAG_EDITED;
    print_lines(HELP_COLUMN, HELP_ROW, c.selection_colour, c.background_colour, ADD_HELP);
  }
  // 2 (CATEGORY) for a merged record, 5 (FILENAME2) otherwise; Enter, Up and Down wrap round at
  // this field.
  const int last = field_count(entry.flag) - 1;
  draw_category_list();
  draw_title_row();
  int field = PROGRAM;
  for (;;) {
    const FieldForm& form = FIELDS[static_cast<size_t>(field)];
    // Redrawn on each round, so the field just left loses the editing colours and shows its
    // upper-cased text.
    draw_edit_values(entry, entry.flag);
    // edit_line_field takes its place on the screen from the cursor, so this must directly precede
    // it.
    set_cursor_position(VALUE_COLUMN, form.row);
    // A copy of its own, because set_field_value overwrites the entry while the old value is still
    // needed to compare and to put back.
    const std::string kept(field_value(entry, field));
    std::string text = kept;
    // The exit mask 0x1E01 is bits 0 and 9 to 12. Left, Right, Home and End are not in it and so
    // move within the text.
    const int key = edit_line_field(form.width, RECORD_EDITOR_EXIT_KEYS, 1, text, 0, CHARS_ALL, c.bar_letter_colour,
                                    c.bar_colour);
    if (form.upper_case) filter_string(text, text, STRING_UPPER_CASE);
    set_field_value(entry, field, text);
    // Compared after the upper-casing: a category stored as "abc" becomes "ABC" and counts as
    // changed even if the user just passes over it with Enter.
    if (text != kept) changed = 1;
    // Esc skips the check, so the user can always leave with a bad code in the field.
    if (field == CATEGORY && key != KEY_ESC && check_category_code(text) != 0) {
      librarian_message(MESSAGE_BAD_CATEGORY, MESSAGE_WAIT);
      set_field_value(entry, field, kept);
      draw_value(entry, field);
      // The key is dropped and the same field is edited again, so F10 on a bad category does not
      // reach the saving branch.
      continue;
    }
    switch (key) {
      case KEY_ENTER:
      case KEY_DOWN:
        // On a merged record, Enter on CATEGORY (2) goes back to PROGRAM (0); otherwise it goes on
        // to EXECUTABLE (3).
        field = field == last ? PROGRAM : field + 1;
        break;
      case KEY_UP:
        field = field == PROGRAM ? last : field - 1;
        break;
      case KEY_ESC:
        // Earlier rounds may have set this, and a discarded edit must not report a change. The
        // entry itself keeps what was typed, so the caller has to throw it away.
        changed = 0;
        hide_cursor();
        return KEY_ESC;
      case KEY_F10:
        // The executable is tested on a merged record too, although its form does not show that
        // field; merge_search_file adds no record without one.
        if (filled(entry, PROGRAM) && filled(entry, EXECUTABLE) && filled(entry, CATEGORY)) {
          hide_cursor();
          return key;
        }
        librarian_message(MESSAGE_FIELDS_REQUIRED, MESSAGE_WAIT);
        break;
      default:
        break;
    }
  }
}

int edit_current_record(int32_t index, int& changed) {
  changed = 0;
  SearchState& s = search_state();
  // page_end is one past the last cached index. An index outside the page gives the same result as
  // a cancelled edit.
  if (index < s.page_start || index >= s.page_end) return KEY_ESC;
  SearchPageEntry& cached = s.page[static_cast<size_t>(index - s.page_start)];
  // The form changes the entry as it goes, even when it ends with Esc, so it works on a copy and
  // the cache is replaced after F10 alone.
  SearchPageEntry copy = cached;
  draw_edit_labels(copy.flag);
  draw_edit_values(copy, copy.flag);
  const int key = edit_search_entry(copy, EDIT_MODE_CHANGE, changed);
  if (key == KEY_F10) cached = copy;
  return key;
}

}  // namespace kv
