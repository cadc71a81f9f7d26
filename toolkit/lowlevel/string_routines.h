#pragma once
// Small string routines with numbered results for bad arguments. They work
// on std::string, which grows as needed, so no routine can write past its
// buffer; positions count from 0. Where a caller's field has a fixed width,
// the caller cuts the result to it (set_text of byte_fields.h).

#include <span>
#include <string>
#include <string_view>

namespace kv {

// Inserts `count` copies of `ch` at `position`; the tail moves right.
// -2 for position < 0, -1 for count < 0, -3 when the text is shorter than
// `position` (text unchanged); else count.
int insert_chars(int position, int count, char ch, std::string& text);

// Puts `count` copies of `ch` in front of the text. -1 for count < 0; else
// count.
int prefix_chars(int count, char ch, std::string& text);

// Removes `count` characters from `position` (fewer when the text ends
// first). -2 for position < 0, -1 for count < 0, 0 for count 0 (nothing
// changed), -3 when the text is shorter than `position`; else count, also
// when fewer characters were left.
int delete_chars(int position, int count, std::string& text);

// Copies at most `n` characters of `source` (up to a NUL in it) into
// `destination`, a field of `size` bytes with its terminator. -1 for n < 0,
// -2 for size < 1, -3 when n characters and a terminator would not fit
// (n > size - 1), destination unchanged; else the characters copied.
int copy_bounded(std::string_view source, std::string& destination, int n, int size);

// a..z as A..Z; every other character, those of code page 437 above 7Fh
// too, as it is (DOS upper-cases names this way).
constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when the two texts are equal with the ASCII letters compared
// without their case, as DOS compares names and command words.
bool same_text_ignoring_case(std::string_view a, std::string_view b);

// `n` copies of `ch`; a negative n gives the empty text.
void fill_string(std::string& text, char ch, int n);

// The decimal text of `value` ("%d") into `out` when it has at most `width`
// characters: its length; else 0 with `out` untouched.
int format_int(std::string& out, int value, int width);

// The passes of filter_string, applied in this order (one per set bit);
// named apart from the key filter's FILTER_* flags, so both headers can be
// included together.
enum FilterFlags : int {
  STRING_REMOVE_SPACES = 0x01,    // remove every space
  STRING_LETTERS = 0x02,          // keep only A-Z, a-z and spaces
  STRING_DIGITS = 0x04,           // keep only 0-9 and spaces
  STRING_TRIM_START = 0x08,       // remove leading spaces
  STRING_TRIM_END = 0x10,         // remove trailing spaces
  STRING_SINGLE_SPACES = 0x20,    // every run of spaces becomes one space
  STRING_UPPER_CASE = 0x40,       // a-z to upper case
  STRING_LOWER_CASE = 0x80,       // A-Z to lower case
};

// Copies `source` into `destination` (which may be the same string) and
// filters the copy by the bits of `flags` (0..255), each pass working on
// the result of the one before. Only ASCII letters and digits count:
// characters 80h and above are neither, and are never converted.
void filter_string(std::string& destination, std::string_view source, int flags);

// The length of the longest string of a list ended by a null pointer (or by
// the end of the span), 0 for an empty list; `count` gets the number of
// strings.
int measure_string_list(std::span<const char* const> list, int& count);

}  // namespace kv
