/*
 * Translates between the host's view of a file and DOS's: errno values into DOS error codes, mode
 * bits and one extended-attribute byte into attributes, and times into packed words and back.
 * Nothing is remembered between calls; lasting state sits on the host file. Reading and storing
 * attributes rely on the same default, archive for a file and none for a folder.
 */
#include "platform/dos_host_files.h"

#include <sys/xattr.h>

#include <cerrno>

#include "platform/dos.h"

namespace dos {

uint16_t error_from_errno(int error) {
  switch (error) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case ELOOP: return kPathNotFound;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ENOTEMPTY: return kAccessDenied;
    case EEXIST: return kFileExists;
    case EXDEV: return kNotSameDevice;
    case EMFILE: case ENFILE: return kTooManyOpenFiles;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kNotEnoughMemory;
    default: return kGeneralFailure;
  }
}

// The missing name is the folder itself here, so ENOENT means a bad path, not a missing file.
uint16_t folder_error(int error) {
  return error == ENOENT || error == ENOTDIR ? uint16_t{kPathNotFound} : error_from_errno(error);
}

uint8_t attributes_of(const std::string& host_path, const struct stat& st) {
  bool directory = S_ISDIR(st.st_mode);
  uint8_t attributes = directory ? kAttrDirectory : kAttrArchive;
  uint8_t stored = 0;
  // A stored byte replaces the archive default, so a stored zero means a file whose archive bit
  // was cleared.
  if (getxattr(host_path.c_str(), kDosAttributeXattr, &stored, 1) == 1) {
    attributes = static_cast<uint8_t>((directory ? kAttrDirectory : 0) | (stored & kStoredAttributeBits));
  }
  if (read_only(st)) attributes |= kAttrReadOnly;
  return attributes;
}

int store_attribute_bits(const std::string& host_path, bool directory, uint8_t attributes) {
  uint8_t bits = attributes & kStoredAttributeBits;
  uint8_t implied = directory ? 0 : kAttrArchive;
  // The default is kept as no attribute at all, so an older stored byte must be removed.
  if (bits == implied) {
    if (removexattr(host_path.c_str(), kDosAttributeXattr) == 0) return 0;
    // Nothing stored, or nowhere to store it: the value holds either way.
    if (errno == ENODATA || errno == ENOTSUP) return 0;
    return errno;
  }
  if (setxattr(host_path.c_str(), kDosAttributeXattr, &bits, 1, 0) == 0) return 0;
  int error = errno;
  // Hidden and system must not be pretended; losing a cleared archive bit
  // harms nobody.
  if (error == ENOTSUP && (bits & (kAttrHidden | kAttrSystem)) == 0) return 0;
  return error == ENOTSUP ? EACCES : error;
}

bool folder_read_only(const std::string& host_folder) {
  struct stat st{};
  // A folder that cannot be examined counts as writable, leaving the error to the host call that
  // follows.
  if (stat(host_folder.c_str(), &st) != 0) return false;
  return read_only(st);
}

void dos_time_from_host(time_t t, uint16_t& time, uint16_t& date) {
  tm local{};
  if (!localtime_r(&t, &local) || local.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;  // 1980-01-01 00:00:00
    return;
  }
  // The year field has seven bits, so 1980 + 127 is the last year; tm_year counts from 1900.
  if (local.tm_year > 207) {
    time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);  // 2107-12-31 23:59:58
    return;
  }
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

time_t host_time_from_dos(uint16_t time, uint16_t date) {
  tm local{};
  local.tm_year = 80 + (date >> 9);
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  // Lets mktime decide whether summer time applies, as DOS times do not say.
  local.tm_isdst = -1;
  return mktime(&local);
}

}  // namespace dos
