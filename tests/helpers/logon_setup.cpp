// Turns the demonstration installation in <folder>\KV (as kvdemo wrote it)
// into one with a checked user log-on and a one-minute automatic log-off,
// for the end-to-end test of the log-on:
//
//   logonset <folder shown as drive C:>
//
// The valid user names hold "ann" with the password "pw".

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/config_file.h"
#include "common/valid_names_file.h"
#include "common/valid_names_table.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/headless_console.h"
#include "platform/machine.h"
#include "platform/profile.h"
#include "toolkit/lowlevel/config_record.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: logonset <folder shown as drive C:>\n");
    return 2;
  }
  auto machine = std::make_unique<pc::Machine>(pc::MachineProfile{}, pc::make_real_clock());
  machine->set_console(std::make_unique<pc::HeadlessConsole>());
  dos::Settings settings;
  settings.drives['C'] = argv[1];
  settings.host_environment = std::vector<std::pair<std::string, std::string>>{};
  machine->set_dos_settings(settings);
  pc::install_machine(std::move(machine));

  const std::string config_path = "C:\\KV\\MENU.CNF";
  kv::ConfigRecord config;
  if (kv::read_config(config_path, config, 0) != kv::CONFIG_OK) {
    std::fprintf(stderr, "logonset: cannot read MENU.CNF\n");
    return 1;
  }
  config.log_on_flags |= kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_USER_NAME | kv::LOG_ON_VALIDATE_USERS |
                         kv::LOG_ON_SHOW_USER | kv::LOG_ON_LOG_TIMES;
  config.auto_log_off_time = 1;
  config.blanking_time = 0;
  if (kv::write_config(config_path, config, 0) != kv::CONFIG_OK) {
    std::fprintf(stderr, "logonset: cannot write MENU.CNF\n");
    return 1;
  }
  kv::ValidNamesTable users;
  kv::set_entry(users.entries[0], "ann", "pw");
  if (kv::write_valid_list("C:\\KV", users, kv::VALID_USERS) != 1) {
    std::fprintf(stderr, "logonset: cannot write KV_VALID.LST\n");
    return 1;
  }
  return 0;
}
