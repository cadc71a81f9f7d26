// KVSHELL waiting, end to end on the demonstration installation: at its
// menu in a real terminal it wakes once a second (for the clock line) and
// uses next to no processor time; with no terminal it ends as soon as it
// waits for a key, within a time limit.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "tmux_session.h"

// Both tests build their own installation in a temporary directory. The first runs the shell in a
// tmux pane, finds its process through /proc and compares two readings of the kernel's counters
// taken some seconds apart. The second spawns the shell directly for several kinds of standard
// input, polls for its end and reads the processor time that wait4 reports. In both, inherited
// settings are cleared from the shell's environment, so that it works on the temporary directory
// alone.
extern char** environ;

namespace {

using kvtest::shell_quoted;
using kvtest::TmuxSession;

struct Installation {
  kvtest::TempDir root;
  Installation() {
    root.mkdir("KV");
    root.mkdir("tmp");
    ready = std::system((shell_quoted(KV_DEMO_TOOL) + " " + shell_quoted(root.path()) + " >/dev/null").c_str()) == 0;
    // Copies, not symlinks: /proc/PID/exe names the resolved file, so process_running would not
    // find a shell started through a link.
    std::filesystem::copy_file(KV_SHELL_PROGRAM, root / "KV/kvshell");
    std::filesystem::copy_file(KV_INTERPRETER_PROGRAM, root / "KV/kvcmd");
  }
  // The test's own environment, with the listed names dropped and two of them set anew for this
  // installation. Each name includes its equals sign, so "TMP=" drops TMP=/x but leaves TMPDIR=/x
  // to its own entry.
  std::vector<std::string> environment() const {
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string entry = *e;
      bool dropped = false;
      for (const char* name : {"KV_SESSION=", "KV_INTERPRETER=", "COMSPEC=", "KVEXE=", "KVDAT=", "TMP=", "KV=",
                               "KV_DRIVES=", "TMPDIR="}) {
        dropped = dropped || entry.rfind(name, 0) == 0;
      }
      if (!dropped) out.push_back(entry);
    }
    out.push_back("KV_DRIVES=C=" + root.path());
    out.push_back("TMPDIR=" + (root / "tmp"));
    return out;
  }
  bool ready = false;
};

// The process whose executable is `program`; 0 when none runs.
pid_t process_running(const std::string& program) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code ec;
    // With the error code, an entry without a readable exe link gives an empty path instead of
    // throwing, and so never matches. That also keeps stol away from names that are not process
    // numbers.
    if (std::filesystem::read_symlink(entry.path() / "exe", ec) == program) {
      return static_cast<pid_t>(std::stol(entry.path().filename().string()));
    }
  }
  return 0;
}

struct Appetite {
  long wakeups = -1;  // voluntary context switches: the times it slept and woke
  long ticks = -1;    // processor time, user and system, in clock ticks
};

Appetite appetite_of(pid_t pid) {
  Appetite a;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The match is tied to the start of the line, because "nonvoluntary_ctxt_switches:" contains
    // the same words.
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) a.wakeups = std::stol(line.substr(line.find(':') + 1));
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // Fields after the name in parentheses: 3 is the state, 14 utime, 15 stime.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stol(field);
    if (number == 15) stime = std::stol(field);
  }
  a.ticks = utime + stime;
  return a;
}

TEST(IdleEndToEnd, TheShellAtItsMenuWakesAtMostOnceASecond) {
  if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  Installation at;
  ASSERT_TRUE(at.ready);
  TmuxSession pane("idle");
  const std::string command = "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP -u KV "
                              "KV_DRIVES=C=" + at.root.path() + " TMPDIR=" + (at.root / "tmp") + " sh -c " +
                              shell_quoted("cd " + shell_quoted(at.root / "KV") + " && exec ./kvshell");
  ASSERT_TRUE(pane.start(command, 80, 25, "xterm", at.root));
  ASSERT_TRUE(TmuxSession::wait_until([&] { return pane.capture().find("C) People And System") != std::string::npos; }))
      << pane.capture();
  const pid_t shell = process_running(at.root / "KV/kvshell");
  ASSERT_NE(shell, 0);
  // Lets the work of drawing the menu die down before the first reading.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  constexpr int kSeconds = 4;
  const Appetite before = appetite_of(shell);
  std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
  const Appetite after = appetite_of(shell);
  // Without this check, two failed readings of -1 would differ by 0 and pass.
  ASSERT_GE(before.wakeups, 0);
  // A window of 4 seconds can catch 5 wakes when one falls at each edge, hence the extra one.
  EXPECT_LE(after.wakeups - before.wakeups, kSeconds + 1) << "once a second, for the clock line";
  EXPECT_LE(after.ticks - before.ticks, 1) << "processor time in " << kSeconds << " s idle";
}

struct NoTerminal {
  const char* what;
  std::vector<std::string> arguments;
  bool input_pipe;  // an open pipe nobody writes to (else /dev/null)
};

TEST(IdleEndToEnd, WithoutATerminalTheShellEndsAsSoonAsItWaitsForAKey) {
  Installation at;
  ASSERT_TRUE(at.ready);
  const NoTerminal cases[] = {
      {"a first start, input from /dev/null", {}, false},
      {"a first start, input from a pipe that stays open", {}, true},
      {"a start inside the batch loop", {"255"}, false},
  };
  for (const NoTerminal& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> environment = at.environment();
    // These pointers lead into the strings of the vector above, which must be complete before they
    // are taken and must live until the spawn.
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = at.root / "KV/kvshell";
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    int input[2] = {-1, -1};
    ASSERT_EQ(pipe(input), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added.
    posix_spawn_file_actions_addchdir_np(&actions, (at.root / "KV").c_str());
    if (c.input_pipe) {
      posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, (at.root / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The child gives up its copy of the writing end; the test keeps its own open until the shell
    // has ended, so the pipe never reports end of file.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);

    // The time limit: a shell that spins or waits would still run.
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // wait4 gives 0 while the child runs, its pid once it has ended, and -1 on an error, which
    // also leaves the loop.
    while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A shell past the limit is killed and reaped here, while `ended` stays 0 so that the check
    // below reports it.
    if (ended == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    ::close(input[1]);
    EXPECT_EQ(ended, pid) << "still running after 10 s";
    EXPECT_TRUE(WIFEXITED(status)) << status;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    EXPECT_LT(cpu, 1.0) << "seconds of processor time";
    // The cases share one installation, so a session left by one would also show up in those after
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(at.root / "tmp")) << "a session was left behind";
  }
}

}  // namespace
