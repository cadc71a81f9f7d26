// A small program of ours that the end-to-end tests run in a real terminal
// under tmux: it draws a screen with box characters and colours through the
// emulated PC, shows every key it reads as its BIOS key word on row 20, and
// ends on F10. KV_PROBE_PID_FILE names a file to write its process id to.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "probe_main.h"
#include "platform/machine.h"

namespace {

constexpr uint16_t kF10 = 0x4400;
constexpr int kKeyRow = 20;

void put(pc::Machine& m, int column, int row, const std::string& text, uint8_t attribute) {
  uint32_t at = pc::linear_address(pc::make_far(m.video_segment(), 0)) +
                static_cast<uint32_t>((row * 80 + column) * 2);
  for (char c : text) {
    if (column++ >= 80) break;
    m.memory.write8(at++, static_cast<uint8_t>(c));
    m.memory.write8(at++, attribute);
  }
}

void bios(pc::Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  pc::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.interrupt(0x10, r);
}

void draw(pc::Machine& m) {
  bios(m, 0x0003);          // mode 3: 80 x 25 colour text
  bios(m, 0x1003, 0x0000);  // bright backgrounds instead of blinking
  bios(m, 0x0600, 0x1F00, 0x0000, 0x184F);  // clear to white on blue
  std::string top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  std::string bottom = "\xC8" + std::string(78, '\xCD') + "\xBC";
  put(m, 0, 0, top, 0x1E);
  put(m, 0, 24, bottom, 0x1E);
  for (int row = 1; row < 24; ++row) {
    put(m, 0, row, "\xBA", 0x1E);
    put(m, 79, row, "\xBA", 0x1E);
  }
  put(m, 29, 2, "Kelvara terminal probe", 0x1F);
  put(m, 4, 5, "\xDA\xC4\xC4\xC4\xC4\xBF  \xB0\xB1\xB2\xDB  \x10\x11\x1E\x1F\x1A\x1B\x09", 0x1B);
  for (int colour = 0; colour < 16; ++colour) {
    put(m, 4 + colour * 3, 8, " " + std::string(1, "0123456789ABCDEF"[colour]) + " ",
        static_cast<uint8_t>((colour << 4) | (colour == 15 ? 0x00 : 0x0F)));
  }
  put(m, 4, kKeyRow, "Keys:", 0x1F);
  put(m, 4, 22, "F10 ends", 0x70);
}

std::string hex4(uint16_t word) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", word);
  return text;
}

int run(pc::Machine& m) {
  draw(m);
  std::string keys;
  for (;;) {
    bios(m, 0x0200, 0, 0, static_cast<uint16_t>((kKeyRow << 8) | (10 + keys.size())));
    pc::Registers r;
    r.ax = 0x0000;
    m.interrupt(0x16, r);
    if (r.ax == kF10) break;
    keys += hex4(r.ax) + " ";
    if (keys.size() > 65) keys.erase(0, 5);
    put(m, 10, kKeyRow, keys, 0x1F);
  }
  dos::terminate(0);
}

}  // namespace

int main() {
  return probe::run_probe([](pc::Machine& m) {
    if (const char* pid_file = std::getenv("KV_PROBE_PID_FILE")) {
      std::ofstream(pid_file) << getpid() << "\n";
    }
    return run(m);
  });
}
