#pragma once
// Writing the configuration of the signed-on user to MENU.CNF from a
// configuration screen, with the failure shown to the user.

#include <string_view>

#include "common/data_file.h"
#include "toolkit/lowlevel/config_record.h"

namespace kv {

// Writes `record` as the signed-on user's record of MENU.CNF (the
// configuration name of the program paths). A failure is shown in a
// message box: "Insufficient Disk Space." when the disk is full (the write
// says so, or MENU.CNF was missing and the current drive has no room left
// to make it), else "Unable To Write To The File!" (a MENU.CNF that may
// only be read among them). Returns write_config's result.
int save_config_record(const ConfigRecord& record);

}  // namespace kv
