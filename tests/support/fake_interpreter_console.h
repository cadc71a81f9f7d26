#pragma once
// The command interpreter's terminal for tests: what it shows collects in
// `output`, the lines it reads come from `lines`, and every key it waits
// for is there at once.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/interpreter_console.h"

namespace kvtest {

class FakeInterpreterConsole : public pc::InterpreterConsole {
 public:
  void write(std::string_view text) override { output += text; }
  std::optional<std::string> read_line() override {
    if (lines.empty()) return std::nullopt;
    std::string line = lines.front();
    lines.pop_front();
    return line;
  }
  bool wait_key() override {
    ++waits;
    return true;
  }
  void clear_screen() override { ++clears; }
  void program_ended(bool by_signal) override { ended_by_signal.push_back(by_signal); }

  std::string output;
  std::deque<std::string> lines;
  int waits = 0;
  int clears = 0;
  std::vector<bool> ended_by_signal;
};

}  // namespace kvtest
