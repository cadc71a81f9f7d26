#pragma once
// Text files in and out of the custom-application editor: F5 fills its
// lines from a text file (an existing batch file becomes a custom
// application), F6 writes them to one (a custom application saved as a
// batch file). Both ask for the file name in a pop-up.

#include <span>
#include <string>

#include "common/data_file.h"
#include "maint/text_editor_state.h"

namespace kv {

// Reads the open plain file `handle` from its start into `lines` from line
// `start_line` (0-based) on: lines end at CR, LF, CR LF or LF CR, a line
// longer than 69 characters goes on on the next line, Ctrl-Z ends the
// file. Every line reached is emptied first; `last_line` gets the last
// one. 1 when text was left over after the last line (bytes other than
// line ends before the file's end or its Ctrl-Z), else 0; 0 with nothing
// done for a closed handle.
int read_text_file_lines(DataHandle handle, std::span<std::string> lines, int start_line, int& last_line);

// F5: the file name (typed, or chosen with the Tree), the warning when
// lines at or below `start_line` hold text, and the import into the
// editor's lines, marked modified. 0.
int text_import_dialog(TextEditorState& editor, int start_line);

// F6: the file name, with the offer to create a missing directory and the
// question before a file is replaced, then lines 1 to `last_line` written
// with CR LF and a final Ctrl-Z. 0.
int export_text_dialog(TextEditorState& editor, int last_line);

}  // namespace kv
