/*
 * Keeps one instance of each record; a reset assigns in place, so references handed out earlier
 * stay valid.
 */
#include "toolkit/lowlevel/program_records.h"

namespace kv {

namespace {
ConfigRecord current_config{};
UserRecord current_user{};
}  // namespace

ConfigRecord& config() { return current_config; }
UserRecord& user() { return current_user; }

void reset_program_records() {
  current_config = ConfigRecord{};
  current_user = UserRecord{};
}

}  // namespace kv
