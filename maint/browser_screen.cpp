/*
 * Writes and blanks the browser's message line and path line. Both show functions blank their line
 * first, so a shorter text leaves nothing of a longer one behind. Colours are read from the
 * configuration at each call, and no state is kept between calls.
 */
#include "maint/browser_screen.h"

#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"

namespace kv {

namespace {

constexpr int PATH_LINE_LEFT = 30;
constexpr int PATH_LINE_RIGHT = 77;
constexpr int LONG_PATH_END = 76;
// Inside the menu border, which may stand on columns 1 and 78.
constexpr int PATH_CLEAR_FIRST = 2;

}  // namespace

void clear_browser_message() {
  const ColourScheme& c = config().colours;
  clear_row_span(BROWSER_MESSAGE_LEFT, BROWSER_MESSAGE_RIGHT + 2, BROWSER_MESSAGE_ROW, c.greeting_text_colour,
                 c.greeting_background_colour);
}

void show_browser_message(std::string_view text) {
  const ColourScheme& c = config().colours;
  clear_browser_message();
  center_text(BROWSER_MESSAGE_ROW, BROWSER_MESSAGE_LEFT, BROWSER_MESSAGE_RIGHT, text, c.title_colour,
              c.greeting_background_colour);
}

void clear_browser_path() {
  const ColourScheme& c = config().colours;
  clear_row_span(PATH_CLEAR_FIRST, PATH_LINE_RIGHT + 2, BROWSER_PATH_ROW, c.selection_colour, c.background_colour);
}

void show_browser_path(std::string_view path) {
  const ColourScheme& c = config().colours;
  clear_browser_path();
  if (static_cast<int>(path.size()) <= CENTRED_PATH_LIMIT) {
    center_text(BROWSER_PATH_ROW, PATH_LINE_LEFT, PATH_LINE_RIGHT, path, c.selection_colour, c.background_colour);
    return;
  }
  // Columns 2 to 76 give room for 75 characters. A path of 80 loses its first 5, so the deepest
  // directories stay readable.
  const int room = LONG_PATH_END - PATH_CLEAR_FIRST + 1;
  if (static_cast<int>(path.size()) > room) path.remove_prefix(path.size() - static_cast<size_t>(room));
  // The start column follows from the fixed end: 50 characters start at column 27, and 75 at
  // column 2, the first one cleared.
  put_string(LONG_PATH_END - static_cast<int>(path.size()) + 1, BROWSER_PATH_ROW, c.selection_colour,
             c.background_colour, path);
}

}  // namespace kv
