#pragma once
// APPSCOUT from start to end: the screen set up, the command line (display
// options and merge files), the title screen, the shipped database
// unpacked when the working files are missing, the browse screen, the end.

#include <string>
#include <string_view>

namespace kv {

// The files of the current directory the start-up looks at.
constexpr std::string_view SEARCH_DATA_FILE_NAME = "FSEARCH.DAT";
constexpr std::string_view SEARCH_INDEX_FILE_NAME = "FSEARCH.IDX";
constexpr std::string_view SHIPPED_DATA_FILE_NAME = "FSEARCH0.KV5";
constexpr std::string_view SHIPPED_INDEX_FILE_NAME = "FSEARCH1.KV5";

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

// What the expansion of the shipped database did.
enum class Expansion {
  NOT_NEEDED,
  EXPANDED,
  FAILED,     // a packed file would not expand; nothing was put in place
  DISK_FULL,  // no room for the expanded files; nothing was put in place
  IN_USE,     // another start is expanding them
};

// While FSEARCH.DAT is missing and both packed files are there: expands
// them into FSEARCH.DAT and FSEARCH.IDX with the progress on row 19, all
// or nothing: FSEARCH.DAT appears only beside a whole FSEARCH.IDX, so a
// failure, or a kill at any point, leaves FSEARCH.DAT missing and the next
// start expands again.
Expansion expand_shipped_database();

}  // namespace kv
