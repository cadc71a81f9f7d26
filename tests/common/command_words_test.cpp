/*
 * Checks how a command line is sorted into keyword, plain program or unusable, and which
 * characters end a word in it. A table drives classify_command, which returns the class and hands
 * back two words through its references. The second test covers is_command_delimiter, one
 * character at a time.
 */
#include "common/command_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ClassifyCase {
  const char* command;
  int command_class;
  // In upper case, whatever the case of the command; a path before the name is kept.
  const char* first_word;
  // What a keyword such as BATCH or CALL is to run; empty for a plain program.
  const char* program_word;
};

TEST(ClassifyCommand, KeywordsPlainProgramsAndUnusableCommands) {
  const ClassifyCase cases[] = {
      {"command /c wp", kv::COMMAND_KEYWORD, "COMMAND", "WP"},
      {"COMMAND.COM /C WP /X", kv::COMMAND_KEYWORD, "COMMAND.COM", "WP"},
      {"command/c wp", kv::COMMAND_KEYWORD, "COMMAND", "WP"},  // the switch begins at the slash
      {"command /cwp", kv::COMMAND_KEYWORD, "COMMAND", "WP"},
      {"C:\\DOS\\COMMAND /C LOTUS", kv::COMMAND_KEYWORD, "C:\\DOS\\COMMAND", "LOTUS"},
      {"COMMAND WP", kv::COMMAND_NONE, "", ""},  // no /C
      {"COMMAND /K WP", kv::COMMAND_NONE, "", ""},
      {"command /c", kv::COMMAND_NONE, "", ""},
      {"COMMAND", kv::COMMAND_NONE, "", ""},
      {"BATCH SETUP", kv::COMMAND_KEYWORD, "BATCH", "SETUP"},
      {"BATCH", kv::COMMAND_NONE, "", ""},
      {"  BATCH   ", kv::COMMAND_NONE, "", ""},
      {"call menu2 %1", kv::COMMAND_KEYWORD, "CALL", "MENU2"},
      {"CALL", kv::COMMAND_NONE, "", ""},
      {"CALL ,", kv::COMMAND_NONE, "", ""},
      {"CALLER", kv::COMMAND_PROGRAM, "CALLER", ""},
      {"WP %USER% %PROJ%", kv::COMMAND_PROGRAM, "WP", ""},
      {"  lotus/x  ", kv::COMMAND_PROGRAM, "LOTUS", ""},
      {"dir>prn", kv::COMMAND_PROGRAM, "DIR", ""},
      {"D:\\APPS\\WP.EXE", kv::COMMAND_PROGRAM, "D:\\APPS\\WP.EXE", ""},
      {"", kv::COMMAND_NONE, "", ""},
      {"    ", kv::COMMAND_NONE, "", ""},
      {"/X", kv::COMMAND_NONE, "", ""},
      {"|more", kv::COMMAND_NONE, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("command \"") + c.command + "\"");
    // Both start with a leftover text, so an unusable command must clear them and not just leave
    // them alone.
    std::string first = "old", program = "old";
    EXPECT_EQ(kv::classify_command(c.command, first, program), c.command_class);
    EXPECT_EQ(first, c.first_word);
    EXPECT_EQ(program, c.program_word);
  }
}

TEST(ClassifyCommand, DelimitersAreControlCharactersBlankAndThePunctuationSet) {
  const std::string delimiters = "*+,/;<=>?[]| \t\x01\x1F";
  for (char c : delimiters) EXPECT_TRUE(kv::is_command_delimiter(c)) << int(c);
  const std::string others = "AZaz09.:\\%-_!\"'~";
  for (char c : others) EXPECT_FALSE(kv::is_command_delimiter(c)) << c;
  // Checked separately, as the loops over the strings do not reach a terminating null.
  EXPECT_FALSE(kv::is_command_delimiter('\0'));
}

}  // namespace
