#include "setup/config_save.h"

#include <string>

#include "common/config_file.h"
#include "common/program_paths.h"
#include "platform/crt.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

// MENU.CNF lies in the current directory. A full disk can already stop its
// creation, before any record is written: then the drive has no cluster
// left (DOS function 36h).
bool current_drive_full() {
  RegisterBlock r;
  r.ah = 0x36;
  r.dl = 0;
  call_interrupt(0x21, r, r);
  const uint16_t sectors_per_cluster = static_cast<uint16_t>((r.ah << 8) | r.al);
  const uint16_t available = static_cast<uint16_t>((r.bh << 8) | r.bl);
  return sectors_per_cluster != 0xFFFF && available == 0;
}

}  // namespace

int save_config_record(const ConfigRecord& record) {
  const std::string& path = program_path(PATH_CONFIG_FILE);
  const bool existed = crt::access(path, crt::ACCESS_EXISTS) == 0;
  const int result = write_config(path, record, user().user_number);
  if (result != CONFIG_OK) {
    // A file that is there and would not open for writing (read-only, on
    // a write-protected disk) was refused, whatever room the disk has.
    const bool full = result == CONFIG_DISK_FULL || (!existed && current_drive_full());
    message_box(std::string(full ? DISK_FULL_MESSAGE : WRITE_FAILED_MESSAGE), MB_OK, 1, 0, 0, nullptr);
  }
  return result;
}

}  // namespace kv
