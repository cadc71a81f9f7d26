// The restart of the batch loop: the time from one program's end to the
// next program's first drawn frame, through the interpreter (reading on in
// MAIN.BAT, chaining to it again with the restart line, starting the
// program, its machine and session, and the program frame's start-up).
// FRAMEPRB plays the shell (installed as KVSHELL): it starts up on the
// frame, draws, rewrites MAIN.BAT to restart itself, and shuts down; each
// iteration runs ten restarts and reports their mean gap.
// Goal: under 20 ms.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"

extern char** environ;

namespace {

constexpr int kRestarts = 10;

struct Installation {
  std::filesystem::path root = kvbench::temp_folder() / "restart";
  Installation() {
    std::filesystem::create_directories(root / "KV");
    std::filesystem::create_directories(root / "tmp");
    std::filesystem::create_symlink(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");
    std::filesystem::create_symlink(KV_FRAME_PROBE, root / "KV/kvshell");
  }
};

std::vector<std::string> environment_for(const Installation& at) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    for (const char* dropped : {"KV_SESSION=", "KV_INTERPRETER=", "COMSPEC=", "KV_DRIVES=", "TMPDIR="}) {
      if (entry.rfind(dropped, 0) == 0) entry.clear();
    }
    if (!entry.empty()) out.push_back(entry);
  }
  out.push_back("KV_DRIVES=C=" + at.root.string());
  out.push_back("TMPDIR=" + (at.root / "tmp").string());
  out.push_back("KV_BENCH_RUNS=" + std::to_string(kRestarts));
  return out;
}

// Mean gap in seconds between the end of run n - 1 and the first frame of
// run n; negative when the log is incomplete.
double mean_gap(const std::filesystem::path& log) {
  std::ifstream in(log);
  std::map<int, long long> frame, end;
  std::string kind;
  int run = 0;
  long long ns = 0;
  while (in >> kind >> run >> ns) (kind == "frame" ? frame : end)[run] = ns;
  if (static_cast<int>(frame.size()) != kRestarts + 1 || static_cast<int>(end.size()) != kRestarts + 1) return -1;
  long long total = 0;
  for (int n = 1; n <= kRestarts; ++n) total += frame[n] - end[n - 1];
  return static_cast<double>(total) / kRestarts / 1e9;
}

void BM_BatchRestart(benchmark::State& state) {
  static Installation at;
  std::vector<std::string> environment = environment_for(at);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = (at.root / "KV/kvcmd").string();
  std::string option = "/C", batch = "C:\\KV\\MAIN.BAT";
  char* argv[] = {program.data(), option.data(), batch.data(), nullptr};
  double worst = 0;
  for (auto _ : state) {
    std::ofstream(at.root / "KV/MAIN.BAT", std::ios::binary) << "@ECHO OFF\r\nKVSHELL 255 %1 %2 %3 %4 %5\r\n";
    std::filesystem::remove(at.root / "FRAMES.LOG");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, (at.root / "KV").c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("the interpreter did not start");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    double gap = mean_gap(at.root / "FRAMES.LOG");
    if (gap < 0) {
      state.SkipWithError("the batch loop did not run to its end");
      break;
    }
    worst = std::max(worst, gap);
    state.SetIterationTime(gap);
  }
  state.counters["worst_ms"] = worst * 1e3;
}

BENCHMARK(BM_BatchRestart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
