#pragma once
// The PC of a tool that writes an installation's files from Linux (kvdemo,
// and the tests' set-up programs): headless, with no Linux environment but
// the scrambler keys of the installation (KV_SCRAMBLE_KEYS, when set), and
// a host folder shown as drive C:, so the system's own writers put the files
// where the programs will look for them and in the keys they read them
// with.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/scramble_keys.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/headless_console.h"
#include "platform/machine.h"
#include "platform/profile.h"

namespace kv {

// The tool's own check of the setting, as a program of the system makes it
// at its start: the message when KV_SCRAMBLE_KEYS is set but does not
// parse, else none.
inline std::optional<std::string_view> offline_scramble_keys_problem() {
  const char* keys = std::getenv(std::string(SCRAMBLE_KEYS_VARIABLE).c_str());
  if (keys == nullptr || parse_scramble_keys(keys)) return std::nullopt;
  return BAD_SCRAMBLE_KEYS_MESSAGE;
}

inline void install_offline_machine(const std::string& drive_c_folder) {
  auto machine = std::make_unique<pc::Machine>(pc::MachineProfile{}, pc::make_real_clock());
  machine->set_console(std::make_unique<pc::HeadlessConsole>());
  dos::Settings settings;
  settings.drives['C'] = drive_c_folder;
  std::vector<std::pair<std::string, std::string>> environment;
  if (const char* keys = std::getenv(std::string(SCRAMBLE_KEYS_VARIABLE).c_str())) {
    environment.emplace_back(SCRAMBLE_KEYS_VARIABLE, keys);
  }
  settings.host_environment = std::move(environment);
  machine->set_dos_settings(settings);
  pc::install_machine(std::move(machine));
}

}  // namespace kv
