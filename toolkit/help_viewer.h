#pragma once
// The F1 help of every screen: a page of the program's help file shown
// full-screen, with cross-references to other pages, a history of the
// pages gone through, and the legend F2 Top, F3 Previous Page, Esc Exit.

#include <string>
#include <string_view>

namespace kv {

// The folder the help files lie in: the program directory, which the
// program frame sets at start-up (a DOS path). Until then the files are
// looked for in the current directory.
void set_help_directory(std::string_view directory);
const std::string& help_directory();
// The path of a help file in that folder.
std::string help_file_path(std::string_view file);

// Shows page `page` (from 1; 0 is the first page too) of help file `file`
// ("KVSHELL.HLP") from the help directory. With redraw_lower_frame the
// maintenance screens' lower frame is drawn first. The caller's form is
// kept and given back, and the clock line stops meanwhile. Returns the key
// that ended the viewer (Esc, or KEY_IDLE_TIMEOUT, which callers hand up),
// or, when the file is missing, the result of the message box that says
// so.
int show_help(std::string_view file, int page, int redraw_lower_frame);

// The viewer over the current form's legend items: shows `first_page`
// (unless it is negative) and then page - 1 (0 when page is 0) on top of
// it when that differs; `mouse` non-zero polls the mouse. Returns Esc or
// KEY_IDLE_TIMEOUT; 0 when the file cannot be opened (a one-line error is
// written on row 10 and nothing else is shown).
int help_viewer(std::string_view path, int mouse, int page, int first_page);

}  // namespace kv
