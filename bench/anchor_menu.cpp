// The anchor of the batch-loop benchmark where dialog is not installed: a
// trivial program that draws an 80 x 25 menu screen the plain way (clear,
// a frame, four options, a button line) and waits for a key; Down moves
// the highlight, anything else ends it.

#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

void put(std::string& out, int row, int column, const std::string& text) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H" + text;  // cursor position
}

std::string option(int index, bool highlighted) {
  static const char* const names[] = {"A  Programs", "B  Files And Disks", "C  People And System"};
  std::string text = highlighted ? "\x1b[7m" : "\x1b[0;1m";  // reverse / bold
  text += names[index];
  return text + "\x1b[0m";  // attributes off
}

void send(const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(1, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

int main() {
  termios saved{};
  bool terminal = tcgetattr(0, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    tcsetattr(0, TCSANOW, &raw);
  }
  std::string screen = "\x1b[0m\x1b[H\x1b[2J";  // attributes off, home, clear
  const std::string line(76, '-');
  put(screen, 0, 1, "+" + line + "+");
  for (int row = 1; row < 24; ++row) {
    put(screen, row, 1, "|");
    put(screen, row, 78, "|");
  }
  put(screen, 24, 1, "+" + line + "+");
  put(screen, 2, 28, "Kelvara Demonstration");
  for (int i = 0; i < 3; ++i) put(screen, 6 + 2 * i, 24, option(i, i == 0));
  put(screen, 21, 30, "<  OK  >    <Cancel>");
  send(screen);
  int current = 0;
  for (;;) {
    char key[8];
    ssize_t n = ::read(0, key, sizeof key);
    if (n <= 0) break;
    if (n == 3 && key[0] == '\x1b' && key[2] == 'B') {
      std::string move;
      put(move, 6 + 2 * current, 24, option(current, false));
      current = (current + 1) % 3;
      put(move, 6 + 2 * current, 24, option(current, true));
      send(move);
      continue;
    }
    break;
  }
  if (terminal) tcsetattr(0, TCSANOW, &saved);
  return 0;
}
