#pragma once
// The one way the shell tells the user that a file it must write could not
// be written whole: the system's message for the failure and the file.

#include <string_view>

namespace kv {

// Beeps and shows "Insufficient Disk Space." (WRITE_DISK_FULL) or "Unable
// To Write To The File!" (any other failure) with the DOS path of the file
// below it, until the user answers. The key that closed the box (or
// KEY_IDLE_TIMEOUT).
int report_write_failure(int result, std::string_view file);

}  // namespace kv
