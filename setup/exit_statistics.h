#pragma once
// The file statistics KVSETUP records at its exit, over the open MENU.DAT,
// when the file-integrity check asked for them during the run.

#include "common/data_file.h"

namespace kv {

// Records the statistics of the programs of the menu lines. This build
// records none: the call changes nothing.
void save_file_statistics(DataHandle menu_handle);

}  // namespace kv
