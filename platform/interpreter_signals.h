#pragma once
// The command interpreter's own end by SIGTERM or SIGHUP (a kill, a
// terminal closed under it): the programs it waits for get the signal as
// well, so that none goes on drawing on a terminal the Linux shell has
// taken back; the terminal gets its normal settings; and the session file
// this interpreter made is removed. Then the signal ends the interpreter as
// it would have.

#include <string>

#include <termios.h>

namespace pc {

// `session_to_remove` is empty when the session is another's; `normal` is
// null when the interpreter has no terminal.
void install_interpreter_end_signals(const std::string& session_to_remove, int tty_fd, const termios* normal);

// The programs running now, for the signal path (async-signal-safe).
void note_child_started(int pid);
void note_child_ended(int pid);

}  // namespace pc
