#include "maint/dir_caches.h"

#include <string>

#include "common/frame_state.h"
#include "common/program_paths.h"
#include "maint/maintenance_state.h"
#include "platform/crt.h"

namespace kv {

namespace {

constexpr int CACHED_DRIVES = 24;  // C: to Z:

}  // namespace

void delete_dir_caches() {
  const uint32_t mask = maintenance_state().tree_cache_drives;
  if (mask == 0) return;
  // The temporary directory ends with its backslash.
  const std::string& temp = program_path(PATH_TEMP_DIRECTORY);
  for (int n = 0; n < CACHED_DRIVES; ++n) {
    if (mask & (uint32_t{1} << n)) crt::unlink(temp + static_cast<char>('C' + n) + "dirfile.kv5");
  }
  crt::unlink(temp + "menutree.kv5");
}

}  // namespace kv
