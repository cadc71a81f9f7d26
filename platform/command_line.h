#pragma once
// A command line as the interpreter reads it: the replacement of batch
// parameters and environment variables, the pipes and redirections, and
// the command word. Text that a replacement put in is plain text: a "|",
// "<", ">" or quote that came from a value (a user name, a prompted answer,
// a batch parameter) never starts a pipe or a redirection, so no value can
// run another command. Only the characters of the line itself, outside
// double quotes, are syntax.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Text with a mark on every character that came from a replacement.
struct CommandText {
  std::string text;
  std::vector<bool> plain;  // same length as `text`

  static CommandText literal(std::string_view text);
  void append(std::string_view more, bool as_plain);
};

using VariableLookup = std::function<std::optional<std::string>(std::string_view name)>;

// A batch line with %0 to %9 replaced by the batch parameters (missing ones
// by nothing; their bytes, FFh included, pass through as they are), %NAME%
// by the variable's value (nothing when unset) and %% by one %. A lone % with
// no closing one is dropped, as DOS drops it.
CommandText expand_batch_line(std::string_view line, std::span<const std::string> parameters,
                              const VariableLookup& lookup);

struct Redirection {
  std::string input;   // "<" file, empty for none
  std::string output;  // ">" or ">>" file, empty for none
  bool append = false;
};

struct CommandStage {
  std::string text;  // the command with its redirections taken out
  Redirection redirection;
};

enum class LineParse { Ok, Empty, SyntaxError };

// Splits a line at its pipes and takes out the redirections of each
// command ("<", ">", ">>" followed by a file name, which double quotes may
// hold). An empty command next to a pipe, or a redirection without a name,
// is a syntax error.
LineParse parse_command_line(const CommandText& line, std::vector<CommandStage>& stages);

// The interpreter's own commands.
enum class BuiltIn { None, Echo, Rem, Set, Pause, Cls, Cd, Exit, Call, DriveChange };

struct CommandWord {
  std::string word;  // the command as typed ("KVSHELL", "C:\KV\MAIN", "vi")
  std::string tail;  // everything after it, the separator included
  BuiltIn built_in = BuiltIn::None;
};

// Takes the command word off a command. A built-in's name may be followed
// directly by its argument, as DOS allows ("CD\KV", "CD..", "ECHO."); a
// program's name ends at a blank or, after its first character, at a
// switch ("DIR/W") or a , ; or = ("MAIN,A"); a host path ("/usr/bin/top",
// "./tool") ends at a blank.
CommandWord split_command_word(std::string_view command);

// The arguments of a batch file: blanks, tabs, commas, semicolons and
// equals signs separate them (a run of them counts as one), double quotes
// keep them (the quotes stay in the argument). %0 is the command word; at
// most %0 to %9 are kept.
std::vector<std::string> batch_parameters(const CommandWord& command);

}  // namespace pc
