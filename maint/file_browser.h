#pragma once
// The file browser of KVSETUP: the directory tree of a drive in the left
// pane and the files of the current directory in the right, a drive
// dialog, and a search of every usable drive for a file name. It is
// opened by F7 in the sub-menu grid and the custom-application editor, by
// the tree of the text import and by the program-line checks' search.

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/form_item.h"
#include "toolkit/input_event.h"
#include "toolkit/scroll_list.h"

namespace kv {

// The file pane's extension set (the argument `extension_set`).
enum : int {
  BROWSE_PROGRAMS = 0,  // .BAT, .COM and .EXE files
  BROWSE_TEXTS = 1,     // .BAT and .TXT files
};

// The browser's flags.
constexpr int BROWSE_FILE_ONLY = 0x01;          // Enter in the tree pane chooses nothing
constexpr int BROWSE_KEEP_SEARCH_NAME = 0x02;   // a change of drive takes no file name along

// Bit 0 of the chosen flag: something was chosen.
constexpr uint8_t BROWSE_CHOSEN = 0x01;

// The codes of the two panes' items.
constexpr uint16_t KEY_TREE_PANE = 0xD900;
constexpr uint16_t KEY_FILE_PANE = 0xD800;

// Shows the browser over the current screen, which comes back as it was.
// It starts on `drive` (none: where the last call ended, or the current
// drive), in `directory` (after the drive), and looks for the program of
// `file_name` when one is given (the program word after BATCH, CALL or
// COMMAND /C, else the first word; without a directory on every usable
// drive from this one on). On a choice, bit 0 of `chosen` is set (it is
// cleared first) and `drive`, `directory` (after the drive, with a leading
// backslash and none at its end; "\" for the root) and `file_name` ("WP.EXE";
// empty for a directory) receive it; a `description` that is given empty
// receives the file's name without extension, the directory's last part
// or "Root of drive C". `event` is the caller's event: the browser runs
// on it. Returns the code that ended it: Esc, F10, or Enter or
// KEY_LIST_DOUBLE_CLICK for a choice.
uint16_t browse_for_file(std::string* description, char& drive, std::string& directory, std::string& file_name,
                         int extension_set, InputEvent& event, uint8_t& chosen, int flags);

// Draws the frames of both panes, the divider between them and the
// separators under the titles and above the message line, with their
// joins.
void draw_browser_panes(const ScrollList& tree, const ScrollList& files);

// Adds the browser's items to `form`: the legend F2 (its text set by the
// active pane), F3 "Find Next File", Esc "Exit", then the items of the
// tree pane and the file pane. Returns the index of the first legend item.
int build_browser_keys(Form& form);

// Appends the full path of `node` to `path`: the path of its parent (the
// nearest node before it of smaller depth), a backslash unless the path
// ends with one, and its name; the root gives "C:\".
void node_path(std::string& path, const TreeNode& node);

// The name of a file-pane entry as a file name: "WP       EXE" gives
// "WP.EXE"; an entry kept as found stays as it is.
std::string file_name_of_entry(std::string_view entry);

}  // namespace kv
