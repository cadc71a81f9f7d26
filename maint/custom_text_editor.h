#pragma once
// The full-screen line editor of the two texts a menu line can own: its
// custom application (the batch lines the shell writes instead of a
// single command, a chain of MENU.CUS) and its help screen (shown with
// Alt-H, a chain of MENU.KVH). Custom mode adds the import and export of
// text files and the file browser.

#include <cstdint>
#include <string_view>

#include "maint/text_editor_state.h"
#include "toolkit/input_event.h"

namespace kv {

// Edits the chain of the text file at `path` that starts at `first_record`
// (a new chain is begun when it is 0; the record is given back), titled by
// the owning line's description `title`. `drive` and `directory` start the
// Tree of custom mode; `help` edits a help screen. Sets `empty_target` to
// EMPTY_TARGET_MENU (custom) or EMPTY_TARGET_HELP when the text ended
// empty, so that the line is turned back. Returns Esc or F10.
uint16_t edit_custom_text(std::string_view path, uint16_t& first_record, std::string_view title, InputEvent& event,
                          uint8_t& empty_target, std::string_view drive, std::string_view directory, bool help);

// The number (from 1) of the last line that holds text, 0 when none does,
// in `last_line`; true when some line carries the modified mark.
bool find_last_text_line(TextEditorState& editor, int& last_line);

// Stores lines 1 to `last_line` as the chain at `first_record`: 1 when
// stored; -1 when `last_line` is 0 (the text is empty, nothing is
// written); 0 when the file could not be written, which has been said
// ("Unable To Write To The File!") and leaves the editor open.
int store_text_lines(TextEditorState& editor, std::string_view path, uint16_t& first_record, int last_line);

// The save question of Esc with changes, under the current line: 0 to stay
// in the editor, else the outcome: 1 the line keeps a text, -1 the text is
// empty. No stores nothing and looks only at the stored state; Yes (and
// F10, which sets `with_f10`) stores, and a store that fails stays.
int ask_save_text(TextEditorState& editor, std::string_view path, uint16_t& first_record, int last_line,
                  bool& with_f10);

// Draws the 15 lines of the window when its first line has changed since
// the last drawing, or with `force`: the numbers and the line items, which
// are shown there and hidden elsewhere.
void draw_text_lines(TextEditorState& editor, bool force);

// Makes line `line` current: the scroll bar and the window follow, and
// its item is highlighted.
void go_to_text_line(TextEditorState& editor, int line);

}  // namespace kv
