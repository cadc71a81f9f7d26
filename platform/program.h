#pragma once
// How a program of the system runs on the layer: the one place that makes
// the process's emulated PC, ties it to the session the program shares with
// the command interpreter and the other programs, and, on every way out
// (a normal return from the program's main, dos::terminate, a program
// loaded in its place), saves the session.
//
// A program started from a Linux shell with no session makes a new one in
// $TMPDIR (else /tmp). When it ends with keys typed ahead and no command
// interpreter waits for it, it hands over to the interpreter in the same
// terminal (the same process, by exec), which runs the typed line, so a
// first start that types "C:MAIN.BAT" ends in the batch loop; that
// interpreter returns to the Linux shell when the batch loop ends, and
// removes the session it inherited.

#include <functional>
#include <string>
#include <vector>

#include "platform/session.h"
#include "platform/session_file.h"

namespace pc {

class Machine;

// How the host console came up.
struct ConsoleStart {
  // The message with which the program ends at once; empty when the console
  // is usable.
  std::string problem;
  // The user left before the console could be used (Esc at the wait for a
  // larger terminal): the program ends without a word, and the batch loop
  // with it.
  bool left = false;
};

struct ProgramOptions {
  // Installs the host console in the new machine. None: the do-nothing
  // console.
  std::function<ConsoleStart(Machine&)> install_console;
  // The command interpreter: it keeps the session's break state and screen
  // as programs leave them, and never hands over to itself.
  bool interpreter = false;
};

// Runs `main_body` (a program's main routine, given the arguments with
// argv[0] in the DOS form of the program's path) and returns the exit code.
int run_program(int argc, char** argv, const std::function<int(int, char**)>& main_body,
                const ProgramOptions& options = {});

// The session of this process.
struct ProgramSession {
  SessionFile file;
  Session data;
  // Read from an existing session (else made at this start).
  bool loaded = false;
  // This process made the session and removes it when it ends.
  bool owner = false;
  bool interpreter = false;
  bool active = false;
  // Why no session could be made (errno), when none is active.
  int create_error = 0;
};
ProgramSession& program_session();

// Takes the machine's state into the session and writes it (what a program
// leaves when it ends or another is loaded in its place). Nothing without a
// session.
void save_program_session(Machine& m);

// The DOS form of the host path of the running program, worked out from
// its argv[0] as a Linux shell gave it ("./kvshell", "kvshell" found on the
// PATH) or as the layer gave it (already a DOS path). Empty when the DOS
// view does not show it.
std::string program_dos_path(const std::string& argv0);

// The command interpreter named by COMSPEC waits for this process (it is
// its parent).
bool interpreter_waits();

}  // namespace pc
