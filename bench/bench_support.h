#pragma once
// Shared by the benchmarks: a temporary folder for generated data (no large
// file is kept in the sources), an emulated PC whose drive C: is that
// folder, and the timing of a host command that a benchmark is measured
// against.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>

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

// Seconds of the fastest of `runs` runs of a shell command; negative when it
// fails.
inline double time_command(const std::string& command, int runs = 7) {
  double best = -1;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (best < 0 || s < best) best = s;
  }
  return best;
}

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
