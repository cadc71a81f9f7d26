#pragma once
// How the command of a menu option is split: its first word, and for the
// keywords COMMAND (with "/C"), CALL and BATCH the real program word that
// follows. The menu editors' line checks, the integrity check, the pause
// marking of custom applications and the file browser build on it.

#include <string>
#include <string_view>

namespace kv {

// Results of classify_command.
enum : int {
  COMMAND_NONE = 0,     // no usable command
  COMMAND_PROGRAM = 1,  // a plain program: the first word names it
  COMMAND_KEYWORD = 3,  // a keyword with its program word
};

// True for the characters a command is split at: 01h to 20h and
// "*+,/;<=>?[]|".
bool is_command_delimiter(char c);

// Splits `command`. With COMMAND_PROGRAM `first_word` gets the upper-cased
// first word; with COMMAND_KEYWORD also `program_word` the upper-cased
// program word after the keyword. Words not handed out are left empty.
int classify_command(std::string_view command, std::string& first_word, std::string& program_word);

}  // namespace kv
