#pragma once
// Shared by the benchmarks: a temporary folder for generated data (no large
// file is kept in the sources), an emulated PC whose drive C: is that
// folder, the timing of a host command that a benchmark is measured
// against, and the record of a figure beside its anchor, run by run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace kvbench {

// Made on first use, removed with everything in it at the end of the run.
inline const std::filesystem::path& temp_folder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::random_device rd;
      std::string name = "kvbench-";
      name += std::to_string(rd());
      name += std::to_string(rd());
      path = std::filesystem::temp_directory_path() / name;
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Folder folder;
  return folder.path;
}

// Makes the process's PC one with C: on temp_folder(), once; a file there
// is named in DOS as its name upper-cased after "C:" and a backslash.
inline void use_temp_folder_as_drive_c() {
  static const bool installed = [] {
    pc::install_machine(std::make_unique<pc::Machine>(pc::MachineProfile{}, std::make_unique<pc::FakeClock>()));
    dos::Settings settings;
    settings.drives['C'] = temp_folder().string();
    settings.host_environment.emplace();
    pc::machine().set_dos_settings(settings);
    return true;
  }();
  (void)installed;
}

// Seconds one run of a shell command took; negative when it failed.
inline double time_command(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A figure and its anchor timed alternately in the same loop, run by run
// (never an anchor taken once at set-up): the report gives the median of
// each, and the median of the runs' own ratios as x_<anchor>.
class Anchored {
 public:
  explicit Anchored(std::string anchor) : anchor_(std::move(anchor)) {}
  void add(double ours, double anchor) {
    ours_.push_back(ours);
    anchors_.push_back(anchor);
    if (anchor > 0) ratios_.push_back(ours / anchor);
  }
  size_t runs() const { return ours_.size(); }
  // Seconds as milliseconds in the counters.
  void report_ms(benchmark::State& state) const {
    state.counters["ms"] = median(ours_) * 1e3;
    state.counters[anchor_ + "_ms"] = median(anchors_) * 1e3;
    report_ratio(state);
  }
  void report_ratio(benchmark::State& state) const {
    if (!ratios_.empty()) state.counters["x_" + anchor_] = median(ratios_);
  }

 private:
  std::string anchor_;
  std::vector<double> ours_, anchors_, ratios_;
};

// Appends rather than chains `+`: GCC 12 warns falsely on the chain.
inline std::string quoted(const std::filesystem::path& p) {
  std::string s = "'";
  s += p.string();
  s += '\'';
  return s;
}

inline std::string command(std::initializer_list<std::string> parts) {
  std::string s;
  for (const auto& part : parts) s += part;
  return s;
}

}  // namespace kvbench
