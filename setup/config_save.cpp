#include "setup/config_save.h"

#include <string>

#include "common/config_file.h"
#include "common/program_paths.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/message_box.h"

namespace kv {

int save_config_record(const ConfigRecord& record) {
  const int result = write_config(program_path(PATH_CONFIG_FILE), record, user().user_number);
  if (result != CONFIG_OK) {
    message_box(std::string(result == CONFIG_DISK_FULL ? DISK_FULL_MESSAGE : WRITE_FAILED_MESSAGE), MB_OK, 1, 0, 0,
                nullptr);
  }
  return result;
}

}  // namespace kv
