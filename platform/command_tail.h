#pragma once
// The command tail of a DOS program: one text after the program name, which
// the program's run-time splits into its arguments. Starting a program with
// an argument list joins the arguments with blanks, and the started program
// splits the tail again, so an argument "\xFF  " (the launch marker and two
// blanks) arrives as "\xFF" and "/u0 /D3 /p2" as three arguments.

#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Splits a tail the way the run-time of a DOS program does: blanks and
// tabs separate arguments; a double quote starts or ends a quoted part, in
// which blanks belong to the argument; the quotes themselves are dropped
// ("" inside quotes gives one quote). Every other byte, FFh included, is
// kept as it is.
std::vector<std::string> split_command_tail(std::string_view tail);

// The tail DOS builds from an argument list: the arguments joined by one
// blank each.
std::string join_arguments(const std::vector<std::string>& arguments);

// Arguments joined so that `split_command_tail` gives them back: an
// argument with a blank or tab, or an empty one, is put in double quotes.
std::string quote_arguments(const std::vector<std::string>& arguments);

// The command line an interpreter is started to run ("kvcmd /C ECHO hi",
// or from a Linux shell kvcmd /C "ECHO hi there"): the first argument is
// command text as typed, blanks, quotes and redirections included; the
// arguments after it are quoted where they hold blanks, so that they
// arrive as they were given.
std::string command_line_of(const std::vector<std::string>& arguments);

}  // namespace pc
