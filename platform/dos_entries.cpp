// Services on names: delete, rename, attributes, directories, the current
// drive and directories, free space and the canonical form of a path.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_host_files.h"
#include "platform/dos_state.h"

namespace dos {

namespace {

constexpr uint16_t kBytesPerSector = 512;
constexpr uint16_t kSectorsPerCluster = 64;
// 512 * 64 = 32768 bytes, held in 64 bits so that the divisions in free_space stay in 64 bits.
constexpr uint64_t kBytesPerCluster = uint64_t{kBytesPerSector} * kSectorsPerCluster;
// The largest count the 16-bit fields of FreeSpace can hold; without this bound 65536 clusters
// would be cast to 0.
constexpr uint64_t kMaxClusters = 65535;

// Directory services report a bad or missing last name as a bad path.
uint16_t as_path_error(uint16_t error) { return error == kFileNotFound ? uint16_t{kPathNotFound} : error; }

// 0 = the current drive, 1 = A; 0 when the number names no drive.
char drive_letter(const Kernel::State& k, uint8_t drive) {
  if (drive == 0) return k.current_drive;
  if (drive > 26) return 0;
  return static_cast<char>('A' + drive - 1);
}

// Index into the per-drive tables k.current and k.roots. The letter must be an upper-case A to Z,
// so callers rule out the 0 of drive_letter first.
size_t drive_index(char letter) { return static_cast<size_t>(letter - 'A'); }

// Gives 0 or a host errno, not a DOS error: the caller still has to translate it. EEXIST means the
// new name is taken, whichever of the two ways found it.
int rename_no_replace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace rename: check, then rename.
  struct stat st{};
  // lstat does not follow links, so a link whose target is gone still counts as a taken name.
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Compares whole components, so AB is no prefix of ABC. Equal paths match, and so does an empty
// prefix.
bool starts_with_parts(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

}  // namespace

uint16_t delete_file(std::string_view path) {
  Kernel::State& k = kernel_state();
  Resolved r;
  if (uint16_t error = resolve(k, path, Access::Write, false, r); error != kOk) return error;
  if (r.device != names::Device::None || r.root) return kAccessDenied;
  if (!r.entry) return kFileNotFound;
  if (r.entry->kind == EntryKind::Directory) return kAccessDenied;
  if (folder_read_only(r.folder)) return kAccessDenied;
  struct stat st{};
  // The host's unlink goes by the folder's permissions, not the file's own mode, so a read-only
  // file has to be refused here.
  if (stat(r.host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && read_only(st)) return kAccessDenied;
  // The cache change is opened before the host call and committed only after it succeeded; a
  // failed unlink returns with the change uncommitted.
  HostFolderCache::Change change = k.folders.begin_change(r.folder);
  if (::unlink(r.host.c_str()) != 0) return error_from_errno(errno);
  k.folders.commit_change(change, r.entry->host_name, {});
  return kOk;
}

namespace {

// Both names of a move resolved for writing: an existing file or
// directory to move, on the same drive as its new name.
uint16_t resolve_move(Kernel::State& k, std::string_view from, std::string_view to, Resolved& a, Resolved& b) {
  if (uint16_t error = resolve(k, from, Access::Write, false, a); error != kOk) return error;
  if (uint16_t error = resolve(k, to, Access::Write, false, b); error != kOk) return error;
  // Tested before the source is known to exist, so a missing file with a new name on another drive
  // gives 17, not 2.
  if (a.path.drive != b.path.drive) return kNotSameDevice;
  if (a.device != names::Device::None || a.root) return a.root ? kAccessDenied : kFileNotFound;
  if (!a.entry) return kFileNotFound;
  return kOk;
}

}  // namespace

// Works for files and, within one folder, for directories. After resolve_move has vouched for the
// source, the new name must be free.
uint16_t rename_file(std::string_view from, std::string_view to) {
  Kernel::State& k = kernel_state();
  Resolved a, b;
  if (uint16_t error = resolve_move(k, from, to, a, b); error != kOk) return error;
  // DOS never renames over an existing name, and moves only files.
  if (b.device != names::Device::None || b.root || b.entry) return kAccessDenied;
  if (a.entry->kind == EntryKind::Directory && a.folder != b.folder) return kAccessDenied;
  if (folder_read_only(a.folder) || folder_read_only(b.folder)) return kAccessDenied;
  HostFolderCache::Change from_folder = k.folders.begin_change(a.folder);
  HostFolderCache::Change to_folder = k.folders.begin_change(b.folder);
  // The name was free when it was resolved, but another process may have taken it since; that
  // gives the same error as a name found taken above.
  if (int error = rename_no_replace(a.host, b.host); error != 0) {
    return error == EEXIST ? uint16_t{kAccessDenied} : error_from_errno(error);
  }
  std::string new_name = b.host.substr(b.host.find_last_of('/') + 1);
  // Within one folder a single commit carries the old and the new name. Between two folders the
  // old one loses a name and the new one gains it, each through its own change.
  if (a.folder == b.folder) {
    k.folders.commit_change(from_folder, a.entry->host_name, new_name);
  } else {
    k.folders.commit_change(from_folder, a.entry->host_name, {});
    k.folders.commit_change(to_folder, {}, new_name);
  }
  // Folders at or below the old host path can no longer be reached by it, so what the cache holds
  // for them has to go.
  if (a.entry->kind == EntryKind::Directory) k.folders.forget_tree(a.host);
  return kOk;
}

// Unlike rename_file, this accepts an existing target, as long as it is a file that may be
// written; directories are refused on both sides.
uint16_t replace_file(std::string_view from, std::string_view to) {
  Kernel::State& k = kernel_state();
  Resolved a, b;
  if (uint16_t error = resolve_move(k, from, to, a, b); error != kOk) return error;
  if (b.device != names::Device::None || b.root) return kAccessDenied;
  if (a.entry->kind == EntryKind::Directory) return kAccessDenied;
  if (b.entry && b.entry->kind == EntryKind::Directory) return kAccessDenied;
  if (folder_read_only(a.folder) || folder_read_only(b.folder)) return kAccessDenied;
  struct stat st{};
  // The host's rename would replace a read-only target without complaint, because it looks at the
  // folder's permissions only.
  if (b.entry && stat(b.host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && read_only(st)) return kAccessDenied;
  // An existing `to` is replaced under its own host name.
  if (::rename(a.host.c_str(), b.host.c_str()) != 0) return error_from_errno(errno);
  // Both folders are dropped from the cache whole, where rename_file records the single names that
  // changed.
  k.folders.forget(a.folder);
  k.folders.forget(b.folder);
  return kOk;
}

uint16_t get_attributes(std::string_view path, uint16_t& attributes) {
  Kernel::State& k = kernel_state();
  Resolved r;
  if (uint16_t error = resolve(k, path, Access::Read, false, r); error != kOk) return error;
  // A device name succeeds with no attributes set, without a look at the host.
  if (r.device != names::Device::None) {
    attributes = 0;
    return kOk;
  }
  if (r.root) return kPathNotFound;
  if (!r.entry) return kFileNotFound;
  struct stat st{};
  if (stat(r.host.c_str(), &st) != 0) return error_from_errno(errno);
  attributes = attributes_of(r.host, st);
  return kOk;
}

uint16_t set_attributes(std::string_view path, uint16_t attributes) {
  Kernel::State& k = kernel_state();
  Resolved r;
  if (uint16_t error = resolve(k, path, Access::Write, false, r); error != kOk) return error;
  if (r.device != names::Device::None || r.root) return kAccessDenied;
  if (!r.entry) return kFileNotFound;
  struct stat st{};
  if (stat(r.host.c_str(), &st) != 0) return error_from_errno(errno);
  bool directory = S_ISDIR(st.st_mode);
  // The bits that may not be set. For a file this is 0xFFD8, so 0x10 is refused; for a directory
  // it is 0xFFC8, so a caller can pass back the directory bit it read. The volume bit 0x08 is
  // refused for both.
  uint16_t refused = static_cast<uint16_t>(~(kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive) &
                                           (directory ? ~kAttrDirectory : 0xFFFF));
  if ((attributes & refused) != 0) return kAccessDenied;
  if (int error = store_attribute_bits(r.host, directory, static_cast<uint8_t>(attributes)); error != 0) {
    return error_from_errno(error);
  }
  mode_t mode = st.st_mode & 07777;
  // Read-only clears all three write bits, and lifting it gives back only the owner's: 0664
  // becomes 0444, then 0644.
  mode_t wanted = (attributes & kAttrReadOnly) ? mode & ~static_cast<mode_t>(0222) : mode | S_IWUSR;
  if (wanted != mode && chmod(r.host.c_str(), wanted) != 0) return error_from_errno(errno);
  return kOk;
}

uint16_t make_directory(std::string_view path) {
  Kernel::State& k = kernel_state();
  Resolved r;
  if (uint16_t error = resolve(k, path, Access::Write, false, r); error != kOk) return as_path_error(error);
  if (r.device != names::Device::None || r.root || r.entry) return kAccessDenied;
  if (folder_read_only(r.folder)) return kAccessDenied;
  HostFolderCache::Change change = k.folders.begin_change(r.folder);
  // Another process can create the name after it was resolved; this then answers as for a name
  // that was already there.
  if (::mkdir(r.host.c_str(), 0777) != 0) return errno == EEXIST ? uint16_t{kAccessDenied} : error_from_errno(errno);
  k.folders.commit_change(change, {}, r.host.substr(r.host.find_last_of('/') + 1));
  return kOk;
}

uint16_t remove_directory(std::string_view path) {
  Kernel::State& k = kernel_state();
  Resolved r;
  if (uint16_t error = resolve(k, path, Access::Write, false, r); error != kOk) return as_path_error(error);
  if (r.root) return kAccessDenied;
  if (r.device != names::Device::None || !r.entry || r.entry->kind != EntryKind::Directory) return kPathNotFound;
  // Refuses the drive's current directory and its parents too: with C:\A\B current, removing C:\A
  // or C:\A\B gives 16. Each drive is checked against its own current directory, whichever drive
  // is selected.
  if (starts_with_parts(k.current[drive_index(r.path.drive)], r.path.parts)) return kRemoveCurrentDirectory;
  if (folder_read_only(r.folder)) return kAccessDenied;
  HostFolderCache::Change change = k.folders.begin_change(r.folder);
  if (::rmdir(r.host.c_str()) != 0) return error_from_errno(errno);
  k.folders.commit_change(change, r.entry->host_name, {});
  // Besides the name leaving its parent folder, whatever the cache holds under the removed path is
  // dropped, so a new directory of that name starts afresh.
  k.folders.forget_tree(r.host);
  return kOk;
}

uint16_t change_directory(std::string_view path) {
  Kernel::State& k = kernel_state();
  Resolved r;
  if (uint16_t error = resolve(k, path, Access::Read, false, r); error != kOk) return as_path_error(error);
  if (!r.root && (!r.entry || r.entry->kind != EntryKind::Directory)) return kPathNotFound;
  // Only the directory of the drive in the path changes. The current drive stays, so a D: path
  // given while C: is current shows its effect once D: is selected.
  k.current[drive_index(r.path.drive)] = r.path.parts;
  return kOk;
}

uint16_t current_directory(uint8_t drive, std::string& directory) {
  Kernel::State& k = kernel_state();
  char letter = drive_letter(k, drive);
  if (letter == 0 || !drive_exists(letter)) return kInvalidDrive;
  directory.clear();
  // Joins the parts with backslashes between them only: DIR and SUB give DIR\SUB, and no parts
  // give the empty string.
  for (const std::string& part : k.current[drive_index(letter)]) {
    if (!directory.empty()) directory += '\\';
    directory += part;
  }
  return kOk;
}

uint8_t current_drive() { return static_cast<uint8_t>(kernel_state().current_drive - 'A'); }

uint8_t select_drive(uint8_t drive) {
  Kernel::State& k = kernel_state();
  // A number that names no drive is ignored without an error; a caller learns whether the switch
  // took place from current_drive.
  if (drive < 26 && drive_exists(static_cast<char>('A' + drive))) k.current_drive = static_cast<char>('A' + drive);
  return 26;
}

uint16_t free_space(uint8_t drive, FreeSpace& space) {
  Kernel::State& k = kernel_state();
  char letter = drive_letter(k, drive);
  if (letter == 0 || !drive_exists(letter)) return kInvalidDrive;
  if (uint16_t error = use_drive(k, letter, Access::Read); error != kOk) return error;
  struct statvfs vfs{};
  if (statvfs(k.roots[drive_index(letter)].c_str(), &vfs) != 0) return kInvalidDrive;
  // DOS 5 on a big disk: 32 KB clusters, and no more than 65535 of them,
  // so a drive above 2 GB shows as 2 GB.
  uint64_t total = uint64_t{vfs.f_blocks} * vfs.f_frsize / kBytesPerCluster;
  // f_bavail leaves out blocks reserved for the superuser, and f_frsize is the unit of both block
  // counts. With 10 GB available the quotient is 327680, which the bound below turns into 65535.
  uint64_t free = uint64_t{vfs.f_bavail} * vfs.f_frsize / kBytesPerCluster;
  space.sectors_per_cluster = kSectorsPerCluster;
  space.bytes_per_sector = kBytesPerSector;
  space.total_clusters = static_cast<uint16_t>(std::min(total, kMaxClusters));
  space.free_clusters = static_cast<uint16_t>(std::min(free, kMaxClusters));
  return kOk;
}

uint16_t canonical_path(std::string_view path, std::string& canonical) {
  Kernel::State& k = kernel_state();
  char letter = path_drive(path, k.current_drive);
  // The drive is checked first, so a bad drive is reported as such even when the rest of the path
  // is malformed too.
  if (letter == 0 || !drive_exists(letter)) return kInvalidDrive;
  DosPath p;
  if (uint16_t error = canonicalise(path, k.current_drive, k.current, true, p); error != kOk) return error;
  // DOS shows a pattern with its '*' spelt out as '?'.
  if (p.pattern) p.parts.back() = names::name_from_fcb(names::fcb_template(p.parts.back()));
  canonical = p.text();
  return kOk;
}

std::optional<std::string> host_path(std::string_view dos_path) {
  Resolved r;
  if (resolve(kernel_state(), dos_path, Access::Read, false, r) != kOk) return std::nullopt;
  if (r.device != names::Device::None) return std::nullopt;
  // No test of r.entry: a name that does not exist yet still gives the path a create would use.
  return r.host;
}

bool same_file(std::string_view first, std::string_view second) {
  Kernel::State& k = kernel_state();
  struct stat a{}, b{};
  const auto host_file = [&](std::string_view path, struct stat& st) {
    Resolved r;
    return resolve(k, path, Access::Read, false, r) == kOk && r.device == names::Device::None && !r.root &&
           r.entry && ::stat(r.host.c_str(), &st) == 0;
  };
  // Device and inode number together identify a host file, so other spellings and hard links
  // compare equal, and symbolic links do because stat follows them. Directories other than a root
  // can match as well.
  return host_file(first, a) && host_file(second, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace dos
