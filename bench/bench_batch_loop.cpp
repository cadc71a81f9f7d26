// The batch loop with the real KVSHELL and kvcmd, each in a pseudo-terminal
// of its own, on the demonstration installation with 12, 10,000 and 100,000
// files in its program folder C:\KV. Every figure is taken beside the same
// figure of the anchor, dialog's menu (installed by `make bench`; without
// it a trivial menu program), timed in the same loop, run by run:
//
// - an application's end to the menu drawn again (the rest of MAIN.BAT,
//   the restart line, the shell's start-up, the level file, the page drawn):
//   "Who Is Logged In" of the People And System sub-menu, which ends with
//   PAUSE. Goals: at
//   most 1.2, 1.5 and 2 times dialog's first screen at 12, 10,000 and
//   100,000 files;
// - a start from a Linux shell to the first screen (the first start writes
//   MAIN.BAT and hands over to the interpreter, which starts the shell
//   again), and the hand-over within it (until the interpreter shows the
//   typed line). Goals: at most 1.5 times dialog; no slower than a later
//   start by more than the hand-over;
// - the bytes of the first screen and of a highlight moved down (goal:
//   keep them below dialog's);
// - the appetite at the menu: wake-ups a second and processor time (user
//   and system, fields 14 and 15 of /proc/PID/stat) over five seconds, both
//   programs side by side. Goal: at most one wake-up a second (the clock),
//   under 0.05% of a core.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A program in an 80 x 25 pseudo-terminal of its own, as a Linux shell
// would start it there.
class Terminal {
 public:
  Terminal(const std::vector<std::string>& argv, const std::string& folder,
           const std::vector<std::string>& environment) {
    std::vector<std::string> args = argv, env = environment;
    std::vector<char*> c_argv, c_env;
    for (std::string& a : args) c_argv.push_back(a.data());
    c_argv.push_back(nullptr);
    for (std::string& e : env) c_env.push_back(e.data());
    c_env.push_back(nullptr);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(127);
      execve(c_argv[0], c_argv.data(), c_env.data());
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Forgets what the terminal got so far.
  void mark() {
    seen_.clear();
    bytes_ = 0;
  }
  void send(const std::string& bytes) {
    mark();
    if (write(master_, bytes.data(), bytes.size()) < 0) return;
  }
  // Reads until `text` has come since the last mark, or the time runs out.
  bool wait_for(const std::string& text, int timeout_ms = 20000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (seen_.find(text) == std::string::npos) {
      if (!read_some(end)) return false;
    }
    return true;
  }
  // Reads until the terminal gets nothing for `quiet_ms`; the bytes since
  // the last mark.
  size_t settle(int quiet_ms = 150) {
    for (;;) {
      const auto end = Clock::now() + std::chrono::milliseconds(quiet_ms);
      if (!read_some(end)) return bytes_;
    }
  }

 private:
  bool read_some(Clock::time_point end) {
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (left <= 0) return false;
    pollfd p{master_, POLLIN, 0};
    const int ready = poll(&p, 1, left);
    if (ready == 0) return false;  // the time is up
    if (ready < 0) return true;    // interrupted: again
    char buffer[16384];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen_.append(buffer, static_cast<size_t>(n));
    bytes_ += static_cast<size_t>(n);
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string seen_;
  size_t bytes_ = 0;
};

std::vector<std::string> environment_with(const std::map<std::string, std::string>& set) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool dropped = set.count(name) != 0;
    for (const char* kv : {"KV_SESSION", "KV_INTERPRETER", "COMSPEC", "KVEXE", "KVDAT", "TMP", "KV", "KV_DOS_PATH"}) {
      dropped = dropped || name == kv;
    }
    if (!dropped) out.push_back(entry);
  }
  for (const auto& [name, value] : set) out.push_back(name + "=" + value);
  return out;
}

// The anchor: dialog's menu of the same four options, or the trivial
// program where dialog is missing. Its screen is drawn once "Cancel" shows.
struct Anchor {
  std::string name;
  std::vector<std::string> argv;
};

const Anchor& anchor() {
  static const Anchor a = [] {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
      const std::string dialog = std::string(folder) + "/dialog";
      if (access(dialog.c_str(), X_OK) == 0) {
        return Anchor{"dialog",
                      {dialog, "--menu", "Please Enter Your Selection", "20", "60", "3", "A", "Programs", "B",
                       "Files And Disks", "C", "People And System"}};
      }
    }
    std::fprintf(stderr, "dialog is not installed: the trivial menu program is the anchor\n");
    return Anchor{"menu", {KV_ANCHOR_MENU}};
  }();
  return a;
}

constexpr const char* kAnchorDrawn = "Cancel";

std::vector<std::string> anchor_environment() { return environment_with({{"TERM", "xterm"}}); }

// Seconds from the anchor's start to its screen drawn; negative on failure.
double time_anchor_start() {
  const auto start = Clock::now();
  Terminal t(anchor().argv, "/", anchor_environment());
  if (!t.started() || !t.wait_for(kAnchorDrawn, 5000)) return -1;
  return seconds_since(start);
}

// The demonstration installation as make run sets it up, with the program
// folder filled up to `files` host files.
struct Installation {
  std::filesystem::path root;
  bool ready = false;
  explicit Installation(int files) : root(kvbench::temp_folder() / ("loop-" + std::to_string(files))) {
    std::filesystem::create_directories(root / "tmp");
    const std::string command = std::string("'") + KV_DEMO_TOOL + "' '" + root.string() + "' >/dev/null";
    ready = std::system(command.c_str()) == 0;
    // Copies, not links: the programs' folder is the installation's.
    std::filesystem::copy_file(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");
    std::filesystem::copy_file(KV_SHELL_PROGRAM, root / "KV/kvshell");
    std::error_code ec;
    for (const auto& help : std::filesystem::directory_iterator(KV_HELP_FOLDER, ec)) {
      std::filesystem::copy_file(help.path(), root / "KV" / help.path().filename(), ec);
    }
    int present = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root / "KV")) ++present;
    for (int i = 0; present + i < files; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "f%06d.dat", i);
      std::ofstream(root / "KV" / name) << "x";
    }
  }
  std::vector<std::string> environment(bool mouse) const {
    std::map<std::string, std::string> set = {{"KV_DRIVES", "C=" + root.string()},
                                              {"TMPDIR", (root / "tmp").string()},
                                              {"TERM", "xterm"}};
    if (!mouse) set["KV_MOUSE"] = "off";
    return environment_with(set);
  }
  std::string program_folder() const { return (root / "KV").string(); }
};

Installation& installation(int files) {
  static std::map<int, std::unique_ptr<Installation>> made;
  auto& at = made[files];
  if (!at) at = std::make_unique<Installation>(files);
  return *at;
}

// KVSHELL started from a shell prompt's place.
std::unique_ptr<Terminal> start_shell(const Installation& at, bool mouse) {
  return std::make_unique<Terminal>(std::vector<std::string>{"./kvshell"}, at.program_folder(),
                                    at.environment(mouse));
}

constexpr const char* kMainMenuDrawn = "C) People And System";
// The sub-menu's title: the application's output covered it, so the
// terminal gets it again with the frame that draws the whole page.
constexpr const char* kSubMenuDrawn = "P E O P L E   A N D   S Y S T E M";

void BM_MenuAfterAnApplication(benchmark::State& state) {
  const Installation& at = installation(static_cast<int>(state.range(0)));
  if (!at.ready) {
    state.SkipWithError("the demonstration installation could not be written");
    return;
  }
  auto shell = start_shell(at, false);
  if (!shell->started() || !shell->wait_for(kMainMenuDrawn)) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  shell->send("c");
  if (!shell->wait_for(kSubMenuDrawn)) {
    state.SkipWithError("the sub-menu did not come up");
    return;
  }
  // One round trip first: the programs and the folder come into the
  // page cache as they are after a while of use.
  bool warm = false;
  kvbench::Anchored times(anchor().name);
  for (auto _ : state) {
    for (;;) {
      shell->send("a");
      if (!shell->wait_for("Press any key")) {
        state.SkipWithError("the application did not run");
        return;
      }
      // PAUSE empties what was typed before it reads: the key is sent
      // once it waits, and again should it have come too early.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      auto ended = Clock::now();
      shell->send(" ");
      if (!shell->wait_for(kSubMenuDrawn, 1000)) {
        ended = Clock::now();
        shell->send(" ");
        if (!shell->wait_for(kSubMenuDrawn)) {
          state.SkipWithError("the menu did not come back");
          return;
        }
      }
      const double ours = seconds_since(ended);
      if (!warm) {
        warm = true;
        continue;
      }
      state.SetIterationTime(ours);
      times.add(ours, time_anchor_start());
      break;
    }
  }
  times.report_ms(state);
}
BENCHMARK(BM_MenuAfterAnApplication)
    ->ArgName("files")
    ->Arg(12)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

void BM_StartFromALinuxShell(benchmark::State& state) {
  const Installation& at = installation(static_cast<int>(state.range(0)));
  if (!at.ready) {
    state.SkipWithError("the demonstration installation could not be written");
    return;
  }
  // A first start before the timed ones, as after the installation.
  if (!start_shell(at, false)->wait_for(kMainMenuDrawn)) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  kvbench::Anchored times(anchor().name);
  std::vector<double> hand_overs;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto shell = start_shell(at, false);
    // The interpreter shows the line the first start typed for it: the
    // hand-over is done.
    if (!shell->wait_for("C:MAIN.BAT")) {
      state.SkipWithError("the interpreter did not take over");
      return;
    }
    hand_overs.push_back(seconds_since(start));
    if (!shell->wait_for(kMainMenuDrawn)) {
      state.SkipWithError("the main menu did not come up");
      return;
    }
    const double ours = seconds_since(start);
    shell.reset();
    state.SetIterationTime(ours);
    times.add(ours, time_anchor_start());
  }
  times.report_ms(state);
  // The first start less its hand-over: what a later start in the loop
  // costs (BM_MenuAfterAnApplication) and a little more.
  state.counters["hand_over_ms"] = kvbench::median(hand_overs) * 1e3;
}
BENCHMARK(BM_StartFromALinuxShell)
    ->ArgName("files")
    ->Arg(12)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);

void BM_ScreenBytes(benchmark::State& state) {
  const Installation& at = installation(12);
  if (!at.ready) {
    state.SkipWithError("the demonstration installation could not be written");
    return;
  }
  kvbench::Anchored full(anchor().name + "_full"), move(anchor().name + "_move");
  double full_bytes = 0, move_bytes = 0, anchor_full = 0, anchor_move = 0;
  for (auto _ : state) {
    auto shell = start_shell(at, false);
    if (!shell->wait_for(kMainMenuDrawn)) {
      state.SkipWithError("the main menu did not come up");
      return;
    }
    const double ours_full = static_cast<double>(shell->settle());
    shell->send("\x1b[B");  // Down
    const double ours_move = static_cast<double>(shell->settle());
    shell.reset();
    Terminal dialog(anchor().argv, "/", anchor_environment());
    if (!dialog.wait_for(kAnchorDrawn, 5000)) {
      state.SkipWithError("the anchor did not come up");
      return;
    }
    const double theirs_full = static_cast<double>(dialog.settle());
    dialog.send("\x1b[B");
    const double theirs_move = static_cast<double>(dialog.settle());
    full.add(ours_full, theirs_full);
    move.add(ours_move, theirs_move);
    full_bytes = ours_full;
    move_bytes = ours_move;
    anchor_full = theirs_full;
    anchor_move = theirs_move;
  }
  state.counters["full_screen_bytes"] = full_bytes;
  state.counters["bar_move_bytes"] = move_bytes;
  state.counters[anchor().name + "_full_screen_bytes"] = anchor_full;
  state.counters[anchor().name + "_bar_move_bytes"] = anchor_move;
  full.report_ratio(state);
  move.report_ratio(state);
}
BENCHMARK(BM_ScreenBytes)->Iterations(3)->Unit(benchmark::kMillisecond);

// Processor time in clock ticks and voluntary context switches (each a
// sleep ended) of a process.
struct Appetite {
  long ticks = -1;
  long wakeups = -1;
};

Appetite appetite_of(pid_t pid) {
  Appetite a;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return a;
  // The fields after the name in parentheses begin with field 3 (state);
  // utime and stime are fields 14 and 15.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stol(field);
    if (number == 15) stime = std::stol(field);
  }
  a.ticks = utime + stime;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) a.wakeups = std::stol(line.substr(line.find(':') + 1));
  }
  return a;
}

// The process running `program` (its executable), 0 when none.
pid_t process_running(const std::filesystem::path& program) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(entry.path() / "exe", ec) == program) {
      return static_cast<pid_t>(std::stol(entry.path().filename().string()));
    }
  }
  return 0;
}

void BM_IdleAtTheMenu(benchmark::State& state) {
  const Installation& at = installation(12);
  if (!at.ready) {
    state.SkipWithError("the demonstration installation could not be written");
    return;
  }
  // The mouse reported, as an xterm reports it by default.
  auto shell = start_shell(at, true);
  Terminal dialog(anchor().argv, "/", anchor_environment());
  if (!shell->wait_for(kMainMenuDrawn) || !dialog.wait_for(kAnchorDrawn, 5000)) {
    state.SkipWithError("the menus did not come up");
    return;
  }
  const pid_t ours = process_running(at.root / "KV/kvshell");
  if (ours == 0) {
    state.SkipWithError("no KVSHELL process to measure");
    return;
  }
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  double wakeups = 0, cpu = 0, their_wakeups = 0, their_cpu = 0;
  for (auto _ : state) {
    const Appetite a0 = appetite_of(ours), b0 = appetite_of(dialog.pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const Appetite a1 = appetite_of(ours), b1 = appetite_of(dialog.pid());
    const double wall = seconds_since(start);
    if (a0.ticks < 0 || a1.ticks < 0) {
      state.SkipWithError("the KVSHELL process went away");
      return;
    }
    wakeups = static_cast<double>(a1.wakeups - a0.wakeups) / wall;
    cpu = 100.0 * static_cast<double>(a1.ticks - a0.ticks) / static_cast<double>(ticks_per_second) / wall;
    their_wakeups = static_cast<double>(b1.wakeups - b0.wakeups) / wall;
    their_cpu = 100.0 * static_cast<double>(b1.ticks - b0.ticks) / static_cast<double>(ticks_per_second) / wall;
    state.SetIterationTime(wall);
  }
  state.counters["wakeups_per_s"] = wakeups;
  state.counters["cpu_percent"] = cpu;
  state.counters[anchor().name + "_wakeups_per_s"] = their_wakeups;
  state.counters[anchor().name + "_cpu_percent"] = their_cpu;
}
BENCHMARK(BM_IdleAtTheMenu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
