// LOOPPROB: a program of the system that runs the batch loop the way the
// shell does, for the end-to-end test. Started without the launch marker
// it writes MAIN.BAT (two lines) in its program directory, types
// "C:MAIN.BAT" and a carriage return, and ends. Started by MAIN.BAT with
// the marker and no "/D", it rewrites MAIN.BAT to run a Linux command and
// restart itself with "/D1"; with "/D1" it writes the exit batch. Every
// start and end is appended to C:\LOG.TXT, and the Linux command appends to
// the same file.

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/headless_console.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace {

void append_log(const std::string& line) {
  dos::Handle handle = -1;
  if (dos::open_file("C:\\LOG.TXT", dos::kOpenWrite, handle) != dos::kOk &&
      dos::create_file("C:\\LOG.TXT", 0, handle) != dos::kOk) {
    return;
  }
  uint32_t position = 0, done = 0;
  dos::seek_file(handle, 0, dos::kSeekEnd, position);
  std::string text = line + "\r\n";
  dos::write_file(handle, text.data(), static_cast<uint32_t>(text.size()), done);
  dos::close_file(handle);
}

bool write_batch(const std::string& path, const std::vector<std::string>& lines, bool end_mark) {
  dos::Handle handle = -1;
  if (dos::create_file(path, 0, handle) != dos::kOk) return false;
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  if (end_mark) text += '\x1A';
  uint32_t done = 0;
  dos::write_file(handle, text.data(), static_cast<uint32_t>(text.size()), done);
  dos::close_file(handle);
  return done == text.size();
}

// Something on the screen, as a program of the system draws it.
void draw(const std::string& title) {
  pc::Machine& m = pc::machine();
  uint32_t base = pc::linear_address(pc::make_far(m.video_segment(), m.display_offset()));
  for (size_t i = 0; i < 80 * 25; ++i) m.memory.write16(base + static_cast<uint32_t>(2 * i), 0x1720);
  for (size_t i = 0; i < title.size() && i < 80; ++i) {
    m.memory.write16(base + static_cast<uint32_t>(2 * i), static_cast<uint16_t>(0x1700 | static_cast<uint8_t>(title[i])));
  }
  m.console().present(m);
}

int probe_main(int argc, char** argv) {
  std::string program = argv[0];
  size_t slash = program.find_last_of('\\');
  std::string directory = program.substr(0, slash);  // "C:\KV"
  std::string batch = directory + "\\MAIN.BAT";
  std::string marker;
  int run = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (marker.empty() && (a == "255" || a == "\xFF")) marker = a == "255" ? "255" : "FF";
    else if (a.size() >= 2 && a[0] == '/' && (a[1] == 'D' || a[1] == 'd')) run = std::atoi(a.c_str() + 2);
  }
  if (marker.empty()) {
    dos::select_drive(static_cast<uint8_t>(directory[0] - 'A'));
    dos::change_directory(directory.size() > 2 ? directory : directory + "\\");
    append_log("first start");
    write_batch(batch, {"@ECHO OFF", "LOOPPROB 255 %1 %2 %3 %4 %5"}, false);
    for (char c : std::string(1, directory[0]) + ":MAIN.BAT\r") {
      pc::machine().push_key(pc::key_word_for_char(static_cast<uint8_t>(c)));
    }
    return 0;
  }
  append_log("start marker=" + marker + " d=" + std::to_string(run));
  draw("LOOPPROB run " + std::to_string(run));
  std::string line2 = "LOOPPROB \xFF   %1 %2 %3 %4 %5";
  if (run == 0) {
    const char* command = std::getenv("KV_LOOP_COMMAND");
    write_batch(batch,
                {"@ECHO OFF", line2, command ? command : "printf linux-command-ran\\r\\n >> C:\\LOG.TXT",
                 directory.substr(0, 2), "CD " + (directory.size() > 2 ? directory.substr(2) : "\\"),
                 "MAIN /D1"},
                true);
  } else {
    write_batch(batch, {"@ECHO OFF", line2, "CD \\"}, false);
  }
  append_log("end d=" + std::to_string(run));
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return pc::run_program(argc, argv, probe_main); }
