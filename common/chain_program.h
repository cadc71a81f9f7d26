#pragma once
// The hand-over between the programs of the system: the running program
// shuts down and has DOS load the next one in its place, with the launch
// marker and the "/D" value (under DOS 2 through DOS_2.BAT instead).

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/lowlevel/user_record.h"

namespace kv {

// The calling programs' numbers in the "/p" argument.
constexpr int CALLER_SHELL = 1;
constexpr int CALLER_SETUP = 2;
constexpr int CALLER_USAGE = 4;

// "/u%u %s /p%d": the user number, "/D%d" when the value is not 0 (else an
// empty text), the calling program.
std::string format_hand_over_arguments(uint16_t user_number, uint16_t d_value, int caller);

// The DOS 2 hand-over command: "%s %s 255" with the batch name when one is
// given, else "DOS_2 %s %s 255" with the target, so that the first line of
// DOS_2.BAT ("%1 %2 %3 %4 %5") starts the target with the arguments.
std::string dos2_hand_over_command(std::string_view batch_name, std::string_view target,
                                   std::string_view arguments);

// Hands over to `target` ("KVSHELL.EXE", "KVSETUP.EXE" or "KVUSAGE.EXE") in
// the shell directory. The mouse position (when a mouse is in use) goes
// into the user record, the program shuts down (`shutdown_screen`, which
// saves the record), and DOS loads the target with the arguments FFh and two
// blanks and `format_hand_over_arguments`; when that fails, the shell with
// the same arguments. When both fail the user is told and the program ends
// with exit code 0, since nothing can go on after the shutdown. Under DOS 2
// it writes DOS_2.BAT with `dos2_hand_over_command`, shuts down and ends with
// exit code 0, and the batch file that started the program runs DOS_2.BAT.
// Never returns.
[[noreturn]] void chain_program(UserRecord& user, int mouse, uint16_t d_value, int caller, std::string_view target,
                                std::string_view dos2_batch_name = {});

}  // namespace kv
