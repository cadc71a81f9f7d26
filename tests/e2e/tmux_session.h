#pragma once
// tmux for the end-to-end tests: one server of its own per test, a pane
// running a program of ours, keys sent into it and the pane read back.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "support/temp_dir.h"

namespace kvtest {

inline std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

inline std::string run_output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The demonstration installation on `root` as drive C:: the data files
// that `demo_tool` (kvdemo) writes into root/KV, the programs copied in
// (host path, then the name in KV), and root/tmp for the sessions. False
// when kvdemo failed.
inline bool install_demo(const kvtest::TempDir& root, const std::string& demo_tool,
                         std::initializer_list<std::pair<std::string, std::string>> programs) {
  root.mkdir("KV");
  root.mkdir("tmp");
  if (std::system((shell_quoted(demo_tool) + " " + shell_quoted(root.path())).c_str()) != 0) return false;
  for (const auto& [program, name] : programs) std::filesystem::copy_file(program, root / ("KV/" + name));
  return true;
}

// The last line of a captured pane that is not empty.
inline std::string last_line_of(const std::string& capture) {
  std::istringstream lines(capture);
  std::string line, last;
  while (std::getline(lines, line)) {
    if (line.find_first_not_of(' ') != std::string::npos) last = line;
  }
  return last;
}

inline bool tmux_missing() { return std::system("command -v tmux >/dev/null 2>&1") != 0; }

inline bool terminfo_missing(const std::string& term) {
  return std::system(("infocmp " + shell_quoted(term) + " >/dev/null 2>&1").c_str()) != 0;
}

// One tmux server of its own per test (so parallel tests never meet),
// always killed at the end.
class TmuxSession {
 public:
  explicit TmuxSession(const std::string& name)
      : socket_("kvtest-" + std::to_string(getpid()) + "-" + name) {}
  ~TmuxSession() { tmux("kill-server"); }

  int tmux(const std::string& arguments) const {
    return std::system(("tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str());
  }

  // Starts `command` in a pane of the given size with TERM = `term`.
  bool start(const std::string& command, int columns, int rows, const std::string& term,
             const kvtest::TempDir& dir) {
    dir.write("tmux.conf", "set -g default-terminal " + shell_quoted(term) + "\n");
    return tmux("-f " + shell_quoted(dir / "tmux.conf") + " new-session -d -s probe -x " +
                std::to_string(columns) + " -y " + std::to_string(rows) + " " +
                shell_quoted("sh -c " + shell_quoted(command))) == 0;
  }

  std::string capture(bool with_escapes = false) const {
    return run_output("tmux -L " + socket_ + " capture-pane -p " + (with_escapes ? "-e " : "") +
                      "-t probe 2>/dev/null");
  }

  std::string row(int n) const {
    std::istringstream lines(capture());
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i)
      if (i == n) return line;
    return {};
  }

  // A tmux format of the pane, such as "#{cursor_flag}" (1 while the
  // cursor shows).
  std::string format(const std::string& text) const {
    std::string out = run_output("tmux -L " + socket_ + " display-message -p -t probe " + shell_quoted(text) +
                                 " 2>/dev/null");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  // The last line of the pane that is not empty (a shell's prompt).
  std::string last_line() const { return last_line_of(capture()); }

  bool shows(const std::string& text) const { return capture().find(text) != std::string::npos; }

  // The shell's log-on: the user name and then its password, each typed
  // once its box shows and ended with Enter. False when a box did not come.
  bool log_on(const std::string& user, const std::string& password) const {
    if (!wait_until([&] { return shows("Enter User Name"); })) return false;
    literal(user);
    keys("Enter");
    if (!wait_until([&] { return shows("Enter User Name Password"); })) return false;
    literal(password);
    keys("Enter");
    return true;
  }

  // bash in an 80 x 25 xterm pane as on a machine of Kelvara's own: drive
  // C: on `root`, TMPDIR its tmp folder, none of the session's or the
  // programs' variables of the host, no mouse, the prompt "kvtest$ ".
  // True once the prompt shows.
  bool start_demo_bash(const kvtest::TempDir& root) {
    const std::string environment =
        "env -u KV_SESSION -u KV_INTERPRETER -u COMSPEC -u KVEXE -u KVDAT -u TMP -u KV KV_DRIVES=C=" + root.path() +
        " TMPDIR=" + (root / "tmp") + " PS1='kvtest$ ' KV_MOUSE=off";
    return start(environment + " bash --norc --noprofile", 80, 25, "xterm", root) &&
           wait_until([&] { return last_line() == "kvtest$"; });
  }

  void keys(const std::string& names) const { tmux("send-keys -t probe " + names); }
  void literal(const std::string& text) const { tmux("send-keys -t probe -l " + shell_quoted(text)); }

  // Waits up to a few seconds for `done`.
  static bool wait_until(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
  }

 private:
  std::string socket_;
};

// Whether the pane shows `text` now.
inline bool shows(const TmuxSession& pane, const std::string& text) {
  return pane.capture().find(text) != std::string::npos;
}

// The pane's last line that is not empty.
inline std::string last_line(const TmuxSession& pane) { return last_line_of(pane.capture()); }

}  // namespace kvtest
