// FRAMEPRB: the program the batch-restart benchmark runs in a loop through
// the interpreter, as the shell runs: it draws a screen and shows it, then
// rewrites MAIN.BAT to restart itself with the next "/D" value (until
// KV_BENCH_RUNS) or to end the loop, and ends. It appends to C:\FRAMES.LOG
// the time of its first drawn frame and of its end (steady clock,
// nanoseconds), so the benchmark can measure the gap between one run's end
// and the next run's first frame.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace {

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Notes when the first frame is shown.
class FrameClock : public pc::HostConsole {
 public:
  void present(pc::Machine&) override {
    if (first_frame_ns == 0) first_frame_ns = now_ns();
  }
  int64_t first_frame_ns = 0;
};

FrameClock* frames = nullptr;

void write_file(const std::string& path, const std::string& text, bool append) {
  dos::Handle handle = -1;
  if (!append || dos::open_file(path, dos::kOpenWrite, handle) != dos::kOk) {
    if (dos::create_file(path, 0, handle) != dos::kOk) return;
  }
  uint32_t position = 0, done = 0;
  if (append) dos::seek_file(handle, 0, dos::kSeekEnd, position);
  dos::write_file(handle, text.data(), static_cast<uint32_t>(text.size()), done);
  dos::close_file(handle);
}

int probe_main(int argc, char** argv) {
  int run = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() > 2 && a[0] == '/' && (a[1] == 'D' || a[1] == 'd')) run = std::atoi(a.c_str() + 2);
  }
  const char* runs_text = std::getenv("KV_BENCH_RUNS");
  int runs = runs_text ? std::atoi(runs_text) : 10;

  pc::Machine& m = pc::machine();
  uint32_t base = pc::linear_address(pc::make_far(m.video_segment(), m.display_offset()));
  std::string title = "Restart " + std::to_string(run);
  for (uint32_t i = 0; i < 80 * 25; ++i) {
    uint8_t c = i < title.size() ? static_cast<uint8_t>(title[i]) : static_cast<uint8_t>('A' + (i + run) % 26);
    m.memory.write16(base + 2 * i, static_cast<uint16_t>(0x1F00 | c));
  }
  m.console().present(m);

  std::string program = argv[0];
  std::string directory = program.substr(0, program.find_last_of('\\'));
  std::string batch = "@ECHO OFF\r\nFRAMEPRB \xFF   %1 %2 %3 %4 %5\r\n";
  if (run < runs) {
    batch += directory.substr(0, 2) + "\r\nCD " + directory.substr(2) + "\r\nMAIN /D" + std::to_string(run + 1) +
             "\r\n\x1A";
  } else {
    batch += "CD \\\r\n";
  }
  write_file(directory + "\\MAIN.BAT", batch, false);
  std::string record = "frame " + std::to_string(run) + " " + std::to_string(frames->first_frame_ns) + "\r\n";
  record += "end " + std::to_string(run) + " " + std::to_string(now_ns()) + "\r\n";
  write_file("C:\\FRAMES.LOG", record, true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  pc::ProgramOptions options;
  options.install_console = [](pc::Machine& m) {
    auto console = std::make_unique<FrameClock>();
    frames = console.get();
    m.set_console(std::move(console));
    return std::string();
  };
  return pc::run_program(argc, argv, probe_main, options);
}
