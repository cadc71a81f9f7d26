#pragma once
// The few ASCII text rules DOS applies everywhere: blanks are spaces and
// tabs, and only the letters a-z change case (bytes 80h-FFh are kept, as
// DOS keeps them without a country table).

#include <string>
#include <string_view>

namespace pc {

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

inline bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_ascii(c);
  return out;
}

// The text without its leading and trailing blanks.
inline std::string trim_blanks(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && is_blank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && is_blank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

}  // namespace pc
