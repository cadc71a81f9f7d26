// KVSHELL on the demonstration installation, in a terminal of its own (a
// pseudo-terminal the benchmark reads): the time from an application's end
// to the menu drawn again, through the interpreter (the rest of MAIN.BAT,
// the restart line, the shell's start-up, the level file, the menu page
// drawn with its legend). The application is "Disk Space" of the
// Utilities sub-menu, which ends with PAUSE: it ends when the key for the
// pause is sent. Goal: under 30 ms.
//
// And the shell's appetite while it waits in the menu: the processor time
// it uses over three idle seconds. Goal: under 1% of a core.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// The demonstration installation, as make run sets it up.
struct Demo {
  std::filesystem::path root = kvbench::temp_folder() / "demo";
  bool ready = false;
  Demo() {
    std::filesystem::create_directories(root / "tmp");
    const std::string command = std::string("'") + KV_DEMO_TOOL + "' '" + root.string() + "' >/dev/null";
    ready = std::system(command.c_str()) == 0;
    // Copies, not links: the programs' folder is the installation's.
    std::filesystem::copy_file(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");
    std::filesystem::copy_file(KV_SHELL_PROGRAM, root / "KV/kvshell");
  }
};

const Demo& demo() {
  static Demo installation;
  return installation;
}

// KVSHELL started from a shell prompt's place in an 80 x 25 terminal.
class Terminal {
 public:
  // `mouse`: the terminal reports the mouse, as an xterm does by default.
  Terminal(const Demo& demo, bool mouse) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir((demo.root / "KV").c_str()) != 0) _exit(127);
      for (const char* name : {"KV_SESSION", "KV_INTERPRETER", "COMSPEC", "KVEXE", "KVDAT", "TMP", "KV"}) {
        unsetenv(name);
      }
      setenv("KV_DRIVES", ("C=" + demo.root.string()).c_str(), 1);
      setenv("TMPDIR", (demo.root / "tmp").c_str(), 1);
      setenv("TERM", "xterm", 1);
      if (!mouse) setenv("KV_MOUSE", "off", 1);
      execl("./kvshell", "kvshell", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0) {
      kill(-pid_, SIGTERM);
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }

  void send(const std::string& bytes) {
    seen_.clear();
    if (write(master_, bytes.data(), bytes.size()) < 0) return;
  }
  // Reads the terminal's output until `text` has come since the last
  // send, or the time runs out.
  bool wait_for(const std::string& text, int timeout_ms = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (seen_.find(text) == std::string::npos) {
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) continue;
      char buffer[8192];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }

  // The processor time (user and system, in clock ticks) of the terminal's
  // KVSHELL process; -1 when none runs.
  long shell_ticks() const {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream in(entry.path() / "stat");
      std::string stat;
      if (!std::getline(in, stat)) continue;
      const size_t close = stat.rfind(')');
      if (close == std::string::npos || stat.find("(kvshell)") == std::string::npos) continue;
      std::istringstream fields(stat.substr(close + 2));
      std::string state;
      long ppid = 0, group = 0, session = 0;
      fields >> state >> ppid >> group >> session;
      if (session != pid_) continue;
      std::string skip;
      for (int i = 0; i < 9; ++i) fields >> skip;
      long user = 0, system = 0;
      fields >> user >> system;
      return user + system;
    }
    return -1;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string seen_;
};

// The sub-menu's title: the application's output covered it, so the
// terminal gets it again with the frame that draws the whole page (a
// frame goes out in one piece when the shell first waits for a key).
constexpr const char* MENU_DRAWN = "U T I L I T I E S";

// Into the Utilities sub-menu; then each iteration runs Disk Space and
// times its return.
void BM_MenuAfterAnApplication(benchmark::State& state) {
  if (!demo().ready) {
    state.SkipWithError("the demonstration installation could not be written");
    return;
  }
  Terminal terminal(demo(), false);
  if (!terminal.started() || !terminal.wait_for("Utilities")) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  terminal.send("d");
  if (!terminal.wait_for(MENU_DRAWN)) {
    state.SkipWithError("the sub-menu did not come up");
    return;
  }
  double worst = 0;
  for (auto _ : state) {
    terminal.send("a");
    if (!terminal.wait_for("Press any key")) {
      state.SkipWithError("the application did not run");
      break;
    }
    // PAUSE empties what was typed before it reads: the key is sent once it
    // waits, and again should it have come too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto ended = Clock::now();
    terminal.send(" ");
    if (!terminal.wait_for(MENU_DRAWN, 1000)) {
      ended = Clock::now();
      terminal.send(" ");
      if (!terminal.wait_for(MENU_DRAWN)) {
        state.SkipWithError("the menu did not come back");
        break;
      }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - ended).count();
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["worst_ms"] = worst * 1e3;
}
BENCHMARK(BM_MenuAfterAnApplication)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_IdleMenu(benchmark::State& state) {
  if (!demo().ready) {
    state.SkipWithError("the demonstration installation could not be written");
    return;
  }
  Terminal terminal(demo(), true);
  if (!terminal.started() || !terminal.wait_for("Utilities")) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  double percent = 0;
  for (auto _ : state) {
    const long before = terminal.shell_ticks();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const long after = terminal.shell_ticks();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (before < 0 || after < 0) {
      state.SkipWithError("no KVSHELL process to measure");
      break;
    }
    percent = 100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall;
    state.SetIterationTime(wall);
  }
  state.counters["cpu_percent"] = percent;
  if (percent >= 1.0) state.SkipWithError("KVSHELL uses 1% of a core or more while idle in the menu");
}
BENCHMARK(BM_IdleMenu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
