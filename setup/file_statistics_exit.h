#pragma once
// KVSETUP's last work before it ends with the file-integrity check on:
// the length and check values of every program on the menus that has none
// recorded yet, written into its line of MENU.DAT, so that KVSHELL can
// compare them before it starts the program.

#include "common/data_file.h"
#include "common/file_statistics.h"

namespace kv {

constexpr const char* STATISTICS_ACTIVE_TEXT = "Virus Detection Is Active";
constexpr const char* STATISTICS_SAVING_TEXT = "Saving File Statistics";

// What a line gets once it has been looked at, whether or not its program
// was found: no length and no first-block check, an all-blocks check of 1,
// so it is not looked at again.
constexpr FileStatistics EXAMINED_MARKER = {0, 0, 1};

// Walks the pages of the open MENU.DAT in file order and records the
// statistics of each plain program line that has none, with a pop-up
// saying so (closed again at the end). Sub-menus and custom applications
// get none; a command that starts with a keyword (COMMAND, CALL, BATCH)
// or is empty is left for the next time. A program on A: or B: asks for
// its diskette first (Esc passes over it). A file whose header is not the
// system's is left alone. The walk ends at the first page that cannot be
// read or written whole.
void save_file_statistics(DataHandle menu_file);

}  // namespace kv
