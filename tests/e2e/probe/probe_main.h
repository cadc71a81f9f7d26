#pragma once
// The way every probe starts and ends: the host console on this process's
// PC, then the probe's body. A probe ends with dos::terminate (its code) or,
// when tmux closes its input, with 2 after the terminal is given back.

#include <cstdio>
#include <string>

#include "platform/host_console.h"
#include "platform/machine.h"

namespace probe {

template <typename Body>
int run_probe(Body body) {
  pc::Machine& m = pc::machine();
  const pc::ConsoleStart start = pc::install_host_console(m);
  if (start.left) return 0;
  if (!start.problem.empty()) {
    std::fprintf(stderr, "%s\n", start.problem.c_str());
    return 1;
  }
  try {
    return body(m);
  } catch (const pc::ProgramExit& e) {
    return e.code;
  } catch (const pc::InputClosed&) {
    m.console().shutdown(m);
    return 2;
  }
}

}  // namespace probe
