#pragma once
// The PC of a tool that writes an installation's files from Linux (kvdemo,
// and the tests' set-up programs): headless, with no Linux environment, and
// a host folder shown as drive C:, so the system's own writers put the files
// where the programs will look for them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/headless_console.h"
#include "platform/machine.h"
#include "platform/profile.h"

namespace kv {

inline void install_offline_machine(const std::string& drive_c_folder) {
  auto machine = std::make_unique<pc::Machine>(pc::MachineProfile{}, pc::make_real_clock());
  machine->set_console(std::make_unique<pc::HeadlessConsole>());
  dos::Settings settings;
  settings.drives['C'] = drive_c_folder;
  settings.host_environment = std::vector<std::pair<std::string, std::string>>{};
  machine->set_dos_settings(settings);
  pc::install_machine(std::move(machine));
}

}  // namespace kv
