// The text, date and choice editors on the headless screen, driven by
// scripted keys and clicks.

#include "toolkit/field_editors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "toolkit/date_time.h"
#include "toolkit/form_context.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/cursor.h"

namespace {

using kvtest::attr;
using kvtest::FormTest;
namespace colour = kvtest::colour;

// Each word holds the scan code in its high byte and the character in its low byte, so Enter is
// 0x1C with 0x0D. The cursor keys and Del have no character and carry 0 there.
constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, LEFT = 0x4B00, RIGHT = 0x4D00, BS = 0x0E08,
                   DEL = 0x5300, HOME = 0x4700, END = 0x4F00;
constexpr uint16_t EXIT_KEYS[] = {kv::KEY_ESC, kv::KEY_ENTER, 0};
constexpr int TEXT = 0x001F;
constexpr int FIELD_ROW = 5;
constexpr int FIELD_COL = 10;

// The scan code stays 0. Going through uint8_t first keeps a char above 0x7F from being
// sign-extended where char is signed: 0xB0 must become 0x00B0, not 0xFFB0.
uint16_t word_of(char ch) { return static_cast<uint16_t>(static_cast<uint8_t>(ch)); }

class EditorTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    kv::init_input_event(e, 1);
  }

  // The first character comes 300 ms after from_ms and the others 300 ms apart, so a key that has
  // to follow n characters goes in at 300 * (n + 1): 1200 after "pw1".
  void type_later(const std::string& text, int64_t from_ms = 0) {
    int64_t at = from_ms;
    for (char ch : text) console->key(word_of(ch), in_ms(at += 300));
  }

  // Runs the text editor at (FIELD_COL, FIELD_ROW); a script that runs out
  // while it still edits ends it with `still_editing`.
  int edit(std::string& text, int max_length, int width, int options, int auto_enter = 0,
           int end_mark_outside = 0, int col = FIELD_COL) {
    // The field starts where the cursor stands, and an edit moves the cursor, so it is set again
    // before every call.
    kv::set_cursor_position(col, FIELD_ROW);
    try {
      return kv::edit_text_field(max_length, EXIT_KEYS, 1, text, auto_enter, options,
                                 end_mark_outside, width, e, -1, -1);
    } catch (const pc::InputClosed&) {
      // The flag is set here but not cleared, so a test that runs an editor twice and checks it
      // again must reset it. The text keeps its old value after such an end, because what was
      // typed is stored when the edit ends by a key or click.
      still_editing = true;
      return 0xEEEE;
    }
  }
  int edit_date(std::string& text, int day_first = 0) {
    kv::set_cursor_position(FIELD_COL, FIELD_ROW);
    try {
      return kv::edit_date_field(1, text, e, EXIT_KEYS, day_first, -1, -1);
    } catch (const pc::InputClosed&) {
      still_editing = true;
      return 0xEEEE;
    }
  }

  std::string field(int length, int col = FIELD_COL) const { return row_text(FIELD_ROW, col, length); }

  bool still_editing = false;
};

// The window, as the user sees it while typing.
TEST_F(EditorTest, TenCharactersInAWindowOfEightShowTheirEnd) {
  std::string text = "ABCDEFGHIJ";
  // No keys are scripted, so the screen is read while the editor waits with the cursor behind the
  // last character. That position needs a cell of its own: of the 8 columns, 7 show D to J and the
  // eighth is blank.
  edit(text, 20, 8, TEXT);
  ASSERT_TRUE(still_editing);
  EXPECT_EQ(field(8), "DEFGHIJ ");
  int x = 0, y = 0;
  kv::get_cursor_position(x, y);
  EXPECT_EQ(x, FIELD_COL + 7) << "the cursor on the blank";
  EXPECT_EQ(attribute(FIELD_COL, FIELD_ROW), attr(colour::BAR_TEXT, colour::BAR));
}

TEST_F(EditorTest, TypingScrollsTheWindowAndHomeBringsTheStartBack) {
  std::string text = "ABC";
  keys_later({word_of('D'), word_of('E')});
  edit(text, 10, 4, TEXT);
  ASSERT_TRUE(still_editing);
  EXPECT_EQ(field(4), "CDE ");
  // D and E are typed again because the first run was cut off and left the text at "ABC". Had it
  // kept them, the result would be ABCDEDE.
  keys_later({word_of('D'), word_of('E'), HOME, ENTER});
  EXPECT_EQ(edit(text, 10, 4, TEXT), kv::KEY_ENTER);
  EXPECT_EQ(text, "ABCDE");
  EXPECT_EQ(field(4), "ABCD");
}

TEST_F(EditorTest, EndMarkStandsBehindAFullFieldAndGoesWhenTheEditEnds) {
  std::string text = "abcd";
  edit(text, 4, 0, TEXT);
  ASSERT_TRUE(still_editing);
  EXPECT_EQ(field(5), "abcd\x04");
  EXPECT_EQ(attribute(FIELD_COL + 4, FIELD_ROW), attr(colour::SELECTION, colour::BACKGROUND));

  still_editing = false;
  console->key(BS, in_ms(300));
  edit(text, 4, 0, TEXT);
  EXPECT_EQ(field(5), "abc  ") << "moving back takes the mark away";

  console->key(ENTER, in_ms(300));
  EXPECT_EQ(edit(text, 4, 0, TEXT), kv::KEY_ENTER);
  EXPECT_EQ(field(5), "abcd ");
}

TEST_F(EditorTest, EndMarkOutsideStandsOneColumnFurther) {
  std::string text = "ab";
  edit(text, 2, 0, TEXT, 0, 1);
  EXPECT_EQ(field(2), "ab");
  EXPECT_EQ(row_text(FIELD_ROW, FIELD_COL + 3, 1), "\x04");
}

// A field ending at column 79 has its mark off the row: nothing is written
// there, and nothing on the next row either.
TEST_F(EditorTest, EndMarkOffTheRowIsNotWritten) {
  // With the field at 76 to 79 an outside mark would fall on 76 + 4 + 1 = 81, which on a screen of
  // 80 columns is the second cell of the next row. That is why two cells are kept for comparison.
  const std::string next_row = row_text(FIELD_ROW + 1, 0, 2);
  std::string text = "wxyz";
  edit(text, 4, 0, TEXT, 0, 1, 76);
  ASSERT_TRUE(still_editing);
  EXPECT_EQ(row_text(FIELD_ROW, 76, 4), "wxyz");
  EXPECT_EQ(row_text(FIELD_ROW + 1, 0, 2), next_row);
}

TEST_F(EditorTest, MaskedFieldShowsShadesAndStoresTheText) {
  std::string text;
  type_later("pw1");
  console->key(ENTER, in_ms(1200));
  EXPECT_EQ(edit(text, 8, 0, TEXT | kv::EDIT_MASKED), kv::KEY_ENTER);
  EXPECT_EQ(text, "pw1");
  EXPECT_EQ(field(4), "\xB0\xB0\xB0 ");
}

TEST_F(EditorTest, AutoEnterEndsAFieldThatFillsUp) {
  std::string text = "a";
  type_later("b");
  // The script holds no Enter: the b goes in behind the a, fills the 2 characters, and that ends
  // the edit with a result of its own.
  EXPECT_EQ(edit(text, 2, 0, TEXT, 1), kv::EDIT_FIELD_FULL);
  EXPECT_EQ(text, "ab");
}

// Three refusals: a text of 6 for a field of 4, a length of 0 and a length of 201. None may touch
// the screen or cut the text, so both are compared afterwards.
TEST_F(EditorTest, BadArgumentsAreRefusedBeforeAnythingIsDrawn) {
  const std::string before = field(10);
  std::string long_text = "abcdef";
  EXPECT_EQ(edit(long_text, 4, 0, TEXT), kv::EDIT_BAD_ARGUMENTS);
  std::string empty;
  EXPECT_EQ(edit(empty, 0, 0, TEXT), kv::EDIT_BAD_ARGUMENTS);
  EXPECT_EQ(edit(empty, 201, 0, TEXT), kv::EDIT_BAD_ARGUMENTS);
  EXPECT_EQ(field(10), before);
  EXPECT_EQ(long_text, "abcdef");
}

TEST_F(EditorTest, LeftAtTheStartLeavesWithShiftTabUnderItsOption) {
  std::string text = "ab";
  // The cursor starts behind the b, so two Lefts reach the first column and the third leaves. In
  // the second run a single Right is enough for Tab, as the cursor is at the end again.
  keys_later({LEFT, LEFT, LEFT});
  EXPECT_EQ(edit(text, 8, 0, TEXT | kv::EDIT_LEAVE_SIDEWAYS), kv::KEY_SHIFT_TAB);
  keys_later({RIGHT});
  EXPECT_EQ(edit(text, 8, 0, TEXT | kv::EDIT_LEAVE_SIDEWAYS), kv::KEY_TAB);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(EditorTest, FullPathFieldHoldingABareDriveCannotBeLeftWithEnter) {
  std::string text = "C:";
  keys_later({ENTER, word_of('\\'), word_of('D'), ENTER});
  EXPECT_EQ(edit(text, 20, 0, 0x2000), kv::KEY_ENTER);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(text, "C:\\D");
}

TEST_F(EditorTest, ShiftTabAfterAFailedCheckIsRefusedToo) {
  std::string text = "TOOLONGNAME";
  // The field has room for 20, so it is the check under 0x0100 that refuses the 11 letters, not
  // the length. Left in the first column would leave as Shift-Tab; that and Esc give one beep
  // each.
  keys_later({HOME, LEFT, ESC});
  edit(text, 20, 0, 0x0100 | kv::EDIT_LEAVE_SIDEWAYS);
  EXPECT_TRUE(still_editing) << "neither Shift-Tab nor Esc lets the bad name go";
  EXPECT_EQ(beeps(), 2);
}

// A press on the field puts the cursor under the pointer; typing then goes
// in there.
TEST_F(EditorTest, ClickInTheFieldMovesTheCursorThere) {
  std::string text = "abcdef";
  // The lock has to come before the X. In overwrite mode the X would replace the c under the
  // pointer and give abXdef.
  console->shift_state(0x80, in_ms(100));  // Insert lock on
  click_at(FIELD_COL + 2, FIELD_ROW, 200);
  console->key(word_of('X'), in_ms(600));
  console->key(ENTER, in_ms(900));
  EXPECT_EQ(edit(text, 10, 0, TEXT), kv::KEY_ENTER);
  EXPECT_EQ(text, "abXcdef");
}

TEST_F(EditorTest, ClickOutsideTheFieldEndsTheEditWithZero) {
  std::string text = "ab";
  click_at(40, 15, 200);
  EXPECT_EQ(edit(text, 8, 0, TEXT), 0);
  EXPECT_EQ(e.pointer_row, 15);
}

TEST_F(EditorTest, ClickOutsideIsRefusedWhileTheNameIsBad) {
  std::string text = "TOOLONGNAME";
  click_at(40, 15, 200);
  edit(text, 20, 0, 0x0100);
  EXPECT_TRUE(still_editing);
  EXPECT_EQ(beeps(), 1);
}

// Overwrite (Insert lock off) and insert (on) as the keyboard says.
TEST_F(EditorTest, InsertLockDecidesBetweenInsertAndOverwrite) {
  std::string text = "abc";
  keys_later({HOME, word_of('X'), ENTER});
  EXPECT_EQ(edit(text, 8, 0, TEXT), kv::KEY_ENTER);
  EXPECT_EQ(text, "Xbc");
  console->shift_state(0x80, in_ms(100));
  keys_later({HOME, word_of('Y'), ENTER}, 400);
  EXPECT_EQ(edit(text, 8, 0, TEXT), kv::KEY_ENTER);
  EXPECT_EQ(text, "YXbc");
}

// A name of 10 bytes stands right before its password in a record, with no
// terminator when it is full: typing the whole name must leave the password
// as it was, and the name reads back as exactly its 10 characters.
struct NameAndPassword {
  // Both arrays start zeroed and hold plain chars, so password follows name directly. One byte too
  // many after the name would land on the h of hidden.
  std::array<char, 10> name{};
  std::array<char, 16> password{};
};

TEST_F(EditorTest, FullTenCharacterNameLeavesThePasswordBesideItIntact) {
  NameAndPassword record;
  const std::string password = "hidden";
  std::copy(password.begin(), password.end(), record.password.begin());
  auto setup = text_field(10, 5, 10, "");
  setup.flags |= kv::ITEM_SHARED_DATA;
  add(setup);
  // Binding needs the item, so it comes after add. From then on the edit works on the record's own
  // 10 bytes and not on a copy, which the checks on the record rely on.
  item(0).data = kv::ItemText::bound(record.name);
  type_later("ABCDEFGHIJ");
  console->key(ENTER, in_ms(300 * 11));
  EXPECT_EQ(run(kv::FORM_RAW_FIELD_KEYS), kv::KEY_ENTER);
  EXPECT_EQ(std::string(record.name.data(), 10), "ABCDEFGHIJ");
  EXPECT_EQ(std::string(record.password.data()), "hidden");
  EXPECT_EQ(item(0).data.get(), "ABCDEFGHIJ") << "read as at most 10 bytes";
}

// The date editor.
class DateEditorTest : public EditorTest {
 protected:
  // Date fields hold the DOS date word as decimal text: (year - 1980) * 512 + month * 32 + day. 15
  // June 1990 is 5120 + 192 + 15, so "5327".
  static std::string packed(int y, int m, int d) { return std::to_string(kv::pack_dos_date(y, m, d)); }
};

TEST_F(DateEditorTest, InvalidDateWordStartsWithToday) {
  int y = 0, m = 0, d = 0;
  kv::get_dos_date(y, m, d);
  std::string text = "0";
  keys_later({ENTER});
  EXPECT_EQ(edit_date(text), kv::KEY_ENTER);
  EXPECT_EQ(text, packed(y, m, d));
}

struct DateCase {
  const char* name;
  std::string typed;  // from the first column
  int day_first;
  std::string stored;  // "" when the date is refused
};

TEST_F(DateEditorTest, TypedDatesAreStoredWithTheCenturyRule) {
  // Two typed year digits from 80 up belong to the 1900s and those below to the 2000s; the cases
  // stand on both sides of the edge, at 79 and 80, and at 99 and 00.
  const DateCase cases[] = {
      {"29 February 2000 is a date", "022900", 0, packed(2000, 2, 29)},
      {"79 is 2079", "123179", 0, packed(2079, 12, 31)},
      {"80 is 1980", "010180", 0, packed(1980, 1, 1)},
      {"day first", "311299", 1, packed(1999, 12, 31)},
      {"February 30 is refused", "023001", 0, ""},
      {"29 February 2001 is refused", "022901", 0, ""},
  };
  for (const auto& c : cases) {
    std::string text = packed(1990, 6, 15);
    const std::string& typed = c.typed;
    type_later(typed);
    console->key(ENTER, in_ms(300 * static_cast<int64_t>(typed.size() + 1)));
    still_editing = false;
    const int r = edit_date(text, c.day_first);
    if (c.stored.empty()) {
      // Refusal means that Enter does not end the edit, so the script runs dry with the editor
      // still waiting.
      EXPECT_TRUE(still_editing) << c.name;
      EXPECT_EQ(text, packed(1990, 6, 15)) << c.name;
      EXPECT_EQ(field(8), "06-15-90") << c.name << ": the date it held is shown again";
    } else {
      EXPECT_EQ(r, kv::KEY_ENTER) << c.name;
      EXPECT_EQ(text, c.stored) << c.name;
    }
  }
}

TEST_F(DateEditorTest, DigitsStepOverTheSeparatorsAndStayOnTheLastColumn) {
  std::string text = packed(1990, 6, 15);
  type_later("1231999");  // the last 9 stays on the year's last digit
  edit_date(text);
  EXPECT_EQ(field(8), "12-31-99");
  int x = 0, y = 0;
  kv::get_cursor_position(x, y);
  EXPECT_EQ(x, FIELD_COL + 7);
}

TEST_F(DateEditorTest, BackspaceAndDelClearADigitOfThePart) {
  std::string text = packed(1990, 12, 15);
  // From the year's last column Backspace clears its tens digit: 90 is
  // left with its 0.
  keys_later({END, BS});
  edit_date(text);
  EXPECT_EQ(field(8), "12-15-00");
  still_editing = false;
  // The first run stored nothing, so this one starts from 12-15-90 again.
  keys_later({HOME, DEL});
  edit_date(text);
  EXPECT_EQ(field(8), "02-15-90") << "12 without its tens digit";
}

TEST_F(DateEditorTest, ClickOutsideWithAnInvalidDateRestoresItAndGoesOn) {
  std::string text = packed(1990, 6, 15);
  type_later("0230");
  click_at(40, 15, 1500);
  edit_date(text);
  EXPECT_TRUE(still_editing);
  EXPECT_EQ(field(8), "06-15-90");
  EXPECT_EQ(beeps(), 1);
}

TEST_F(DateEditorTest, ClickOutsideWithAValidDateStoresIt) {
  std::string text = packed(1990, 6, 15);
  type_later("07");
  click_at(40, 15, 1000);
  EXPECT_EQ(edit_date(text), 0);
  EXPECT_EQ(text, packed(1990, 7, 15));
}

// The choice editor.
struct ChoiceCase {
  const char* name;
  int value;
  uint16_t word;
  int after;
};

TEST_F(EditorTest, ChoiceStepsWrapAtBothEnds) {
  const ChoiceCase cases[] = {
      {"Left on the first selects the last", 0, LEFT, 3},
      {"Space on the last selects the first", 3, 0x3920, 0},
      {"Right steps on", 1, RIGHT, 2},
      {"Home selects the first", 2, HOME, 0},
      {"End selects the last", 1, END, 3},
  };
  for (const auto& c : cases) {
    int value = c.value;
    // One key per call and no catch around it: each of these keys has to end the call by itself,
    // or the closed input would fail the test. The 3 is the last index, not the count, so Left on
    // 0 gives 3.
    keys_later({c.word});
    kv::edit_choice_field(value, 3, e, EXIT_KEYS);
    EXPECT_EQ(value, c.after) << c.name;
  }
}

TEST_F(EditorTest, ChoiceReturnsExitKeysAndBeepsAtOthers) {
  int value = 1;
  keys_later({word_of('x'), ESC});
  EXPECT_EQ(kv::edit_choice_field(value, 3, e, EXIT_KEYS), kv::KEY_ESC);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(beeps(), 1);
}

}  // namespace
