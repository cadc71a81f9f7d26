#pragma once
// How DOS file facts live on the host: error codes from errno, the
// attribute byte (read-only is the owner write bit; hidden, system and
// archive an extended attribute), and DOS dates and times from host times.

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace dos {

// The DOS error for a host errno value (ENOENT 2, ENOTDIR 3, EACCES 5, ...;
// anything unknown is 31, general failure).
uint16_t error_from_errno(int error);
// The same for a failure to read a folder on a path: a missing one is 3.
uint16_t folder_error(int error);

// The extended attribute that holds hidden (02h), system (04h) and archive
// (20h) as one byte.
inline constexpr const char* kDosAttributeXattr = "user.kv.dosattr";
inline constexpr uint8_t kStoredAttributeBits = 0x26;

// DOS's attribute byte of a host entry whose stat is known. Files without
// the extended attribute are archive files; folders have only 10h.
uint8_t attributes_of(const std::string& host_path, const struct stat& st);
// Writes hidden, system and archive. Values that need no extended attribute
// remove it; without xattr support only such values succeed. 0 or errno.
int store_attribute_bits(const std::string& host_path, bool directory, uint8_t attributes);

// Read-only for DOS: the owner write bit is clear. Checked by the layer
// itself, since the host lets root write anything.
inline bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }
// A folder is read-only when its own owner write bit is clear (a missing
// folder is not).
bool folder_read_only(const std::string& host_folder);

// DOS date and time (local time; clamped to 1980-2107) of a host time.
void dos_time_from_host(time_t t, uint16_t& time, uint16_t& date);
time_t host_time_from_dos(uint16_t time, uint16_t date);

}  // namespace dos
