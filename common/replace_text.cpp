/*
 * Works on a copy of the text, upper-casing it afresh for each search, and writes it back only if
 * something was replaced; without a match, text longer than `n` stays whole.
 */
#include "common/replace_text.h"

namespace kv {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

}  // namespace

int replace_text(std::string& text, std::string_view pattern, std::string_view replacement, size_t n,
                 int max_count) {
  if (pattern.empty()) return -1;
  const int limit = max_count <= 0 ? REPLACE_TEXT_DEFAULT_COUNT : max_count;
  const std::string wanted = upper_case(pattern);
  std::string work = text.substr(0, n);
  int count = 0;
  size_t from = 0;
  while (count < limit) {
    const size_t at = upper_case(work).find(wanted, from);
    if (at == std::string::npos) break;
    work = work.substr(0, at) + std::string(replacement) + work.substr(at + pattern.size());
    if (work.size() > n) work.resize(n);
    ++count;
    // Going on behind the insertion keeps a replacement that contains the pattern from being
    // replaced again and again.
    from = at + replacement.size();
    if (from >= work.size()) break;
  }
  if (count > 0) text = work;
  return count;
}

}  // namespace kv
