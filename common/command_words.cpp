#include "common/command_words.h"

namespace kv {

namespace {

constexpr std::string_view DELIMITERS = "*+,/;<=>?[]|";

std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The length of the word at the start of `text`.
size_t word_length(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && !is_command_delimiter(text[n])) ++n;
  return n;
}

// The first word of `rest`, after any delimiters in front of it (DOS takes
// a comma or semicolon there as it takes a blank).
std::string_view first_word_of(std::string_view rest) {
  while (!rest.empty() && is_command_delimiter(rest.front())) rest.remove_prefix(1);
  return rest.substr(0, word_length(rest));
}

}  // namespace

bool is_command_delimiter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 0x01 && u <= 0x20) || DELIMITERS.find(c) != std::string_view::npos;
}

int classify_command(std::string_view command, std::string& first_word, std::string& program_word) {
  first_word.clear();
  program_word.clear();
  // A NUL ends the command, as in the fixed-width command field.
  command = command.substr(0, command.find('\0'));
  const std::string upper = upper_case(trim_blanks(command));
  const std::string_view text = upper;

  const size_t first_length = word_length(text);
  if (first_length == 0) return COMMAND_NONE;
  const std::string_view first = text.substr(0, first_length);

  const bool interpreter = first.find("COMMAND") != std::string_view::npos;
  if (!interpreter && first != "CALL" && first != "BATCH") {
    first_word = first;
    return COMMAND_PROGRAM;
  }

  // A keyword: the program word follows the delimiter that ended it.
  if (first_length >= text.size()) return COMMAND_NONE;
  const bool ended_at_slash = text[first_length] == '/';
  std::string_view rest = trim_blanks(text.substr(first_length + 1));
  if (interpreter) {
    if (rest.starts_with("/C")) {
      rest.remove_prefix(2);
    } else if (ended_at_slash && rest.starts_with("C")) {
      rest.remove_prefix(1);
    } else {
      return COMMAND_NONE;
    }
  }
  const std::string_view program = first_word_of(rest);
  if (program.empty()) return COMMAND_NONE;
  first_word = first;
  program_word = program;
  return COMMAND_KEYWORD;
}

}  // namespace kv
