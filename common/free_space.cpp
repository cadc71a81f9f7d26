/*
 * Finds the DOS drive number for a path, then multiplies out its free space.
 */
#include "common/free_space.h"

#include "platform/dos.h"

namespace kv {

bool drive_free_bytes(std::string_view path, uint64_t& bytes) {
  uint8_t drive = 0;  // the current drive
  if (path.size() >= 2 && path[1] == ':') {
    const char letter = static_cast<char>(path[0] & ~0x20);
    if (letter < 'A' || letter > 'Z') return false;
    drive = static_cast<uint8_t>(letter - 'A' + 1);
  }
  dos::FreeSpace space;
  if (dos::free_space(drive, space) != dos::kOk) return false;
  // The first factor is widened to 64 bits so the whole product is computed without 32-bit
  // overflow.
  bytes = uint64_t{space.free_clusters} * space.sectors_per_cluster * space.bytes_per_sector;
  return true;
}

}  // namespace kv
