#pragma once
// The arguments by which a program of the system knows that the system
// started it (the launch marker) and by which it carries the state of a
// run ("/D"), and the first start that hands over to the batch loop.

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/lowlevel/user_record.h"

namespace kv {

// The marker as a receiving program sees it: exactly the character FFh, or
// exactly the text "255" (the form of a MAIN.BAT just created).
constexpr std::string_view LAUNCH_MARKER = "\xFF";
constexpr std::string_view LAUNCH_MARKER_TEXT = "255";
// The marker as a starting program passes it (FFh and two blanks, so line 2
// of MAIN.BAT keeps the length it had with "255").
constexpr std::string_view LAUNCH_MARKER_ARGUMENT = "\xFF  ";

// What a start reads from its arguments.
struct LaunchArguments {
  bool marker = false;
  // The number after the last "/D" (any case); 0 without one.
  uint16_t d_value = 0;
};

bool is_launch_marker(std::string_view argument);

// The decimal number of a "/D" argument, as the run-time's atoi reads it
// (blanks, a sign, digits up to the first other character; none is 0),
// kept in 16 bits.
uint16_t d_value_of(std::string_view argument);

// Every argument after the program name: the first marker counts, every
// argument that begins with "/D" sets the value.
LaunchArguments read_launch_arguments(int argc, const char* const* argv);

// The "/D" value of this run.
uint16_t launch_d_value();

// Clears `user_number`, `spare_long`, `pointer_x` and `pointer_y` of the
// user record and reads the arguments. Started by the system, it returns.
// Otherwise this is a first start: the program drive and directory become
// current, display options given are kept in MENU.CNF, MAIN.BAT gets its
// two lines with the marker "255", the program drive and "MAIN.BAT" and a
// carriage return are typed into the keyboard buffer, and the program ends
// with exit code 0, so that the command interpreter runs MAIN.BAT and its
// line 2 starts the shell with the marker. When MAIN.BAT cannot be created
// "Error creating batch file <path>." is printed and nothing is typed.
void check_launch_marker(int argc, const char* const* argv, int shell, UserRecord& user);

}  // namespace kv
