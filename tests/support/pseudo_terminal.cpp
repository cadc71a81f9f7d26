/*
 * Keeps both ends of a terminal pair, with -1 for a closed one, so close() can be repeated and
 * open() can first drop an earlier pair.
 */
#include "support/pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kvtest {

bool PseudoTerminal::open(int columns, int rows) {
  close();
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  if (openpty(&master, &slave, nullptr, nullptr, &ws) == 0) return true;
  master = slave = -1;
  return false;
}

void PseudoTerminal::close() {
  if (master >= 0) ::close(master);
  if (slave >= 0) ::close(slave);
  master = slave = -1;
}

std::string PseudoTerminal::drain() {
  std::string out;
  pollfd p{master, POLLIN, 0};
  // The wait starts anew after each read, so draining ends after 20 ms of silence.
  while (poll(&p, 1, 20) > 0 && (p.revents & POLLIN) != 0) {
    char buffer[8192];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace kvtest
