/*
 * Edits and searches the shell's texts, either in place or by returning a new string. Appending,
 * deleting and searching stop at the first NUL, while the trims and upper_case work on the whole
 * string.
 */
#include "shell/shell_strings.h"

#include <cctype>

namespace kv {

namespace {

std::string_view until_terminator(std::string_view text) {
  const size_t end = text.find('\0');
  return end == std::string_view::npos ? text : text.substr(0, end);
}

void cut_at_terminator(std::string& text) {
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
}

}  // namespace

int append_chars(int count, char ch, std::string& text) {
  if (count < 0) return -1;
  // Without this cut the new characters would land behind the NUL, where find_text_position no
  // longer looks.
  cut_at_terminator(text);
  text.append(static_cast<size_t>(count), ch);
  return count;
}

int delete_leading_chars(int count, std::string& text) {
  if (count < 0) return -1;
  if (count == 0) return 0;
  cut_at_terminator(text);
  const int length = static_cast<int>(text.size());
  if (length < count) {
    text.clear();
    return length;
  }
  text.erase(0, static_cast<size_t>(count));
  return count;
}

int find_text_position(std::string_view pattern, std::string_view text) {
  pattern = until_terminator(pattern);
  text = until_terminator(text);
  if (pattern.empty()) return -1;
  const size_t at = text.find(pattern);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string trim_blanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string trim_trailing_blanks(std::string text) {
  // In a text of blanks alone nothing is found, and npos + 1 wraps to 0, so the whole text goes;
  // "ab  " gives 1 + 1 and keeps two characters.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string upper_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace kv
