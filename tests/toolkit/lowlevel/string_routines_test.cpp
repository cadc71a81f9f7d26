/*
 * Runs the string helpers over tables of inputs and compares both the returned number and the text
 * left behind, since a refused call has to leave its text as it was. Rows that break two rules at
 * once pin down which check comes first. Rows with bytes above 7Fh hold the helpers to ASCII
 * letters, whatever the code page makes of the other characters.
 */
#include "toolkit/lowlevel/string_routines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each row wraps its call in a lambda, so routines with different parameters share one loop. The
// fill rows return a fixed 0, so for them the text alone is the real check.
struct EditCase {
  const char* call;  // the call as it reads, printed on failure
  std::function<int(std::string&)> run;
  std::string text;
  int result;
  std::string after;
};

TEST(StringRoutines, EditsAndTheirNumberedResults) {
  using namespace kv;
  // Refusals are numbered: -1 for a negative count, -2 for a negative position, -3 for a position
  // past the end. Insert checks position, then count, then length. Delete returns the count asked
  // for, not the count removed: 10 at 1 in "abcdef" gives 10 although five characters go. A
  // position equal to the length is accepted, so insert appends there and delete removes nothing.
  const std::vector<EditCase> cases = {
      {"insert 2 x at 5", [](std::string& t) { return insert_chars(5, 2, 'x', t); }, "abc", -3, "abc"},
      {"insert 2 x at 3", [](std::string& t) { return insert_chars(3, 2, 'x', t); }, "abc", 2, "abcxx"},
      {"insert 2 x at 1", [](std::string& t) { return insert_chars(1, 2, 'x', t); }, "abc", 2, "axxbc"},
      {"insert 0 x at 1", [](std::string& t) { return insert_chars(1, 0, 'x', t); }, "abc", 0, "abc"},
      {"insert -1 x at 1", [](std::string& t) { return insert_chars(1, -1, 'x', t); }, "abc", -1, "abc"},
      {"insert 2 x at -1", [](std::string& t) { return insert_chars(-1, 2, 'x', t); }, "abc", -2, "abc"},
      {"insert -1 x at -1 (position first)", [](std::string& t) { return insert_chars(-1, -1, 'x', t); }, "abc", -2, "abc"},
      {"insert -1 x at 9 (count before length)", [](std::string& t) { return insert_chars(9, -1, 'x', t); }, "abc", -1, "abc"},
      {"prefix 3 *", [](std::string& t) { return prefix_chars(3, '*', t); }, "abc", 3, "***abc"},
      {"prefix 2 * to empty", [](std::string& t) { return prefix_chars(2, '*', t); }, "", 2, "**"},
      {"prefix -1 *", [](std::string& t) { return prefix_chars(-1, '*', t); }, "abc", -1, "abc"},
      {"delete 10 at 1", [](std::string& t) { return delete_chars(1, 10, t); }, "abcdef", 10, "a"},
      {"delete 2 at 2", [](std::string& t) { return delete_chars(2, 2, t); }, "abcdef", 2, "abef"},
      {"delete 1 at the end", [](std::string& t) { return delete_chars(6, 1, t); }, "abcdef", 1, "abcdef"},
      {"delete 0 at 1", [](std::string& t) { return delete_chars(1, 0, t); }, "abcdef", 0, "abcdef"},
      {"delete 0 at 9 (count 0 before length)", [](std::string& t) { return delete_chars(9, 0, t); }, "abc", 0, "abc"},
      {"delete 2 at 9", [](std::string& t) { return delete_chars(9, 2, t); }, "abc", -3, "abc"},
      {"delete -1 at 1", [](std::string& t) { return delete_chars(1, -1, t); }, "abc", -1, "abc"},
      {"delete 1 at -1", [](std::string& t) { return delete_chars(-1, 1, t); }, "abc", -2, "abc"},
      {"fill 3 x", [](std::string& t) { fill_string(t, 'x', 3); return 0; }, "abcdef", 0, "xxx"},
      {"fill 0 x", [](std::string& t) { fill_string(t, 'x', 0); return 0; }, "abc", 0, ""},
      {"fill -5 x", [](std::string& t) { fill_string(t, 'x', -5); return 0; }, "abc", 0, ""},
  };
  for (const auto& c : cases) {
    // The routines edit in place, so each row works on its own copy of the constant table's text.
    std::string text = c.text;
    EXPECT_EQ(c.run(text), c.result) << c.call << " on \"" << c.text << "\"";
    EXPECT_EQ(text, c.after) << c.call << " on \"" << c.text << "\"";
  }
}

struct CopyCase {
  std::string source;
  // The limit on characters to copy, and the destination's room with the terminator counted in.
  int n, size;
  int result;
  std::string destination;
};

TEST(StringRoutines, CopyBoundedChecksBeforeItCopies) {
  // A negative n gives -1, a size of 0 gives -2 and a text that does not fit gives -3, each
  // leaving "old" in place. Otherwise the result is the number of characters copied, which may be
  // below n. The last row passes its length of 5 explicitly, so the null lies inside the string
  // and the copy ends there after two characters.
  const CopyCase cases[] = {
      {"abcdef", 3, 4, 3, "abc"},
      {"abcdef", 3, 3, -3, "old"},   // three characters and a terminator need four
      {"ab", 5, 10, 2, "ab"},         // stops after the source's terminator
      {"abcdef", -1, 10, -1, "old"},
      {"abcdef", 3, 0, -2, "old"},
      {"abcdef", -1, 0, -1, "old"},  // n is checked first
      {"abcdef", 0, 1, 0, ""},
      {std::string("ab\0cd", 5), 5, 10, 2, "ab"},
  };
  for (const auto& c : cases) {
    std::string destination = "old";
    EXPECT_EQ(kv::copy_bounded(c.source, destination, c.n, c.size), c.result)
        << c.source << " n=" << c.n << " size=" << c.size;
    EXPECT_EQ(destination, c.destination) << c.source << " n=" << c.n << " size=" << c.size;
  }
}

TEST(StringRoutines, FormatIntWritesOnlyWhatFitsTheWidth) {
  // The sign takes up width too: -123 needs 4, so width 3 writes nothing and returns 0. The width
  // is a limit and not a padding: -32768 in width 10 comes out as six characters.
  const struct {
    int value, width, result;
    std::string out;
  } cases[] = {
      {-123, 3, 0, "untouched"},
      {-123, 4, 4, "-123"},
      {0, 1, 1, "0"},
      {7, 0, 0, "untouched"},
      {32767, 5, 5, "32767"},
      {-32768, 10, 6, "-32768"},
      {5, -1, 0, "untouched"},
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(kv::format_int(out, c.value, c.width), c.result) << c.value << " width " << c.width;
    EXPECT_EQ(out, c.out) << c.value << " width " << c.width;
  }
}

TEST(StringRoutines, FilterPassesRunInBitOrderOnTheResultOfTheLast) {
  // Order matters wherever passes combine. With 0x12, "ab 1 " first loses its digit and becomes
  // "ab" with two blanks, which the trim then removes; trimming first would leave a blank at the
  // end. The letter and digit passes (0x02 and 0x04) both keep blanks.
  const struct {
    int flags;
    std::string in, out;
  } cases[] = {
      {0x00, "  a  b  ", "  a  b  "},
      {0x18, "  a  b  ", "a  b"},        // both ends trimmed, inner blanks kept
      {0x38, "  a  b  ", "a b"},         // and the inner run collapsed
      {0x44, "x1 y2", "1 2"},            // letters dropped before the case pass
      {0x01, " a b c ", "abc"},
      {0x02, "a1 B2!-z", "a Bz"},
      {0x04, "a1 B2!-3", "1 23"},
      {0x08, "  a b  ", "a b  "},
      {0x10, "  a b  ", "  a b"},
      {0x10, "     ", ""},                // blanks only: empty
      {0x20, "a   b    c", "a b c"},
      {0x40, "abc xyz", "ABC XYZ"},
      {0x80, "ABC XYZ", "abc xyz"},
      {0xC0, "aBc", "abc"},               // upper case first, then lower
      {0x12, "ab 1 ", "ab"},              // the digit goes, then the end is trimmed
      {0x40, "\x81" "b\xE9", "\x81" "B\xE9"},  // code page 437 letters are not converted
      {0x02, "\x81" "b\xE9", "b"},        // nor counted as letters
      {0x100 | 0x10, "a  ", "a"},         // bits above the eight are ignored
  };
  for (const auto& c : cases) {
    std::string out = "old";
    kv::filter_string(out, c.in, c.flags);
    EXPECT_EQ(out, c.out) << "flags " << std::hex << c.flags << " on \"" << c.in << "\"";
  }
}

TEST(StringRoutines, FilterInPlace) {
  std::string text = "  hello   world  ";
  // Source and destination are the same string, so the result must not be cleared before the
  // source has been read.
  kv::filter_string(text, text, 0x38);
  EXPECT_EQ(text, "hello world");
}

TEST(StringRoutines, MeasureStringListStopsAtTheNullEntry) {
  const char* labels[] = {"No", "Yes", nullptr, "ignored beyond the end"};
  // Starts at -1 so that a count that was never written shows up.
  int count = -1;
  EXPECT_EQ(kv::measure_string_list(labels, count), 3);
  EXPECT_EQ(count, 2);
  const char* empty[] = {nullptr};
  EXPECT_EQ(kv::measure_string_list(empty, count), 0);
  EXPECT_EQ(count, 0);
  // With no null entry the array's own size has to end the walk; the longest label is "Printer"
  // with 7.
  const char* unterminated[] = {"Printer", "File"};
  EXPECT_EQ(kv::measure_string_list(unterminated, count), 7);
  EXPECT_EQ(count, 2);
}

// Only ASCII letters fold: code page 437 letters such as 84h and 8Eh (the
// two cases of a-umlaut) stay different, as DOS's own compare keeps them.
TEST(StringRoutines, SameTextIgnoringCaseFoldsOnlyAsciiLetters) {
  // "[" and "{" differ by 20h, just as the two cases of a letter do, so folding by that bit
  // without a check for letters would wrongly match them.
  struct Row {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {
      {"kvshell.exe", "KVSHELL.EXE", true}, {"None", "NONE", true}, {"", "", true},
      {"DENIED", "DENIE", false},           {"\x84", "\x8E", false}, {"[", "{", false},
  };
  for (const Row& row : rows) EXPECT_EQ(kv::same_text_ignoring_case(row.a, row.b), row.same) << row.a << " ~ " << row.b;
}

// Only a..z change: the letters of code page 437 above 7Fh and the
// characters next to the ASCII letters stay as they are.
TEST(AsciiUpper, OnlyTheSmallAsciiLettersChange) {
  const struct {
    char in, out;
  } rows[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'`', '`'}, {'{', '{'}, {'5', '5'},
              {'\x81', '\x81'}, {'\xA4', '\xA4'}};
  // The cast through unsigned char prints 81h as 129, not as a negative number where char is
  // signed.
  for (const auto& row : rows)
    EXPECT_EQ(kv::ascii_upper(row.in), row.out) << static_cast<int>(static_cast<unsigned char>(row.in));
}

}  // namespace
