/*
 * Edits, filters and measures short texts by plain ASCII rules, whatever the locale. The editing
 * routines check their arguments before they change anything and answer a bad one with a negative
 * number; the filter runs its passes one after another over a private copy. The routines share no
 * state, so they can be called in any order.
 */
#include "toolkit/lowlevel/string_routines.h"

#include <algorithm>
#include <cstring>

namespace kv {

namespace {

int length_of(const std::string& text) { return static_cast<int>(text.size()); }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

template <class Keep>
void keep_only(std::string& text, Keep keep) {
  // remove_if moves the kept characters forward in their order; erase then cuts off the leftover
  // tail.
  text.erase(std::remove_if(text.begin(), text.end(), [&](char c) { return !keep(c); }),
             text.end());
}

}  // namespace

int insert_chars(int position, int count, char ch, std::string& text) {
  if (position < 0) return -2;
  if (count < 0) return -1;
  // A position equal to the length is accepted and appends.
  if (length_of(text) < position) return -3;
  text.insert(static_cast<size_t>(position), static_cast<size_t>(count), ch);
  return count;
}

int prefix_chars(int count, char ch, std::string& text) {
  if (count < 0) return -1;
  text.insert(0, static_cast<size_t>(count), ch);
  return count;
}

int delete_chars(int position, int count, std::string& text) {
  if (position < 0) return -2;
  if (count < 0) return -1;
  // Tested before the length, so a count of 0 gives 0 even for a position beyond the text.
  if (count == 0) return 0;
  if (length_of(text) < position) return -3;
  text.erase(static_cast<size_t>(position), static_cast<size_t>(count));
  return count;
}

int copy_bounded(std::string_view source, std::string& destination, int n, int size) {
  if (n < 0) return -1;
  if (size < 1) return -2;
  // One byte of the field is kept for the terminator: size 5 takes n up to 4.
  if (n > size - 1) return -3;
  // A NUL in the source is its terminator.
  size_t end = std::min(source.find('\0'), source.size());
  size_t copied = std::min(end, static_cast<size_t>(n));
  destination.assign(source.substr(0, copied));
  return static_cast<int>(copied);
}

void fill_string(std::string& text, char ch, int n) {
  text.assign(n > 0 ? static_cast<size_t>(n) : 0, ch);
}

int format_int(std::string& out, int value, int width) {
  std::string text = std::to_string(value);
  // The minus sign counts: -12 needs width 3. No number has an empty text, so a result of 0 can
  // only mean that it did not fit.
  if (length_of(text) > width) return 0;
  out = text;
  return length_of(text);
}

void filter_string(std::string& destination, std::string_view source, int flags) {
  std::string text(source);  // a copy first: source may view destination
  // The order matters: " ab  1" with the letters and trim-end bits becomes " ab  " and then " ab".
  // Letters and digits together leave nothing but spaces.
  if (flags & STRING_REMOVE_SPACES) keep_only(text, [](char c) { return c != ' '; });
  if (flags & STRING_LETTERS) keep_only(text, [](char c) { return c == ' ' || is_ascii_letter(c); });
  if (flags & STRING_DIGITS) keep_only(text, [](char c) { return c == ' ' || is_ascii_digit(c); });
  if (flags & STRING_TRIM_START) text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  if (flags & STRING_TRIM_END) {
    size_t last = text.find_last_not_of(' ');
    // Without any non-space character the whole text goes.
    text.erase(last == std::string::npos ? 0 : last + 1);
  }
  if (flags & STRING_SINGLE_SPACES) {
    text.erase(std::unique(text.begin(), text.end(),
                           [](char a, char b) { return a == ' ' && b == ' '; }),
               text.end());
  }
  if (flags & STRING_UPPER_CASE) {
    for (char& c : text) {
      c = ascii_upper(c);
    }
  }
  if (flags & STRING_LOWER_CASE) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  destination = std::move(text);
}

int measure_string_list(std::span<const char* const> list, int& count) {
  int longest = 0;
  count = 0;
  for (const char* s : list) {
    if (s == nullptr) break;
    ++count;
    longest = std::max(longest, static_cast<int>(std::strlen(s)));
  }
  return longest;
}

bool same_text_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

}  // namespace kv
