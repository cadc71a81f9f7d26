// FRAMEPRB (installed as KVSHELL, the name line 2 of MAIN.BAT gives): the
// program the batch-restart benchmark runs in a loop through
// the interpreter, as the shell runs: the program frame's start-up (paths,
// launch arguments, user record, MENU.CNF, installed parts, break, display),
// a screen drawn and shown, MAIN.BAT rewritten to restart itself with the
// next "/D" value (until KV_BENCH_RUNS) or to end the loop, and the frame's
// shutdown. It appends to C:\FRAMES.LOG
// the time of its first drawn frame and of its end (steady clock,
// nanoseconds), so the benchmark can measure the gap between one run's end
// and the next run's first frame.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <array>

#include "common/batch_files.h"
#include "common/critical_error.h"
#include "common/launch_arguments.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "platform/console.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Notes when the drawn screen is first shown (not the start-up's own
// presents before anything is drawn).
class FrameClock : public pc::HostConsole {
 public:
  void present(pc::Machine&) override {
    if (armed && first_frame_ns == 0) first_frame_ns = now_ns();
  }
  bool armed = false;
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
  kv::install_critical_error_handler();
  std::array<kv::MenuPathEntry, 6> path{};
  kv::startup(argc, argv, 1, path, kv::user());
  const int run = kv::launch_d_value();
  const char* runs_text = std::getenv("KV_BENCH_RUNS");
  const int runs = runs_text ? std::atoi(runs_text) : 10;

  // A full screen that differs from the last run's in every cell.
  std::string title = "Restart " + std::to_string(run);
  for (int row = 0; row < 25; ++row) {
    std::string text(80, ' ');
    for (int column = 0; column < 80; ++column) {
      const int i = row * 80 + column;
      text[static_cast<size_t>(column)] = i < static_cast<int>(title.size())
                                              ? title[static_cast<size_t>(i)]
                                              : static_cast<char>('A' + (i + run) % 26);
    }
    kv::put_string(0, row, 15, 1, text);
  }
  pc::Machine& m = pc::machine();
  frames->armed = true;
  m.console().present(m);

  int handle = -1;
  std::string line, base;
  if (kv::write_return_batch(handle, kv::LAUNCH_MARKER_ARGUMENT, line, base, 0, kv::user()) == 0) {
    if (run < runs) {
      const std::string& folder = kv::program_path(kv::PATH_PROGRAM_FOLDER);
      kv::write_batch_line(handle, kv::program_path(kv::PATH_PROGRAM_DRIVE));
      kv::write_batch_line(handle, "CD " + (folder.empty() ? std::string("\\") : folder));
      kv::write_batch_line(handle, "MAIN /D" + std::to_string(run + 1));
    } else {
      kv::write_batch_line(handle, "CD \\");
    }
    crt::close(handle);
  }
  kv::shutdown_screen(kv::user(), kv::mouse_in_use());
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
    return pc::ConsoleStart{};
  };
  return pc::run_program(argc, argv, probe_main, options);
}
