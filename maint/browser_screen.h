#pragma once
// Where the file browser stands on the screen, and the two lines that the
// tree scan writes on as well: the message line inside the panes (row 21,
// where the key legend stands when no message is shown) and the path line
// below them (row 23).

#include <string_view>

namespace kv {

// The tree pane: a double frame over columns 30-62, rows 2-22; the file
// pane beside it over columns 62-78, column 62 shared between them down to
// the separator on row 20.
constexpr int BROWSER_TOP = 2;
constexpr int BROWSER_BOTTOM = 22;
constexpr int TREE_PANE_LEFT = 30;
constexpr int PANE_DIVIDER = 62;
constexpr int FILE_PANE_RIGHT = 78;
constexpr int PANE_TITLE_ROW = 3;
constexpr int PANE_HEADING_RULE = 4;
constexpr int PANE_LOWER_RULE = 20;
// The entries stand on rows 5-19: the lists' inner rectangle is rows 4-20.
constexpr int PANE_LIST_TOP_OFFSET = PANE_HEADING_RULE - BROWSER_TOP;
constexpr int PANE_LIST_BOTTOM_OFFSET = BROWSER_BOTTOM - PANE_LOWER_RULE;
constexpr int BROWSER_MESSAGE_ROW = 21;
constexpr int BROWSER_MESSAGE_LEFT = 31;
constexpr int BROWSER_MESSAGE_RIGHT = 77;
constexpr int BROWSER_PATH_ROW = 23;
// A path longer than this ends at column 76 instead of being centred.
constexpr int CENTRED_PATH_LIMIT = 46;

// Blanks the message line inside the panes.
void clear_browser_message();
// The message line shows `text`, centred.
void show_browser_message(std::string_view text);
// The path line shows `path`: centred between columns 30 and 77, or ending
// at column 76 when longer than 46 characters (its start cut when even
// that does not fit).
void show_browser_path(std::string_view path);
// Blanks the path line.
void clear_browser_path();

}  // namespace kv
