/*
 * Shows one-line messages and multi-line boxes in pop-up windows centred near column 39, and reads
 * the answer to a Y/N question. `librarian_message` keeps its window in the shared
 * `LibrarianState`, so a message that stays open can be closed later by its caller. The multi-line
 * box holds its window locally and leaves that shared one alone.
 */
#include "librarian/librarian_messages.h"

#include <algorithm>
#include <array>

#include "librarian/librarian_screen.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"

namespace kv {

namespace {

// The position in this table is the message number used by callers, so new texts belong at the
// end.
constexpr std::array<std::string_view, 14> MESSAGES = {
    "Delete this record permanently Y/N?  [ ]",
    "",
    "Executable, Description and Class fields must be filled in.",
    "One Moment for re-indexing.",
    "Deleting...",
    "Updating...",
    "No database found.",
    "Building database.  One moment please.",
    "The Merge file specified does not exist.",
    "That is not a valid category.",
    "Unable To Write To The File!",
    "Insufficient Disk Space.",
    "Insufficient Disk Space.  The database could not be brought up to date.",
    "The database is in use by another program.",
};

constexpr int MESSAGE_ROW = 13;

}  // namespace

std::string_view librarian_message_text(int index) {
  return index >= 0 && index < static_cast<int>(MESSAGES.size()) ? MESSAGES[static_cast<size_t>(index)] : "";
}

// Sizes the window from the text: "Deleting..." has 11 characters, so w is 15, the frame runs from
// column 32 to 47 and the text starts at 34.
int librarian_message(int index, int type) {
  const ColourScheme& c = config().colours;
  const std::string_view text = librarian_message_text(index);
  const int len = static_cast<int>(text.size());
  const int w = len + 4;
  std::unique_ptr<PopupWindow>& window = librarian_state().message_window;
  window = open_popup_window(MESSAGE_ROW - 1, 39 - w / 2, MESSAGE_ROW + 1, 39 + w - w / 2, FRAME_DOUBLE,
                             c.greeting_text_colour, c.greeting_background_colour, c.greeting_border_colour,
                             c.greeting_background_colour);
  put_string(39 - len / 2, MESSAGE_ROW, c.greeting_text_colour, c.greeting_background_colour, text);
  int key = 0;
  if (type == MESSAGE_WAIT) {
    key = wait_key();
  } else if (type == MESSAGE_YES_NO) {
    // The blank between the brackets that end the question; the cursor
    // stays on the answer, whichever output path moved it.
    const int answer_column = w - w / 2 + 35;
    // The column fits only a text of even length that ends in "[ ]". The delete question has 40
    // characters and starts at column 19, its blank is character 38, and w = 44 gives 44 - 22 + 35
    // = 57, the same place.
    set_cursor_position(answer_column, MESSAGE_ROW);
    put_text_at_cursor(c.contrast_colour, c.greeting_background_colour, "N");
    set_cursor_position(answer_column, MESSAGE_ROW);
    key = read_yes_no(nullptr);
  } else {
    return 0;
  }
  close_popup_window(window);
  return key;
}

// The cursor is visible only during the wait. Enter and Esc return without writing `answer`, so a
// caller that passes a pointer must set a default first; null is accepted when the returned key is
// enough.
int read_yes_no(int* answer) {
  for (;;) {
    show_cursor();
    const int key = wait_key();
    hide_cursor();
    switch (key) {
      case 0x0D:
      case 0x1B:
        return key;
      case 'Y':
      case 'y':
        if (answer != nullptr) *answer = 1;
        return ANSWER_YES;
      case 'N':
      case 'n':
        if (answer != nullptr) *answer = 0;
        return ANSWER_NO;
      default:
        error_beep(1, 1);
    }
  }
}

// The height follows the number of lines: 3 lines give rows 8 to 16, with the text on rows 10 to
// 12 and the prompt on 14. A longest line of 40 gives columns 16 to 62, with the text from 19.
int librarian_message_box(std::span<const std::string> lines, std::string_view prompt, int* /*answer*/, int type) {
  const ColourScheme& c = config().colours;
  const int n = static_cast<int>(lines.size());
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int width = static_cast<int>(longest) + 6;
  const int top = 12 - (n + 5) / 2;
  const int bottom = top + n + 5;
  const int left = 39 - width / 2;
  const int right = left + width;
  std::unique_ptr<PopupWindow> window = open_popup_window(top, left, bottom, right, FRAME_DOUBLE, c.bar_letter_colour,
                                                          c.bar_colour, c.bar_letter_colour, c.bar_colour);
  for (int i = 0; i < n; ++i) put_string(left + 3, top + 2 + i, c.bar_text_colour, c.bar_colour, lines[static_cast<size_t>(i)]);
  center_text(bottom - 2, left, right, prompt, c.title_colour, c.bar_colour);
  int key = 0;
  if (type == MESSAGE_STAYS) key = wait_key();
  close_popup_window(window);
  return key;
}

}  // namespace kv
