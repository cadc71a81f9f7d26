#pragma once
// What one run of the text editor of custom applications and help screens
// holds, for the editor's files (custom_text_editor, custom_text_lines,
// text_import): the lines and the form items bound to them, the scroll
// list that scrolls them, the work copies of the owning line's drive and
// directory for the Tree, and the state of the stored text.

#include <cstdint>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "toolkit/form_item.h"
#include "toolkit/input_event.h"
#include "toolkit/scroll_list.h"

namespace kv {

// The lines of a custom application and of a help screen.
constexpr int CUSTOM_TEXT_LINES = 30;
constexpr int HELP_TEXT_LINES = 19;
// The longest line: what a text chain holds.
constexpr int TEXT_LINE_WIDTH = 69;
// The lines in view, on rows 5-19: the number from column 2, the text
// from column 7 to 75.
constexpr int TEXT_VISIBLE_LINES = 15;
constexpr int TEXT_FIRST_ROW = 5;
constexpr int TEXT_NUMBER_COLUMN = 2;
constexpr int TEXT_FIRST_COLUMN = 7;
constexpr int TEXT_LAST_COLUMN = 75;

// The help pages of the editor in KVSETUP.HLP.
constexpr int CUSTOM_TEXT_HELP_PAGE = 14;
constexpr int HELP_TEXT_HELP_PAGE = 8;

struct TextEditorState {
  TextEditorState(bool help_mode, InputEvent& input)
      : help(help_mode),
        lines(static_cast<size_t>(help_mode ? HELP_TEXT_LINES : CUSTOM_TEXT_LINES)),
        event(input) {}
  TextEditorState(const TextEditorState&) = delete;
  TextEditorState& operator=(const TextEditorState&) = delete;

  bool help;  // a help screen (19 lines, no import, export or Tree)
  // One string a line; the line items are bound to them, so the vector
  // never changes its size.
  std::vector<std::string> lines;
  Form form;
  int first_line_item = 0;
  int pseudo_item = 0;  // the scroll bar's item, last
  int legend_count = 0;
  ScrollList list;        // the lines' scroll bar and window; its index is the current line
  int drawn_first = -1;   // the first line drawn last time; -1 none
  // The Tree's work copies: the owning line's drive and directory, and the
  // file chosen last.
  char drive = 0;
  std::string directory;
  std::string file_name;
  DataHandle handle = CLOSED_HANDLE;
  bool stored_text = false;  // the file holds a text for the line (or one that could not be read)
  InputEvent& event;
  bool legend_redraw = false;

  int line_count() const { return static_cast<int>(lines.size()); }
  int current_line() const { return list.current_index; }
  int item_of(int line) const { return first_line_item + line; }
  // The line of a form item, or -1.
  int line_of(int item) const {
    return item >= first_line_item && item < first_line_item + line_count() ? item - first_line_item : -1;
  }
  FormItem& item(int line) { return *form.items[static_cast<size_t>(item_of(line))]; }
  // The field editor's mark of a changed line, set too by the operations
  // that move text between lines.
  bool modified(int line) { return item(line).choice_last == 1; }
  void mark_modified(int line) { item(line).choice_last = 1; }
};

}  // namespace kv
