#pragma once
// The ready-made dialogs over any screen: a message box with buttons, a
// one-letter, number, text or password answer or a disk prompt, and the
// question whether to save changes. Each saves the caller's form and the
// screen under its pop-up and gives both back when it closes; the
// automatic log-off (KEY_IDLE_TIMEOUT) ends every one and is handed up
// unchanged.

#include <string>
#include <string_view>

namespace kv {

// The `kind` of a message box: its buttons or field and its results.
enum MessageBoxKind : int {
  MB_OK_CANCEL = 0,        // "Ok", "Cancel": 'O' or 27
  MB_YES_NO_CANCEL = 1,    // 'Y', 'N' or 27
  MB_LETTER = 2,           // a one-letter field: the capital typed, or 27
  MB_NUMBER = 3,           // a two-digit field: 1..120 + 128, or 27
  MB_PASSWORD = 4,         // a masked field, three tries: 1 match, 0 after three wrong, 27
  MB_OK_CANCEL_TOO = 5,    // the same box as MB_OK_CANCEL
  MB_INPUT = 6,            // a text field: the key that ended it (13) or 27; the text to `buffer`
  MB_YES_CANCEL = 7,       // 'Y' or 27
  MB_INPUT_NO_ESC = 8,     // as MB_INPUT, but Esc is refused
  MB_DISK_PROMPT = 9,      // "Ok", "Cancel", again until the drive is ready: 'O' or 27
  MB_YES_NO = 10,          // 'Y', 'N', or 27 for Esc
  MB_CANCEL_ONLY = 11,     // 27
  MB_OK = 12,              // 'O' or 27
  MB_CONTINUE_CANCEL = 13, // "Continue", "Cancel": 'O' or 27
};

// The most lines a box shows, and the longest line.
constexpr int MESSAGE_MAX_LINES = 12;
constexpr int MESSAGE_MAX_LINE = 65;
// The longest answer of the text and password kinds, and the widest field
// they show (longer answers scroll).
constexpr int MESSAGE_MAX_INPUT = 130;
constexpr int MESSAGE_MAX_FIELD_WIDTH = 60;
// An option bit of MB_INPUT: an empty answer ends the box too.
constexpr int MESSAGE_EMPTY_ANSWER_ENDS = 0x0040;

// The lines the password box expects first, and the one it shows after a
// wrong entry.
constexpr std::string_view ENTER_PASSWORD_LINE = " Enter Password For ";
constexpr std::string_view INVALID_PASSWORD_LINE = "Invalid Password For";

// Shows `text` (lines split at "\n", at most 12, each cut to 65
// characters) in a centred box of the kind. `reserve_shadow` goes to
// open_popup. `option`: for the button kinds the button that starts
// highlighted (0 the first); for the field kinds the editor option bits of
// the field. `length`: the answer's longest length for MB_PASSWORD,
// MB_INPUT and MB_INPUT_NO_ESC (1 .. 130), the drive letter for
// MB_DISK_PROMPT. `buffer`: the stored password for MB_PASSWORD; for the
// text kinds it receives the answer (at most `length` characters). A text
// kind starts with `proposed` in its field (cut to `length`); by default
// the field starts empty. An unknown kind is refused with 27.
int message_box(std::string_view text, int kind, int reserve_shadow, int option, int length,
                std::string* buffer, std::string_view proposed = {});

// The row the save question stands on unless the caller gives one.
constexpr int SAVE_QUESTION_ROW = 10;
// As the save question's row: one row below the caller's item, centred on
// the item's columns (on the screen's middle row without such an item),
// moved up where it would leave the screen.
constexpr int SAVE_BELOW_ITEM = -2;

// "Save?" with Yes, No and Cancel: 'Y', 'N' or 27 (or KEY_IDLE_TIMEOUT).
// `item` is the caller's current item, drawn normal while the question is
// up and highlighted again afterwards. The box's top row is `top_row`
// (screens put it one row below their current item).
int ask_save_changes(int item, int top_row = SAVE_QUESTION_ROW);

}  // namespace kv
