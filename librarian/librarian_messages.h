#pragma once
// The librarian's message table, its one-line message window and its
// multi-line message box.

#include <span>
#include <string>
#include <string_view>

namespace kv {

// `librarian_message` types.
constexpr int MESSAGE_WAIT = 1;     // wait for a key, close, return the key
constexpr int MESSAGE_STAYS = 2;    // leave the window open (any other type too)
constexpr int MESSAGE_YES_NO = 3;   // the Y/N question, with "N" shown

// `read_yes_no` answers besides Enter and Esc.
constexpr int ANSWER_YES = 0x59;
constexpr int ANSWER_NO = 0x4E;

// A change of the database that the files refused (a full disk).
constexpr int MESSAGE_WRITE_FAILED = 10;
// No room for the shipped database, or for new files of the database.
constexpr int MESSAGE_DISK_FULL = 11;
// No room to bring the database up to date with the changes a killed run
// left for it.
constexpr int MESSAGE_NOT_UP_TO_DATE = 12;
// Another program (another APPSCOUT) has the database open, or is
// unpacking the shipped one.
constexpr int MESSAGE_IN_USE = 13;

// The text of a message (0-13; "" for another index).
std::string_view librarian_message_text(int index);

// A window of rows 12 to 14 around the message, kept as the message window.
// Returns the key for MESSAGE_WAIT and MESSAGE_YES_NO, else 0.
int librarian_message(int index, int type);

// Waits for Enter (0Dh), Esc (1Bh), Y or y (59h, answer 1) or N or n (4Eh,
// answer 0); every other key sounds the error beep.
int read_yes_no(int* answer);

// A box around the lines with the prompt centred below them; type 2 waits
// for a key, which is returned. Closed before it returns.
int librarian_message_box(std::span<const std::string> lines, std::string_view prompt, int* answer, int type);

}  // namespace kv
