#include "toolkit/name_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TrimCase {
  std::string path;
  std::string trimmed;
  int expected;
};

TEST(TrimPathEnd, CutsTrailingBackslashThenDotButNotADriveColon) {
  const std::vector<TrimCase> table = {
      {"C:", "C:", 0},                    // ends with the drive colon: unchanged
      {"A:B:", "A:B:", 0},
      {"C:\\DOS\\", "C:\\DOS", 1},
      {"NAME.", "NAME", 1},
      {"C:\\", "C:", 1},
      {"\\", "\\", 1},                    // the root alone stays
      {"C:\\DOS\\.", "C:\\DOS\\", 1},     // one dot only, after the backslash test
      {"\\DOS.\\", "\\DOS", 1},           // backslash first, then the dot
      {"C:\\DOS", "C:\\DOS", 1},
      {"", "", 1},
  };
  for (const TrimCase& row : table) {
    SCOPED_TRACE("path \"" + row.path + "\"");
    std::string path = row.path;
    EXPECT_EQ(kv::trim_path_end(path), row.expected);
    EXPECT_EQ(path, row.trimmed);
  }
}

struct CheckCase {
  std::string text;
  int expected;
};

void run_check_table(int (*check)(std::string_view), const std::vector<CheckCase>& table) {
  for (const CheckCase& row : table) {
    SCOPED_TRACE("text \"" + row.text + "\"");
    EXPECT_EQ(check(row.text), row.expected);
  }
}

// The leaving check of a full-path field: a bare drive, also one that only
// trimming makes bare, cannot leave the field.
TEST(CheckPathEnd, RefusesABareDriveBeforeOrAfterTrimming) {
  run_check_table(kv::check_path_end, {
                                          {"C:", 0},
                                          {"C:\\", 0},
                                          {"C:.", 0},
                                          {"C:\\DOS\\", 1},
                                          {"C:\\DOS", 1},
                                          {"C:NAME", 1},
                                          {"\\", 1},
                                          {"NAME.", 1},
                                      });
}

TEST(CheckPathEnd, LeavesTheFieldTextAsTyped) {
  const std::string text = "C:\\DOS\\";
  EXPECT_EQ(kv::check_path_end(text), 1);
  EXPECT_EQ(text, "C:\\DOS\\");
}

TEST(CheckPathComponents, EveryPartIsAnEightThreeName) {
  run_check_table(kv::check_path_components, {
                                                 {"\\DOS\\UTILS\\LIST.COM", 1},
                                                 {"C:\\A.B", 1},
                                                 {"DOS", 1},
                                                 {"\\ABCDEFGH\\ABCDEFGH.TXT", 1},
                                                 {"\\DOS\\", 1},   // empty only at the end
                                                 {"\\", 1},
                                                 {"", 1},
                                                 {"\\TOOLONGNAME\\X", 0},
                                                 {"\\DIR\\FILE.TOOL", 0},
                                                 {"ABCDEFGHI", 0},
                                                 {"\\DOS\\\\X", 0},  // an empty part inside
                                                 {"\\\\DOS", 0},     // only one leading backslash
                                                 {"A.B.C", 0},       // a second dot
                                                 {"\\NAME.\\X", 0},  // a dot without extension
                                                 {"\\A\\.EXT", 1},
                                             });
}

TEST(CheckFileName, FilePartOfOneToEightAndExtensionOfAtMostThree) {
  run_check_table(kv::check_file_name, {
                                           {"A", 1},
                                           {"ABCDEFGH.TXT", 1},
                                           {"C:\\DOS\\FORMAT.COM", 1},
                                           {"C:FORMAT.COM", 1},
                                           {"DIR.EXT\\FILE", 1},  // directories are not judged
                                           {"NAME.", 1},
                                           {"NAME.TOOL", 0},
                                           {"ABCDEFGHI", 0},      // a file part of 9
                                           {"ABCDEFGHI.TXT", 0},
                                           {".TXT", 0},           // no file part
                                           {"C:\\DOS\\", 0},
                                           {"", 0},
                                           {"A.B.C", 0},          // a dot in the file part
                                       });
}

struct PasswordCase {
  std::string stored;
  std::string typed;
  int expected;
};

TEST(MatchPassword, ForgivesCapsLockButNothingElse) {
  const std::vector<PasswordCase> table = {
      {"Secret", "Secret", 1},
      {"Secret", "sECRET", 1},   // typed with Caps Lock on
      {"Secret", "SECRET", 0},   // all capitals against mixed case
      {"Secret", "secret", 0},
      {"abc1", "ABC1", 1},
      {"abc1", "ABC2", 0},
      {"abc", "ab", 0},
      {"ab", "abc", 0},
      {"ABc", "ab", 0},          // a prefix, even with the case inverted
      {"", "", 1},
  };
  for (const PasswordCase& row : table) {
    SCOPED_TRACE("stored \"" + row.stored + "\" typed \"" + row.typed + "\"");
    const std::string typed = row.typed;
    EXPECT_EQ(kv::match_password(row.stored, typed), row.expected);
    EXPECT_EQ(typed, row.typed) << "the typed text is compared, never changed";
  }
}

}  // namespace
