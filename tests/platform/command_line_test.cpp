/*
 * Tables of lines and expected results check how a batch line becomes commands. Percent names are
 * expanded first, then the line is split into pipe stages with their redirections taken out, then
 * a command is split into its word and tail, and a tail into batch parameters. Expansion hands the
 * parser a CommandText and not a plain string, so that the parser can tell characters written in
 * the line from those a value brought in. The steps are called directly, and no command is run.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace {

using pc::BuiltIn;
using pc::CommandStage;
using pc::CommandText;
using pc::LineParse;

// The index is the digit after the percent sign: 0 is the batch file's own name, and %4 and above
// have no value here.
const std::vector<std::string> kParameters = {"MAIN", "\xFF", "/D4", "/S2/1500/3/17"};

// The lookup is exact and knows upper case names only, so %user% gives ANN only if the expansion
// changes the name to upper case before it asks.
std::optional<std::string> variable(std::string_view name) {
  static const std::map<std::string, std::string> values = {
      {"USER", "ANN"}, {"PATH", "C:\\KV;C:\\BIN"}, {"EVIL", "a|rm -rf x > y"}};
  auto it = values.find(std::string(name));
  if (it == values.end()) return std::nullopt;
  return it->second;
}

struct ExpandCase {
  std::string line;
  std::string expected;
};

TEST(CommandLine, ExpandsBatchParametersAndVariables) {
  // A parameter without a value leaves nothing, but the blanks around it stay: %4 and %5 vanish
  // and the line ends in two blanks. The three blanks after the marker byte are kept as well.
  const ExpandCase cases[] = {ExpandCase{"KVSHELL \xFF   %1 %2 %3 %4 %5", "KVSHELL \xFF   \xFF /D4 /S2/1500/3/17  "},
                      ExpandCase{"%0 chains", "MAIN chains"},
                      ExpandCase{"WP %USER% %user%", "WP ANN ANN"},
                      ExpandCase{"[%NOSUCH%]", "[]"},
                      ExpandCase{"100%% done", "100% done"},
                      ExpandCase{"50% off", "50 off"},  // a lone % is dropped
                      ExpandCase{"end %", "end "},
                      ExpandCase{"%9", ""}};
  for (const ExpandCase& c : cases) {
    EXPECT_EQ(pc::expand_batch_line(c.line, kParameters, variable).text, c.expected) << "line: [" << c.line << "]";
  }
}

// What a replacement puts in is text: its pipe and redirection do nothing.
TEST(CommandLine, AValueNeverStartsAPipeOrARedirection) {
  // The value of EVIL holds both a pipe and a redirection sign, so a parser that looked at the
  // characters alone would find two stages and an output file.
  CommandText text = pc::expand_batch_line("PROG %EVIL% %1", kParameters, variable);
  std::vector<CommandStage> stages;
  ASSERT_EQ(pc::parse_command_line(text, stages), LineParse::Ok);
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_EQ(stages[0].text, "PROG a|rm -rf x > y \xFF");
  EXPECT_TRUE(stages[0].redirection.output.empty());
}

// There is one command for each stage. The input belongs to the first stage, the output and its
// append flag to the last.
struct ParseCase {
  std::string line;
  LineParse result;
  std::vector<std::string> commands;
  std::string input, output;
  bool append;
};

// A command keeps the blanks before a redirection or pipe, as DOS does.
TEST(CommandLine, SplitsPipesAndTakesOutRedirections) {
  // Blanks after a pipe are dropped and those before it kept. In the line with both redirections,
  // the blank before each sign remains, which gives sort two trailing blanks. Quotes protect a
  // pipe sign and are removed from a file name, and a redirection without a command is an error.
  const ParseCase cases[] = {
        ParseCase{"ls -l > OUT.TXT", LineParse::Ok, {"ls -l "}, "", "OUT.TXT", false},
        ParseCase{"ECHO hi>>LOG.TXT", LineParse::Ok, {"ECHO hi"}, "", "LOG.TXT", true},
        ParseCase{"sort < IN.TXT > C:\\OUT.TXT", LineParse::Ok, {"sort  "}, "IN.TXT", "C:\\OUT.TXT", false},
        ParseCase{"DIR | sort | more", LineParse::Ok, {"DIR ", "sort ", "more"}, "", "", false},
        ParseCase{"grep \"a|b\" < IN.TXT", LineParse::Ok, {"grep \"a|b\" "}, "IN.TXT", "", false},
        ParseCase{"ECHO x > \"MY FILE\"", LineParse::Ok, {"ECHO x "}, "", "MY FILE", false},
        ParseCase{"echo ;$HOME`id`&", LineParse::Ok, {"echo ;$HOME`id`&"}, "", "", false},
        ParseCase{"   ", LineParse::Empty, {}, "", "", false},
        ParseCase{"| sort", LineParse::SyntaxError, {}, "", "", false},
        ParseCase{"DIR |", LineParse::SyntaxError, {}, "", "", false},
        ParseCase{"DIR >", LineParse::SyntaxError, {}, "", "", false},
        ParseCase{"> OUT.TXT", LineParse::SyntaxError, {}, "", "", false}};
  for (const ParseCase& c : cases) {
    std::vector<CommandStage> stages;
    // The literal form treats every character as written in the line, so here the pipe and
    // redirection signs do take effect.
    ASSERT_EQ(pc::parse_command_line(CommandText::literal(c.line), stages), c.result) << "line: [" << c.line << "]";
    // A line without a command may leave no stages, and front and back below need at least one.
    if (c.result != LineParse::Ok) continue;
    std::vector<std::string> commands;
    for (const CommandStage& s : stages) commands.push_back(s.text);
    EXPECT_EQ(commands, c.commands) << c.line;
    EXPECT_EQ(stages.front().redirection.input, c.input) << c.line;
    EXPECT_EQ(stages.back().redirection.output, c.output) << c.line;
    EXPECT_EQ(stages.back().redirection.append, c.append) << c.line;
  }
}

struct WordCase {
  std::string command;
  std::string word, tail;
  BuiltIn built_in;
};

TEST(CommandLine, FindsTheCommandWordAndItsTail) {
  // Where a word ends depends on how it begins. CD and ECHO end before a backslash or a dot, and
  // MAIN before a comma, but a word that starts with a slash runs to the next blank, as /opt/a=b,c
  // shows. A built-in must match as a whole word: SETUP is not SET, and @echo is not ECHO. A bare
  // drive changes the drive, while C:MAIN.BAT is a program.
  const WordCase cases[] = {WordCase{"CD\\KV", "CD", "\\KV", BuiltIn::Cd}, WordCase{"cd..", "cd", "..", BuiltIn::Cd},
                      WordCase{"chdir \\", "chdir", " \\", BuiltIn::Cd},
                      WordCase{"ECHO.", "ECHO", ".", BuiltIn::Echo},
                      WordCase{"@echo off", "@echo", " off", BuiltIn::None},
                      WordCase{"SET KV=1", "SET", " KV=1", BuiltIn::Set},
                      WordCase{"SETUP /X", "SETUP", " /X", BuiltIn::None},
                      WordCase{"  c:  ", "c:", "", BuiltIn::DriveChange},
                      WordCase{"C:MAIN.BAT", "C:MAIN.BAT", "", BuiltIn::None},
                      WordCase{"DIR/W", "DIR", "/W", BuiltIn::None},
                      WordCase{"MAIN,A;B", "MAIN", ",A;B", BuiltIn::None},
                      WordCase{"PROG=X", "PROG", "=X", BuiltIn::None},
                      WordCase{"/opt/a=b,c x", "/opt/a=b,c", " x", BuiltIn::None},
                      WordCase{"C:\\KV\\KVSHELL.EXE \xFF  ", "C:\\KV\\KVSHELL.EXE", " \xFF  ", BuiltIn::None},
                      WordCase{"/usr/bin/top -d 1", "/usr/bin/top", " -d 1", BuiltIn::None},
                      WordCase{"./tool/x a", "./tool/x", " a", BuiltIn::None},
                      WordCase{"Call SETUP", "Call", " SETUP", BuiltIn::Call},
                      WordCase{"EXIT", "EXIT", "", BuiltIn::Exit},
                      WordCase{"REM | not a pipe", "REM", " | not a pipe", BuiltIn::Rem}};
  for (const WordCase& c : cases) {
    pc::CommandWord w = pc::split_command_word(c.command);
    EXPECT_EQ(w.word, c.word) << "command: [" << c.command << "]";
    EXPECT_EQ(w.tail, c.tail) << "command: [" << c.command << "]";
    // Compared as integers, so that a failure prints readable numbers.
    EXPECT_EQ(static_cast<int>(w.built_in), static_cast<int>(c.built_in)) << "command: [" << c.command << "]";
  }
}

TEST(CommandLine, BatchParametersKeepQuotedBlanksAndStopAtNine) {
  pc::CommandWord w = pc::split_command_word("MAIN \xFF \"two words\" 3 4 5 6 7 8 9 10 11");
  std::vector<std::string> p = pc::batch_parameters(w);
  // The command word and nine parameters make ten entries; the 10 and 11 of the line are dropped.
  // The quotes stay part of the parameter.
  ASSERT_EQ(p.size(), 10u);
  EXPECT_EQ(p[0], "MAIN");
  EXPECT_EQ(p[1], "\xFF");
  EXPECT_EQ(p[2], "\"two words\"");
  EXPECT_EQ(p[9], "9");
}

// DOS splits a batch file's parameters at , ; and = as at blanks; inside
// double quotes they are text.
TEST(CommandLine, BatchParametersAreSeparatedByCommasSemicolonsAndEquals) {
  struct Case {
    std::string tail;
    std::vector<std::string> parameters;  // %1 on
  };
  // A run of separators counts as one, and those at either end give no empty parameter: " ,A ,;
  // =B," yields just A and B, and three commas yield nothing.
  const Case cases[] = {
      {" A,B", {"A", "B"}},
      {" A;B=C", {"A", "B", "C"}},
      {" ,A ,; =B,", {"A", "B"}},
      {" KV=1", {"KV", "1"}},
      {" \"A,B\" C", {"\"A,B\"", "C"}},
      {",,,", {}},
  };
  for (const Case& c : cases) {
    pc::CommandWord w = pc::split_command_word("MAIN" + c.tail);
    std::vector<std::string> p = pc::batch_parameters(w);
    // The command word must be there, since the comparison starts at the second entry.
    ASSERT_FALSE(p.empty()) << c.tail;
    EXPECT_EQ(std::vector<std::string>(p.begin() + 1, p.end()), c.parameters) << "tail: [" << c.tail << "]";
  }
}

}  // namespace
