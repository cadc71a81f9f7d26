#pragma once
// The lines of a custom application as MAIN.BAT receives them: the text
// chain of the option in the menu's .CUS file, read through the shared
// bounded chain reader, each line with the batch words and the prompted
// parameters filled in.

#include <cstdint>

#include "common/menu_page.h"
#include "shell/launch_batch.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

// Appends the custom application of `line` (its chain starts at `target`
// in "<data directory>\<menu name>.CUS") to `body`, then "PAUSE" when the
// pause flag is set. A missing file or a damaged chain is reported with
// the file's name ("Unable To Read The File!"). BATCH_CANCELLED, with
// nothing appended, for those, for an option without a text and for a
// prompt left with Esc; KEY_IDLE_TIMEOUT when the idle time ran out in a
// prompt or in that box; BATCH_UNSAFE_NAME when a line asks for a user
// name or project ID that cannot go into a command line; otherwise
// BATCH_WRITTEN.
int write_custom_batch_lines(const MenuLine& line, BatchBody& body, uint16_t& batch_flags, const UserRecord& user);

}  // namespace kv
