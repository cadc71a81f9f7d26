// Replacing words in a command line within its buffer.

#include <gtest/gtest.h>

#include <string>

#include "common/replace_text.h"

namespace {

// Runs replace_text on a command line held in a string, which it edits in place, and checks both
// the return value and the text left behind. The return value counts the replacements, or is -1
// for an empty pattern. The further tests cover the two limits: how many replacements one call
// makes and how many characters it searches.
TEST(ReplaceText, ReplacesIgnoringCaseWithinTheBufferAndCountsTheReplacements) {
  struct Case {
    std::string text, pattern, replacement;
    size_t n;
    int max_count;
    std::string expected;
    int result;
  };
  // In the cut case "go " takes 3 of the 16 characters, so 13 of the replacement's 15 remain and "
  // now" is lost, yet it still counts as 1. The path case fills its 17 characters exactly, so
  // nothing is cut.
  for (const Case& c : {
           Case{"run %user% now", "%USER%", "ANN", 130, 0, "run ANN now", 1},
           Case{"%USER% %user% %User%", "%USER%", "Bo", 130, 0, "Bo Bo Bo", 3},
           Case{"BATCH SETUP", "BATCH ", "Call ", 130, 0, "Call SETUP", 1},
           Case{"a a a a", "a", "b", 130, 2, "b b a a", 2},                      // at most the count
           Case{"xx", "x", "xx", 130, 0, "xxxx", 2},                              // never inside a replacement
           Case{"go %PROJ% now", "%PROJ%", "LONGPROJECTNAME", 16, 0, "go LONGPROJECTNA", 1},  // cut to n
           Case{"C:\\KV\\KVSHELL.EXE", "kvshell.exe", "KVSETUP.EXE", 17, 1, "C:\\KV\\KVSETUP.EXE", 1},
           Case{"nothing here", "%USER%", "ANN", 130, 0, "nothing here", 0},
           Case{"caf\x82 %user%", "%USER%", "\x8E", 130, 0, "caf\x82 \x8E", 1},
           Case{"abc", "", "x", 130, 0, "abc", -1},
       }) {
    std::string text = c.text;
    EXPECT_EQ(kv::replace_text(text, c.pattern, c.replacement, c.n, c.max_count), c.result)
        << c.text << " / " << c.pattern;
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.pattern;
  }
}

TEST(ReplaceText, ACountOfZeroStopsAfter255) {
  std::string text(300, 'a');
  // Of 300 matches 255 are replaced and the last 45 stay.
  EXPECT_EQ(kv::replace_text(text, "a", "b", 300, 0), 255);
  EXPECT_EQ(text, std::string(255, 'b') + std::string(45, 'a'));
}

TEST(ReplaceText, OnlyTheFirstNCharactersAreSearched) {
  std::string text = "abcXYZ";
  // With n at 4 only "abcX" is searched, so a match that starts inside but ends beyond it doesn't
  // count.
  EXPECT_EQ(kv::replace_text(text, "XYZ", "q", 4, 0), 0);
  EXPECT_EQ(text, "abcXYZ");
}

}  // namespace
