#pragma once
// KVSHELL's main routine: the start-up of one shell run (the common
// start-up, the resident meter, the integrity check of a start outside the
// batch loop, the end of the usage record of the run that just ended, the
// log-on) and then the menu loop.

#include <cstdint>

#include "shell/menu_loop.h"

namespace kv {

// The start-up, in its order, up to the first pass of the loop.
void start_shell(int argc, const char* const* argv, MenuLoop& loop);

// Ends usage record `number` of the configured log with its elapsed time
// when it is still open (its elapsed time 0) and the signed-on user's:
// a record ended once is never lengthened by a later start.
void end_open_usage_record(uint32_t number);

// Never returns: the program ends inside the routines the loop calls.
[[noreturn]] void shell_main(int argc, const char* const* argv);

}  // namespace kv
