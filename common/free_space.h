#pragma once
// The free room of a drive as DOS counts it (free clusters x sectors per
// cluster x bytes per sector), for the programs that check there is room
// before they write, and that tell a full disk from other write failures.

#include <cstdint>
#include <string_view>

namespace kv {

// The free bytes of the drive `path` is on (the current drive for a path
// without a drive letter). False when the drive cannot tell.
bool drive_free_bytes(std::string_view path, uint64_t& bytes);

}  // namespace kv
