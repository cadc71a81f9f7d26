#include "toolkit/key_filter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/bios_data.h"
#include "toolkit/lowlevel/keyboard.h"
#include "support/machine_fixture.h"

namespace {

using kv::EditMode;
constexpr EditMode kIns = EditMode::Insert;
constexpr EditMode kOvr = EditMode::Overwrite;

std::string describe(uint16_t flags, uint16_t key, std::size_t cursor, const std::string& text,
                     EditMode mode) {
  char head[64];
  std::snprintf(head, sizeof head, "flags %04Xh key %04Xh cursor %zu ", flags, key, cursor);
  return std::string(head) + (mode == kIns ? "insert" : "overwrite") + " text \"" + text + "\"";
}

struct FilterCase {
  uint16_t flags;
  uint16_t key;
  std::string text;
  std::size_t cursor;
  EditMode mode;
  int expected;           // 0 accepts, 1 refuses
  uint16_t expected_key;  // the key as it comes back when accepted
};

void run_filter_table(const std::vector<FilterCase>& table) {
  for (const FilterCase& row : table) {
    SCOPED_TRACE(describe(row.flags, row.key, row.cursor, row.text, row.mode));
    uint16_t key = row.key;
    EXPECT_EQ(kv::filter_field_key(row.flags, key, row.cursor, row.text, row.mode), row.expected);
    if (row.expected == 0) {
      EXPECT_EQ(key, row.expected_key);
    }
  }
}

// Letters, digits, space and punctuation: which flags let them in and what
// case an accepted letter takes.
TEST(FilterFieldKey, CharacterClassesAndCaseConversion) {
  run_filter_table({
      {0x0001, 'a', "", 0, kOvr, 0, 'A'},   // capitals alone convert
      {0x0001, 'A', "", 0, kOvr, 0, 'A'},
      {0x0001, '5', "", 0, kOvr, 1, 0},     // no digits in a letters field
      {0x0005, 'a', "", 0, kOvr, 0, 'A'},
      {0x0005, '5', "", 0, kOvr, 0, '5'},
      {0x0002, 'A', "", 0, kOvr, 0, 'a'},   // small letters alone convert
      {0x0003, 'a', "", 0, kOvr, 0, 'a'},   // both cases as typed
      {0x0003, 'B', "", 0, kOvr, 0, 'B'},
      {0x0004, 'a', "", 0, kOvr, 1, 0},
      {0x0004, ' ', "", 0, kOvr, 1, 0},
      {0x000C, ' ', "1", 1, kOvr, 0, ' '},
      {0x0001, ' ', "A", 1, kOvr, 1, 0},
      {0x0010, '!', "", 0, kOvr, 0, '!'},
      {0x0010, 'a', "", 0, kOvr, 1, 0},
      {0x0001, '-', "", 0, kOvr, 1, 0},
      {0x0040, 0xB0, "", 0, kOvr, 0, 0xB0},   // any character up to 255
      {0x0040, 0x01, "", 0, kOvr, 0, 0x01},
      {0x0040, 0x4B00, "", 0, kOvr, 1, 0},    // but no larger key code
  });
}

// A digits field takes H or h first (the field editor then switches to
// hexadecimal input), but only while it is empty.
TEST(FilterFieldKey, DigitsFieldTakesHOnlyWhenEmpty) {
  run_filter_table({
      {0x0004, 'H', "", 0, kOvr, 0, 'H'},
      {0x0004, 'h', "", 0, kOvr, 0, 'h'},
      {0x0004, 'H', "1", 1, kOvr, 1, 0},
      {0x0005, 'h', "", 0, kOvr, 0, 'H'},   // converted first, then taken
      {0x0004, 'G', "", 0, kOvr, 1, 0},
  });
}

TEST(FilterFieldKey, HexadecimalTakesOnlyCapitalDigits) {
  run_filter_table({
      {0x0020, 'F', "", 0, kOvr, 0, 'F'},
      {0x0020, 'f', "", 0, kOvr, 1, 0},
      {0x0020, '9', "", 0, kOvr, 0, '9'},
      {0x0020, 'G', "", 0, kOvr, 1, 0},
      {0x0024, 'H', "", 0, kOvr, 1, 0},   // the hexadecimal rule comes first
  });
}

// Code page 437 accented letters count as letters: a field without letters
// refuses them, while the name sets keep them as DOS accepted them.
TEST(FilterFieldKey, AccentedLettersOnlyWhereLettersOrAnythingAllowed) {
  run_filter_table({
      {0x0004, 0x82, "", 0, kOvr, 1, 0},   // é in a digits-only field
      {0x0008, 0x82, "", 0, kOvr, 1, 0},
      {0x0010, 0x81, "", 0, kOvr, 1, 0},
      {0x0001, 0x82, "", 0, kOvr, 0, 0x82},  // not converted: ASCII letters only
      {0x0002, 0xA5, "", 0, kOvr, 0, 0xA5},
      {0x0040, 0x82, "", 0, kOvr, 0, 0x82},
      {0x0100, 0x82, "", 0, kOvr, 0, 0x82},
      {0x0080, 0x82, "", 0, kOvr, 0, 0x82},
      {0x2000, 0x82, "", 0, kOvr, 0, 0x82},
      {0x0100, 0xA6, "", 0, kOvr, 1, 0},     // beyond A5h no set holds it
  });
}

TEST(FilterFieldKey, FileNameFields) {
  run_filter_table({
      {0x0100, 'a', "", 0, kOvr, 0, 'A'},
      {0x0102, 'a', "", 0, kOvr, 0, 'a'},   // small letters kept when asked for
      {0x0100, '.', "AB", 2, kIns, 0, '.'},
      {0x0100, '.', "A.B", 3, kIns, 1, 0},  // a second dot
      {0x1000, '.', "AB", 2, kIns, 1, 0},   // no extension at all
      {0x1000, 'X', "AB", 2, kIns, 0, 'X'},
      {0x0100, '\\', "AB", 2, kIns, 1, 0},
      {0x0100, ':', "AB", 2, kIns, 1, 0},
      {0x0100, ' ', "AB", 2, kIns, 1, 0},
      {0x0100, '*', "AB", 2, kIns, 1, 0},
      {0x0100, '5', "AB", 2, kIns, 0, '5'},  // the name rules replace the class rules
      {0x0101, '-', "AB", 2, kIns, 0, '-'},
  });
}

// A directory field never lets two backslashes stand together; the
// character before position 0 reads as 0, never as the text's last one.
TEST(FilterFieldKey, DirectoryFieldBackslashes) {
  run_filter_table({
      {0x0080, 'd', "", 0, kIns, 0, 'D'},
      {0x0080, ':', "C", 1, kIns, 1, 0},
      {0x0080, '\\', "DOS", 3, kIns, 0, '\\'},
      {0x0080, '\\', "DOS\\", 4, kIns, 1, 0},   // right after a backslash
      {0x0080, '\\', "\\DOS", 0, kIns, 1, 0},   // in front of one
      {0x0080, '\\', "DOS\\", 0, kIns, 0, '\\'},  // position 0: nothing before
      {0x0080, '\\', "A\\B", 2, kOvr, 1, 0},    // over B, after the backslash
      {0x0080, '\\', "AB\\C", 1, kOvr, 1, 0},   // over B, before the backslash
      {0x0080, '\\', "A\\B", 0, kOvr, 1, 0},
      {0x0080, '\\', "A\\B", 0, kIns, 0, '\\'},
      {0x0080, '\\', "ABC", 1, kOvr, 0, '\\'},
  });
}

TEST(FilterFieldKey, PathFieldConvertsAndUsesThePathRules) {
  run_filter_table({
      {0x2000, 'c', "", 0, kIns, 0, 'C'},
      {0x2000, ':', "C", 1, kIns, 0, ':'},
      {0x2000, '*', "C:\\", 3, kIns, 1, 0},
      {0x2000, ';', "C:\\", 3, kIns, 1, 0},
      {0x2000, 'd', "C:\\", 3, kIns, 0, 'D'},
      {0x2000, '.', "C:\\", 3, kIns, 1, 0},   // a dot right after a backslash
      {0x2000, 'i', "C:\\ABCDEFGH", 11, kIns, 1, 0},
  });
}

struct PathCase {
  uint16_t key;
  std::string text;
  std::size_t cursor;
  EditMode mode;
  int expected;  // 1 refuses
};

void run_path_table(const std::vector<PathCase>& table) {
  for (const PathCase& row : table) {
    SCOPED_TRACE(describe(0x2000, row.key, row.cursor, row.text, row.mode));
    EXPECT_EQ(kv::check_path_key(row.key, row.cursor, row.text, row.mode), row.expected);
  }
}

TEST(CheckPathKey, Dot) {
  run_path_table({
      {'.', "", 0, kIns, 1},
      {'.', "ABC", 0, kIns, 1},          // first position
      {'.', "ABC", 3, kIns, 0},
      {'.', "C:\\", 1, kIns, 1},         // between colon and backslash
      {'.', "C:\\", 2, kIns, 1},
      {'.', "AB.C", 2, kIns, 1},         // next to a dot
      {'.', "AB\\", 3, kIns, 1},         // after a backslash
      {'.', "AB\\C", 1, kIns, 1},        // the character after the cursor's is a backslash
      {'.', "A.BC", 4, kIns, 1},         // the name part holds a dot behind
      {'.', "ABC.D", 1, kIns, 1},        // and ahead
      {'.', "\\DIR.X\\AB", 9, kIns, 0},  // another part's dot does not count
      {'.', "ABCD", 2, kOvr, 0},         // AB.D
      {'.', "AB.CD", 3, kOvr, 1},        // after a dot
      {'.', "ABC.D", 2, kOvr, 1},        // before one
      {'.', "A\\BC", 2, kOvr, 1},        // after a backslash
      {'.', "ABCDEFG", 2, kOvr, 1},      // DEFG would become the extension
      {'.', "ABCDEFG\\H", 4, kOvr, 1},   // the search stops at the backslash
      {'.', "ABCDEF", 1, kOvr, 1},       // the extension CDEF
      {'.', "ABCD", 1, kOvr, 0},         // fewer than 5 from the cursor on
  });
}

TEST(CheckPathKey, Colon) {
  run_path_table({
      {':', "", 0, kIns, 1},
      {':', "C", 1, kIns, 0},
      {':', "1", 1, kIns, 1},      // insert mode: only after a drive letter
      {':', "CD", 2, kIns, 1},     // only as the second character
      {':', "CD", 1, kIns, 0},
      {':', "C:", 1, kIns, 1},     // a second colon would push the first off its place
      {':', "CX", 1, kOvr, 0},
      {':', "\\X", 1, kOvr, 1},    // after a backslash
      {':', "C:X", 1, kOvr, 1},    // the text holds one already
      {':', "CXY", 2, kOvr, 1},
  });
}

TEST(CheckPathKey, Backslash) {
  run_path_table({
      {'\\', "", 0, kIns, 0},
      {'\\', "DOS", 3, kIns, 0},
      {'\\', "DOS\\", 4, kIns, 1},
      {'\\', "\\DOS", 0, kIns, 1},
      {'\\', "NAME.", 5, kIns, 1},      // after a dot
      {'\\', "A.B", 1, kIns, 1},        // before a dot
      {'\\', "C:DOS", 0, kIns, 1},      // nothing in front of the drive
      {'\\', "C:DOS", 1, kIns, 1},
      {'\\', "C:DOS", 2, kIns, 0},
      {'\\', "ABC", 1, kOvr, 0},
      {'\\', "AB\\C", 1, kOvr, 1},      // the one after is a backslash
      {'\\', "A\\BC", 2, kOvr, 1},      // the one before
      {'\\', "A.B", 2, kOvr, 1},        // after a dot
      {'\\', "A.B", 1, kOvr, 1},        // over a dot
  });
}

TEST(CheckPathKey, OrdinaryCharacterInInsertMode) {
  run_path_table({
      {'X', "", 0, kIns, 0},
      {'X', "C:", 0, kIns, 1},               // in front of the drive letter
      {'X', "C:", 1, kIns, 1},               // in front of the drive colon
      {'X', "C:", 2, kIns, 0},
      {'X', "ABCDEFG", 7, kIns, 0},          // the eighth character
      {'X', "X\\ABCDEFGH", 1, kIns, 1},      // 8 name characters after the cursor's one
      {'X', "\\ABCDEFGH", 9, kIns, 1},       // 8 back to a backslash
      {'X', "A.BC", 4, kIns, 0},             // the third extension character
      {'X', "A.BCD", 5, kIns, 1},            // a fourth
      // The name part around the cursor as a whole:
      {'X', "ABCDEFGH", 8, kIns, 1},         // a ninth at the end of a bare name
      {'X', "ABCDEFGH", 3, kIns, 1},         // or in its middle
      {'X', "C:ABCDEFGH", 10, kIns, 1},      // after the drive
      {'X', "C:ABCDEFG", 9, kIns, 0},
      {'X', "ABCDEFGH.EXT", 4, kIns, 1},     // a full name before its extension
      {'X', "ABCD.EXT", 4, kIns, 0},
      {'X', "AB.EXT", 3, kIns, 1},           // an extension of 4 by inserting at its start
      {'X', "AB.EX", 3, kIns, 0},
      {'X', "\\DOS\\ABCDEFG.TX", 15, kIns, 0},
      {'X', "\\ABCDEFGH\\A", 11, kIns, 0},   // only the part the character lands in counts
      {'X', "ABCDEFGHIJ.X", 12, kIns, 0},    // a too long name leaves its extension typable
  });
}

TEST(CheckPathKey, OrdinaryCharacterInOverwriteMode) {
  run_path_table({
      {'X', "", 0, kOvr, 0},
      {'X', "A.B", 1, kOvr, 1},              // a separator is not replaced
      {'X', "C:\\", 1, kOvr, 1},
      {'X', "C:\\", 2, kOvr, 1},
      {'X', "XABCDEFGH.C", 0, kOvr, 1},      // 8 name characters follow
      {'X', "A.BC", 3, kOvr, 0},
      {'X', "A.BC", 4, kOvr, 0},             // the third extension character
      {'X', "A.BCD", 5, kOvr, 1},            // a fourth
      {'X', "\\ABCDEFGH", 9, kOvr, 1},       // a ninth name character
      {'X', "\\ABCDEFGH", 5, kOvr, 0},       // typing over inside a full name
      {'X', "\\DOS\\ABC", 1, kOvr, 0},
      {'X', "C:ABCDEFGH", 3, kOvr, 1},       // the last part after the drive is a full bare name
      {'X', "C:\\DOS\\ABCDEFGH", 8, kOvr, 1},
      {'X', "C:ABCDEFG", 3, kOvr, 0},
      {'X', "C:ABCDEFGH\\X", 4, kOvr, 0},    // that part goes on after a backslash
      {'X', "C:\\ABCDEFGH\\X", 4, kOvr, 0},
      {'X', "ABCDEFGH", 2, kOvr, 1},         // a full bare name, wherever the cursor
      {'X', "ABCDEFG", 2, kOvr, 0},
      {'X', "ABCD.EFG", 1, kOvr, 0},
  });
}

// The path and directory rules take insert or overwrite from the Insert
// lock of the BIOS shift state.
using KeyFilterOnMachine = kvtest::MachineTest;

TEST_F(KeyFilterOnMachine, ReadsInsertModeFromShiftState) {
  const std::string text = "A\\B";
  uint16_t key = '\\';
  machine->memory.write8(pc::bda::kShiftFlags, kv::SHIFT_INSERT);
  EXPECT_EQ(kv::current_edit_mode(), kIns);
  EXPECT_EQ(kv::filter_field_key(0x0080, key, 0, text), 0) << "insert in front of A";
  machine->memory.write8(pc::bda::kShiftFlags, 0x00);
  EXPECT_EQ(kv::current_edit_mode(), kOvr);
  EXPECT_EQ(kv::filter_field_key(0x0080, key, 0, text), 1) << "over A, next to the backslash";
  machine->memory.write8(pc::bda::kShiftFlags, 0x80 | 0x40 | 0x01);
  key = 'X';
  EXPECT_EQ(kv::check_path_key(key, 8, "ABCDEFGH"), 1) << "insert with other locks on";
}

}  // namespace
