/*
 * Drives the text field editor through tables of cases and compares the state it leaves behind.
 * The key table starts a field, steps the cursor left into place, sends keys one at a time to the
 * same TextEdit, then checks text, cursor, window start and the outcome of the last key. Two
 * smaller groups look at what a fresh field shows and at whether its text permits leaving it.
 * Cursor and window start count characters from 0, and a cursor equal to the text length stands
 * behind the text.
 */
#include "toolkit/text_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/key_codes.h"

namespace {

using kv::EditMode;
using kv::TextKeyResult;

// Short names keep the table rows readable. They share the uint16_t type of Key::code, so they fit
// its braces without a narrowing conversion.
constexpr uint16_t BS = kv::KEY_BACKSPACE, DEL = kv::KEY_DEL, LEFT = kv::KEY_LEFT,
                   RIGHT = kv::KEY_RIGHT, HOME = kv::KEY_HOME, END = kv::KEY_END,
                   CTRL_END = kv::KEY_CTRL_END, CTRL_BS = kv::KEY_WORD_CTRL_BACKSPACE,
                   LEFT_BY = kv::KEY_CURSOR_LEFT_BY, RIGHT_BY = kv::KEY_CURSOR_RIGHT_BY;

// Turns a result into a word, so that a failed comparison prints "Moved" instead of a bare number.
// The table test compares these words, not the enum values, so a new enumerator needs its own case
// here to be told apart from others that fall through to "?".
const char* result_name(TextKeyResult r) {
  switch (r) {
    case TextKeyResult::Refused: return "Refused";
    case TextKeyResult::Ignored: return "Ignored";
    case TextKeyResult::Changed: return "Changed";
    case TextKeyResult::Moved: return "Moved";
    case TextKeyResult::Leave: return "Leave";
    case TextKeyResult::Full: return "Full";
    case TextKeyResult::CursorShape: return "CursorShape";
  }
  return "?";
}

// One key press. Letters and key codes share the code field, and count may be left out, so {{'b'}}
// is a list of one plain key while {{LEFT_BY, 4}} carries four columns.
struct Key {
  uint16_t code;
  int count = 0;  // columns for the mouse moves
};

// One row of the key table, filled by position: moving or inserting a field shifts the meaning of
// the rows below. The last three fields have defaults, but a row that sets a later one must spell
// out those before it, as in "0, false, true" for end_mark_outside.
struct KeyCase {
  const char* name;
  std::string text;
  int max_length;
  // Visible columns; 0 means no window, so the whole field shows and first stays 0.
  int width;
  int options;
  EditMode mode;
  // The cursor starts behind the text, so it stands at text length minus lefts: "abcdef" with 4
  // lefts puts it at 2, before the 'c'.
  int lefts;  // Left presses before the keys, to place the cursor
  // May be empty. The row then checks the position reached by the Left presses alone, and its
  // expected result is that of an untouched TextKeyOutcome, Refused.
  std::vector<Key> keys;
  // After the keys:
  std::string text_after;
  int cursor;
  // Index of the first character in the window. With width 4 and the cursor in the last column it
  // is cursor minus 3, so cursor 5 gives 2.
  int first;
  TextKeyResult last;  // what the last key came to
  // The key the field is left with. It is compared in every row, so it must stay 0 wherever the
  // result is not Leave.
  uint16_t leave_code = 0;
  // Makes a letter that brings the cursor to max_length report Full instead of Changed. With a
  // length of 3, overwriting at position 2 ends at 3 and is Full; overwriting at 1 ends at 2 and
  // is still Changed.
  bool auto_enter = false;
  // Alters Ctrl-Backspace on the last position of a full field: "abcde" with the cursor at 4 is
  // emptied without it, and keeps the "e" with it.
  bool end_mark_outside = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Without it a failure would dump the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class TextKeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TextKeyTable, KeyChangesTextCursorAndWindow) {
  const KeyCase& c = GetParam();
  kv::TextEdit e = kv::start_text_edit(c.text, c.max_length, c.width, c.options, c.end_mark_outside);
  // The mode is no argument of start_text_edit, so it is set afterwards, before the first key is
  // sent.
  e.mode = c.mode;
  // The outcomes of these steps are dropped, but their effect on cursor and window stays, so a
  // long run of them can scroll the window too.
  for (int i = 0; i < c.lefts; ++i) kv::apply_text_key(e, LEFT, 0, c.auto_enter);
  kv::TextKeyOutcome o;
  // The outcome is overwritten on each pass while the edits add up in e. A refused key followed by
  // an accepted one would therefore show in the text, not in the result.
  for (const Key& k : c.keys) o = kv::apply_text_key(e, k.code, k.count, c.auto_enter);
  EXPECT_EQ(e.text, c.text_after);
  EXPECT_EQ(e.cursor, c.cursor);
  EXPECT_EQ(e.first, c.first);
  EXPECT_STREQ(result_name(o.result), result_name(c.last));
  EXPECT_EQ(o.leave_code, c.leave_code);
}

constexpr EditMode INS = EditMode::Insert;
constexpr EditMode OVR = EditMode::Overwrite;
constexpr int TEXT = 0x001F;  // letters of both cases, digits, space, punctuation

// Rows that need a count: in "C:\\A\\B" (6 characters) 2 lefts put the cursor at 4, where
// Backspace would take the 'A' and join two backslashes, so it is refused; 3 lefts do the same for
// Del. In a window of 4, typing 'd' and 'e' after "abc" moves the cursor to 5 and the start to 2.
// A tenth letter in a field of 10 puts the cursor at 10 but the start at 6, not 7, because the end
// mark stands one column behind the window. Clicks at either end are ignored even under 0400h,
// where the arrow keys leave.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextKeyTable,
    ::testing::Values(
        // Typing.
        KeyCase{"insert puts the letter at the cursor", "ac", 10, 0, TEXT, INS, 1, {{'b'}},
                "abc", 2, 0, TextKeyResult::Changed},
        KeyCase{"overwrite replaces the letter at the cursor", "ac", 10, 0, TEXT, OVR, 1, {{'b'}},
                "ab", 2, 0, TextKeyResult::Changed},
        KeyCase{"a full field refuses a letter in insert mode", "abcd", 4, 0, TEXT, INS, 1, {{'x'}},
                "abcd", 3, 0, TextKeyResult::Refused},
        KeyCase{"a full field still takes one over its last letter", "abcd", 4, 0, TEXT, OVR, 1,
                {{'x'}}, "abcx", 4, 0, TextKeyResult::Changed},
        KeyCase{"overwrite behind the last position is refused", "abcd", 4, 0, TEXT, OVR, 0,
                {{'x'}}, "abcd", 4, 0, TextKeyResult::Refused},
        KeyCase{"the filter converts and refuses", "", 10, 0, 0x0001, INS, 0, {{'a'}, {'1'}},
                "A", 1, 0, TextKeyResult::Refused},
        KeyCase{"codes above A5h need option 0040h", "", 10, 0, TEXT, INS, 0, {{0xE1}}, "", 0, 0,
                TextKeyResult::Refused},
        KeyCase{"option 0040h takes them", "", 10, 0, 0x0040, INS, 0, {{0xE1}}, "\xE1", 1, 0,
                TextKeyResult::Changed},
        KeyCase{"control characters are refused", "ab", 10, 0, TEXT, INS, 0, {{0x01}}, "ab", 2, 0,
                TextKeyResult::Refused},
        // auto_enter.
        KeyCase{"auto_enter: the last letter fills the field", "ab", 3, 0, TEXT, INS, 0, {{'c'}},
                "abc", 3, 0, TextKeyResult::Full, 0, true},
        KeyCase{"auto_enter: overwrite reaching the end", "abc", 3, 0, TEXT, OVR, 1, {{'x'}},
                "abx", 3, 0, TextKeyResult::Full, 0, true},
        KeyCase{"auto_enter: overwrite inside the text goes on", "abc", 3, 0, TEXT, OVR, 2, {{'x'}},
                "axc", 2, 0, TextKeyResult::Changed, 0, true},
        // Hexadecimal input.
        KeyCase{"H first makes a digits field hexadecimal", "", 6, 0, 0x0004, INS, 0,
                {{'H'}, {'1'}, {'F'}}, "H1F", 3, 0, TextKeyResult::Changed},
        KeyCase{"after the H only hexadecimal digits", "", 6, 0, 0x0004, INS, 0, {{'h'}, {'G'}},
                "h", 1, 0, TextKeyResult::Refused},
        KeyCase{"without the H a digits field takes no letters", "", 6, 0, 0x0004, INS, 0,
                {{'1'}, {'F'}}, "1", 1, 0, TextKeyResult::Refused},
        KeyCase{"H is only taken first", "1", 6, 0, 0x0004, INS, 0, {{'H'}}, "1", 1, 0,
                TextKeyResult::Refused},
        // Deleting.
        KeyCase{"Backspace deletes before the cursor", "abc", 10, 0, TEXT, INS, 1, {{BS}}, "ac", 1,
                0, TextKeyResult::Changed},
        KeyCase{"Backspace at the start is refused", "abc", 10, 0, TEXT, INS, 3, {{BS}}, "abc", 0,
                0, TextKeyResult::Refused},
        KeyCase{"Del deletes at the cursor", "abc", 10, 0, TEXT, INS, 2, {{DEL}}, "ac", 1, 0,
                TextKeyResult::Changed},
        KeyCase{"Del at the end of the text is refused", "abc", 10, 0, TEXT, INS, 0, {{DEL}}, "abc",
                3, 0, TextKeyResult::Refused},
        KeyCase{"Del behind a full field is refused", "abcd", 4, 0, TEXT, INS, 0, {{DEL}}, "abcd",
                4, 0, TextKeyResult::Refused},
        KeyCase{"a path never gets two backslashes by Backspace", "C:\\A\\B", 20, 0, 0x0080, INS, 2,
                {{BS}}, "C:\\A\\B", 4, 0, TextKeyResult::Refused},
        KeyCase{"nor by Del", "C:\\A\\B", 20, 0, 0x0080, INS, 3, {{DEL}}, "C:\\A\\B", 3, 0,
                TextKeyResult::Refused},
        KeyCase{"the same keys elsewhere in a path", "C:\\AB\\C", 20, 0, 0x0080, INS, 2, {{BS}},
                "C:\\A\\C", 4, 0, TextKeyResult::Changed},
        KeyCase{"Ctrl-End deletes to the end", "abcdef", 10, 0, TEXT, INS, 4, {{CTRL_END}}, "ab", 2,
                0, TextKeyResult::Changed},
        KeyCase{"Ctrl-End at the end is refused", "abc", 10, 0, TEXT, INS, 0, {{CTRL_END}}, "abc", 3,
                0, TextKeyResult::Refused},
        KeyCase{"Ctrl-Backspace deletes before the cursor and goes home", "abcdef", 10, 0, TEXT, INS,
                2, {{CTRL_BS}}, "ef", 0, 0, TextKeyResult::Changed},
        KeyCase{"Ctrl-Backspace on the last position clears it all", "abcde", 5, 0, TEXT, INS, 1,
                {{CTRL_BS}}, "", 0, 0, TextKeyResult::Changed},
        KeyCase{"with the end mark outside the last letter stays", "abcde", 5, 0, TEXT, INS, 1,
                {{CTRL_BS}}, "e", 0, 0, TextKeyResult::Changed, 0, false, true},
        KeyCase{"Ctrl-Backspace at the start is refused", "abc", 10, 0, TEXT, INS, 3, {{CTRL_BS}},
                "abc", 0, 0, TextKeyResult::Refused},
        // Moving.
        KeyCase{"Home goes to the start", "abc", 10, 0, TEXT, INS, 0, {{HOME}}, "abc", 0, 0,
                TextKeyResult::Moved},
        KeyCase{"Home at the start is refused", "abc", 10, 0, TEXT, INS, 3, {{HOME}}, "abc", 0, 0,
                TextKeyResult::Refused},
        KeyCase{"End goes behind the text", "abc", 10, 0, TEXT, INS, 3, {{END}}, "abc", 3, 0,
                TextKeyResult::Moved},
        KeyCase{"End behind the text is refused", "abc", 10, 0, TEXT, INS, 0, {{END}}, "abc", 3, 0,
                TextKeyResult::Refused},
        KeyCase{"Left at the start is refused", "ab", 10, 0, TEXT, INS, 2, {{LEFT}}, "ab", 0, 0,
                TextKeyResult::Refused},
        KeyCase{"Left at the start leaves with Shift-Tab under 0400h", "ab", 10, 0, TEXT | 0x0400,
                INS, 2, {{LEFT}}, "ab", 0, 0, TextKeyResult::Leave, kv::KEY_SHIFT_TAB},
        KeyCase{"Right at the end leaves with Tab under 0400h", "ab", 10, 0, TEXT | 0x0400, INS, 0,
                {{RIGHT}}, "ab", 2, 0, TextKeyResult::Leave, kv::KEY_TAB},
        KeyCase{"Right at the end is refused", "ab", 10, 0, TEXT, INS, 0, {{RIGHT}}, "ab", 2, 0,
                TextKeyResult::Refused},
        KeyCase{"a click left moves by its columns", "abcdef", 10, 0, TEXT, INS, 0, {{LEFT_BY, 4}},
                "abcdef", 2, 0, TextKeyResult::Moved},
        KeyCase{"a click right stops at the end of the text", "abcdef", 10, 0, TEXT, INS, 5,
                {{RIGHT_BY, 9}}, "abcdef", 6, 0, TextKeyResult::Moved},
        KeyCase{"a click left at the start is ignored", "ab", 10, 0, TEXT | 0x0400, INS, 2,
                {{LEFT_BY, 1}}, "ab", 0, 0, TextKeyResult::Ignored},
        KeyCase{"a click right at the end is ignored", "ab", 10, 0, TEXT | 0x0400, INS, 0,
                {{RIGHT_BY, 1}}, "ab", 2, 0, TextKeyResult::Ignored},
        KeyCase{"the time-out and Accept are ignored", "ab", 10, 0, TEXT, INS, 0,
                {{kv::KEY_IDLE_TIMEOUT}, {kv::KEY_ACCEPT}}, "ab", 2, 0, TextKeyResult::Ignored},
        KeyCase{"other keys are refused", "ab", 10, 0, TEXT, INS, 0, {{kv::KEY_F5}}, "ab", 2, 0,
                TextKeyResult::Refused},
        KeyCase{"Ins only asks for the cursor shape", "ab", 10, 0, TEXT, INS, 0, {{kv::KEY_INS}},
                "ab", 2, 0, TextKeyResult::CursorShape},
        // The scrolling window (width 4 of 10).
        KeyCase{"typing past the window scrolls it by one", "abc", 10, 4, TEXT, INS, 0,
                {{'d'}, {'e'}}, "abcde", 5, 2, TextKeyResult::Changed},
        KeyCase{"Left past the window's start scrolls back", "abcdefg", 10, 4, TEXT, INS, 4, {},
                "abcdefg", 3, 3, TextKeyResult::Refused},
        KeyCase{"Home shows the start again", "abcdefg", 10, 4, TEXT, INS, 0, {{HOME}}, "abcdefg",
                0, 0, TextKeyResult::Moved},
        KeyCase{"End scrolls the end into view", "abcdefg", 10, 4, TEXT, INS, 0, {{HOME}, {END}},
                "abcdefg", 7, 4, TextKeyResult::Moved},
        KeyCase{"filling the field puts the cursor on the end mark", "abcdefghi", 10, 4, TEXT, INS,
                0, {{'j'}}, "abcdefghij", 10, 6, TextKeyResult::Changed},
        // Deleting at the end of a scrolled window pulls it back, so the text
        // left of the cursor stays in view instead of a field of blanks.
        KeyCase{"Backspace at the end keeps the text in the window", "abcdefg", 10, 4, TEXT, INS, 0,
                {{BS}, {BS}, {BS}}, "abcd", 4, 1, TextKeyResult::Changed},
        KeyCase{"Ctrl-End keeps the text in the window", "abcdefg", 10, 4, TEXT, INS, 1,
                {{CTRL_END}}, "abcdef", 6, 3, TextKeyResult::Changed},
        KeyCase{"Del keeps the text in the window", "abcdefg", 10, 4, TEXT, INS, 2,
                {{DEL}, {DEL}}, "abcde", 5, 2, TextKeyResult::Changed}));

// One fresh field: the expected window is padded with blanks to the width, or to max_length when
// there is no window.
struct StartCase {
  const char* name;
  std::string text;
  int max_length;
  int width;
  std::string window;
  // Counted from the window's left edge, and equal to the width when the text fills the field.
  int cursor_column;
};

// The field starts with the cursor behind the text, the window scrolled so
// that the cursor stands in it.
TEST(TextEditStart, WindowShowsTheEndOfTheText) {
  // Ten characters in a window of 8 show both outcomes. With room left in the field the cursor
  // needs a column of its own, so the window starts at 3 and the cursor stands in column 7. With
  // max_length 10 the window starts at 2, shows 8 letters, and the cursor is in column 8, just
  // behind it.
  const StartCase cases[] = {
      {"whole field", "abc", 6, 0, "abc   ", 3},
      {"width as max_length counts as none", "abc", 6, 6, "abc   ", 3},
      {"short text in a window", "abc", 20, 8, "abc     ", 3},
      {"ten characters in a window of 8", "ABCDEFGHIJ", 20, 8, "DEFGHIJ ", 7},
      {"a full field shows its last 8, the cursor behind", "ABCDEFGHIJ", 10, 8, "CDEFGHIJ", 8},
      {"a full field without a window", "ABCD", 4, 0, "ABCD", 4},
  };
  for (const auto& c : cases) {
    // Options 0 would admit no letters by its bits, yet the starting text appears as given: the
    // filter is a matter of keys, not of the initial text.
    const kv::TextEdit e = kv::start_text_edit(c.text, c.max_length, c.width, 0, false);
    EXPECT_EQ(kv::window_text(e), c.window) << c.name;
    EXPECT_EQ(e.cursor_column(), c.cursor_column) << c.name;
    EXPECT_EQ(e.cursor, static_cast<int>(c.text.size())) << c.name;
  }
}

// Each character becomes the byte B0h, while the unused rest of the field stays blank, so the
// length of the text can still be seen.
TEST(TextEditStart, MaskedTextShowsShades) {
  const kv::TextEdit e = kv::start_text_edit("abc", 6, 0, kv::EDIT_MASKED | TEXT, false);
  EXPECT_EQ(kv::window_text(e), "\xB0\xB0\xB0   ");
}

// A text with the option bits that decide which checks it must pass before the field may be left.
struct LeaveCase {
  const char* name;
  int options;
  std::string text;
  bool may_leave;
};

TEST(TextEditLeave, NamesAndPathsAreCheckedBeforeTheFieldIsLeft) {
  // The first row sets three check bits at once to show that an empty text passes regardless.
  // "REPORTING" fails as a file name because it has 9 letters before the dot where 8.3 allows 8.
  // The last row repeats the refused "C:" without the path bit, so the refusal comes from the bit
  // and not from the text.
  const LeaveCase cases[] = {
      {"an empty text always leaves", 0x2000 | 0x0100 | 0x0080, "", true},
      {"full path: a bare drive is refused", 0x2000, "C:", false},
      {"full path: a drive and its root too", 0x2000, "C:\\", false},
      {"full path: a folder on the drive", 0x2000, "C:\\DOS", true},
      {"file name of 8.3", 0x0100, "REPORT.TXT", true},
      {"file name too long", 0x0100, "REPORTING.TXT", false},
      {"directory path of 8.3 parts", 0x0080, "\\DOS\\UTIL", true},
      {"directory path with an empty part", 0x0080, "\\DOS\\\\UTIL", false},
      {"no checks without the bits", TEXT, "C:", true},
  };
  for (const auto& c : cases) {
    // A length of 60 keeps the texts well short of a full field, so the answer depends on the
    // options and the text alone.
    const kv::TextEdit e = kv::start_text_edit(c.text, 60, 0, c.options, false);
    EXPECT_EQ(kv::text_may_leave(e), c.may_leave) << c.name;
  }
}

}  // namespace
