#pragma once
// The text editor's work on its lines: loading them from a chain, the
// line operations (insert, delete, move) with their questions, and the
// Tree, which writes the drive, directory and program a browser choice
// names as batch lines.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/data_file.h"
#include "maint/text_editor_state.h"

namespace kv {

// Results of load_custom_text.
constexpr int TEXT_NOT_LOADED = 0;  // no chain (a new file, record 0) or a record that could not be read
constexpr int TEXT_LOADED = 1;      // the chain holds text
constexpr int TEXT_EMPTY = 2;       // the chain holds none

// Fills `lines` (emptied first) from the chain at `first_record` of the
// text file at `path`, opened (and created when missing) when `handle` is
// closed, and closed again at the end. At most 69 characters a line and
// as many lines as `lines` holds; the reading stops at a record that
// cannot be read, a free record and after as many records as the file
// holds, keeping the lines read so far.
int load_custom_text(std::string_view path, DataHandle& handle, uint16_t first_record, std::span<std::string> lines);

// F2, F3 and F4 at the current line; 1 when the lines changed.
int insert_text_line(TextEditorState& editor);
int delete_text_line(TextEditorState& editor);
int move_text_line(TextEditorState& editor);

// F7 in custom mode: the browser from the work drive and directory, then
// from the current line "X:", "CD \DIR" and, when a file was chosen, the
// program. 1 when lines were written.
int text_tree(TextEditorState& editor);

}  // namespace kv
