#pragma once
// The one place that picks the host console a program of the system runs
// with: the terminal when standard input and output are a terminal, else
// the headless console (nothing is shown, and the program ends when it
// waits for a key, since no key can come).

#include <optional>
#include <string>

#include "platform/program.h"
#include "platform/terminal_caps.h"

namespace pc {

class Machine;

// Installs the console in `m`. A terminal smaller than the screen is
// waited on until it is large enough or the user leaves with Esc. The
// problem is the message to show when the terminal cannot be used (unable
// to place the cursor); the program then ends without drawing.
ConsoleStart install_host_console(Machine& m);

// The capabilities of the terminal on `fd` as its terminfo entry (TERM)
// gives them, or as an xterm's when this host's terminfo lacks the type.
// None, with the problem, when there is no type to go on.
std::optional<TerminalCaps> host_terminal_caps(int fd, std::string& problem);

}  // namespace pc
