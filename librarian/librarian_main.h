#pragma once
// APPSCOUT from start to end: the screen set up, the command line (display
// options and merge files), the title screen, the shipped database
// unpacked when the working files are missing, the browse screen, the end.

#include <string>
#include <string_view>

#include "common/search_db_unpack.h"

namespace kv {

// Runs APPSCOUT; the exit code (0).
int librarian_main(int argc, char** argv);

// The arguments from the second on, in order: a word with no "/" names a
// merge file, merged at once (its name kept as typed, in `merge_name`);
// "/BIOS" and "/SNOW" in any case change the screen output from then on,
// "/FAST" and "/SCROLL" change nothing, any other word with a "/" is
// ignored. Afterwards the menu border and the error beep are on.
void parse_librarian_args(int argc, char** argv, std::string& merge_name);

// The title screen; Esc there ends the program, any other key returns.
void show_librarian_title();

// While FSEARCH.DAT is missing and both packed files are there: expands
// them into FSEARCH.DAT and FSEARCH.IDX with the progress on row 19, all
// or nothing: FSEARCH.DAT appears only beside a whole FSEARCH.IDX, so a
// failure, or a kill at any point, leaves FSEARCH.DAT missing and the next
// start expands again.
Expansion expand_shipped_database();

}  // namespace kv
