#pragma once
// A pseudo-terminal for tests of the terminal console: the program under
// test is given the slave side, the test reads what it sent and types on
// the master side.

#include <string>

namespace kvtest {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal() { close(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Opens one of the given size; false where the system has none.
  bool open(int columns = 80, int rows = 25);
  void close();
  // Everything sent to the terminal so far (waits briefly for more).
  std::string drain();

  int master = -1;
  int slave = -1;
};

}  // namespace kvtest
