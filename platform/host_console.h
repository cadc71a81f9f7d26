#pragma once
// The one place that picks the host console a program of the system runs
// with: the terminal when standard input and output are a terminal, else
// the headless console (nothing is shown, and the program ends when it
// waits for a key, since no key can come).

#include <string>

namespace pc {

class Machine;

// Installs the console in `m`. Returns an empty text, or the message to
// show when the terminal cannot be used (smaller than the screen, unable
// to place the cursor); the program then ends without drawing.
std::string install_host_console(Machine& m);

}  // namespace pc
