// Turns the demonstration installation in <folder>\KV (as kvdemo wrote it)
// into one with a checked user log-on and a one-minute automatic log-off,
// for the end-to-end test of the log-on:
//
//   logonset <folder shown as drive C:> [project]
//
// The valid user names hold "ann" with the password "pw". With "project"
// a project ID is asked as well (any is taken), and F4 changes it.

#include <cstdio>
#include <string>

#include "common/config_file.h"
#include "common/valid_names_file.h"
#include "common/valid_names_table.h"
#include "toolkit/lowlevel/config_record.h"
#include "tools/offline_machine.h"

int main(int argc, char** argv) {
  const bool project = argc == 3 && std::string(argv[2]) == "project";
  if (argc != 2 && !project) {
    std::fprintf(stderr, "usage: logonset <folder shown as drive C:> [project]\n");
    return 2;
  }
  kv::install_offline_machine(argv[1]);

  const std::string config_path = "C:\\KV\\MENU.CNF";
  kv::ConfigRecord config;
  if (kv::read_config(config_path, config, 0) != kv::CONFIG_OK) {
    std::fprintf(stderr, "logonset: cannot read MENU.CNF\n");
    return 1;
  }
  config.log_on_flags |= kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_USER_NAME | kv::LOG_ON_VALIDATE_USERS |
                         kv::LOG_ON_SHOW_USER | kv::LOG_ON_LOG_TIMES;
  if (project) {
    config.log_on_flags |= kv::LOG_ON_PROJECT_ID | kv::LOG_ON_SHOW_PROJECT;
    config.function_key_flags |= kv::FKEY_F4_SHOWN | kv::FKEY_F4_ACTIVE;
  }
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
