/*
 * Places texts and numbers in report lines held as plain strings, which grow as needed and are
 * never cut.
 */
#include "usage/report_text.h"

#include <array>

namespace kv {

void place(std::string& line, size_t column, std::string_view text) {
  if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
  line.replace(column, text.size(), text);
}

void append_number(std::string& line, uint64_t value, size_t width) {
  // The largest 64-bit value has 20 digits.
  std::array<char, 20> digits{};
  size_t n = 0;
  // Runs at least once, so 0 gives "0". The digits come lowest first: 305 is stored as 5, 0, 3 and
  // added backwards.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (width > n) line.append(width - n, ' ');
  while (n > 0) line += digits[--n];
}

std::string number_text(uint64_t value, size_t width) {
  std::string text;
  append_number(text, value, width);
  return text;
}

std::string spaced_letters(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    out += ' ';
  }
  return out;
}

// The result points into the given text, which must outlive it.
std::string_view without_trailing_blanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace kv
