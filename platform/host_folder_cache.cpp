#include "platform/host_folder_cache.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/dos_names.h"

namespace dos {

namespace {

int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool is_executable_file(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0; }

EntryKind kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Directory;
  if (S_ISREG(mode)) return EntryKind::File;
  return EntryKind::Other;
}

bool ends_with_exe(std::string_view name) {
  return name.size() > 4 && name.substr(name.size() - 4) == ".EXE";
}

// The folders a path passes through, by device and inode: the folder
// itself, its parent as the path names it, and so on up to "/". A link
// to one of them would make the DOS view endless (C:\BIN\X11\X11\...),
// which DOS never is.
class FolderChain {
 public:
  explicit FolderChain(const std::string& folder) : folder_(folder) {}
  bool holds(const struct stat& target) {
    if (!read_) read();
    for (const auto& [device, inode] : chain_) {
      if (device == target.st_dev && inode == target.st_ino) return true;
    }
    return false;
  }

 private:
  void read() {
    read_ = true;
    std::string path = folder_;
    for (;;) {
      struct stat st{};
      if (stat(path.c_str(), &st) == 0) chain_.emplace_back(st.st_dev, st.st_ino);
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      const size_t slash = path.rfind('/');
      if (slash == std::string::npos || path == "/") break;
      path.resize(slash == 0 ? 1 : slash);
    }
  }

  const std::string& folder_;
  bool read_ = false;
  std::vector<std::pair<dev_t, ino_t>> chain_;
};

}  // namespace

std::string join_host(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

const FolderEntry* FolderListing::find(std::string_view dos_name) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), dos_name,
                             [](const FolderEntry& e, std::string_view n) { return e.dos_name < n; });
  if (it == entries.end() || it->dos_name != dos_name) return nullptr;
  return &*it;
}

const FolderEntry* FolderListing::find_host(std::string_view host_name) const {
  for (const FolderEntry& e : entries) {
    if (e.host_name == host_name) return &e;
  }
  return nullptr;
}

int HostFolderCache::scan(const std::string& folder, Cached& into) {
  ++scans_;
  timespec start{};
  clock_gettime(CLOCK_REALTIME, &start);
  struct stat before{};
  if (stat(folder.c_str(), &before) != 0) return errno;
  if (!S_ISDIR(before.st_mode)) return ENOTDIR;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return errno;
  int dir_fd = dirfd(dir);

  auto listing = std::make_shared<FolderListing>();
  FolderChain chain(folder);
  for (;;) {
    errno = 0;
    dirent* d = readdir(dir);
    if (!d) break;
    std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    // Names that do not fit 8.3 are invisible whatever they are: no stat.
    std::optional<std::string> plain = names::dos_name_for_host(name, false);
    if (!plain) continue;
    bool no_extension = name.find('.') == std::string_view::npos;
    FolderEntry entry;
    entry.host_name = std::string(name);
    bool executable = false;
    bool need_stat = d->d_type == DT_LNK || d->d_type == DT_UNKNOWN || (d->d_type == DT_REG && no_extension);
    if (need_stat) {
      struct stat st{};
      if (fstatat(dir_fd, d->d_name, &st, 0) == 0) {
        entry.kind = kind_of(st.st_mode);
        // A link back to a folder on its own path is not shown.
        if (d->d_type == DT_LNK && entry.kind == EntryKind::Directory && chain.holds(st)) entry.kind = EntryKind::Other;
        executable = is_executable_file(st);
      } else {
        entry.kind = EntryKind::Other;  // a dangling link: nothing to list, nothing to open
      }
    } else {
      entry.kind = d->d_type == DT_DIR ? EntryKind::Directory
                   : d->d_type == DT_REG ? EntryKind::File
                                         : EntryKind::Other;
    }
    entry.named_by_execute_bit = entry.kind == EntryKind::File && no_extension;
    entry.dos_name = executable && entry.named_by_execute_bit ? *plain + ".EXE" : *plain;
    listing->entries.push_back(std::move(entry));
  }
  int read_error = errno;
  closedir(dir);
  if (read_error != 0) return read_error;

  struct stat after{};
  bool unchanged = stat(folder.c_str(), &after) == 0 && after.st_ino == before.st_ino &&
                   nanoseconds(after.st_mtim) == nanoseconds(before.st_mtim) &&
                   nanoseconds(after.st_ctim) == nanoseconds(before.st_ctim);

  // Two host names that fold to one DOS name: the first in byte order shows.
  auto& entries = listing->entries;
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    return a.dos_name != b.dos_name ? a.dos_name < b.dos_name : a.host_name < b.host_name;
  });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const FolderEntry& a, const FolderEntry& b) { return a.dos_name == b.dos_name; }),
                entries.end());

  into.signature = Signature{static_cast<uint64_t>(before.st_dev), static_cast<uint64_t>(before.st_ino),
                             static_cast<uint64_t>(before.st_size), nanoseconds(before.st_mtim),
                             nanoseconds(before.st_ctim)};
  into.trusted = unchanged && nanoseconds(start) - into.signature.mtime_ns >= kRacyWindowNs;
  into.listing = std::move(listing);
  return 0;
}

int HostFolderCache::listing(const std::string& folder, std::shared_ptr<const FolderListing>& out) {
  auto it = folders_.find(folder);
  if (it != folders_.end()) {
    struct stat st{};
    if (stat(folder.c_str(), &st) != 0) {
      int error = errno;
      total_entries_ -= it->second.listing->entries.size();
      folders_.erase(it);
      return error;
    }
    Signature now{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                  static_cast<uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
    if (it->second.trusted && now == it->second.signature) {
      it->second.last_use = ++use_counter_;
      out = it->second.listing;
      return 0;
    }
  }
  Cached fresh;
  if (int error = scan(folder, fresh); error != 0) {
    forget(folder);
    return error;
  }
  fresh.last_use = ++use_counter_;
  if (it != folders_.end()) {
    total_entries_ -= it->second.listing->entries.size();
    it->second = fresh;
  } else {
    folders_.emplace(folder, fresh);
  }
  total_entries_ += fresh.listing->entries.size();
  out = fresh.listing;
  evict();
  return 0;
}

bool HostFolderCache::still_named_so(const std::string& folder, const FolderEntry& entry) const {
  struct stat st{};
  if (stat(join_host(folder, entry.host_name).c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return false;
  return is_executable_file(st) == ends_with_exe(entry.dos_name);
}

int HostFolderCache::lookup(const std::string& folder, std::string_view dos_name,
                            std::optional<FolderEntry>& out) {
  for (int attempt = 0;; ++attempt) {
    std::shared_ptr<const FolderListing> current;
    if (int error = listing(folder, current); error != 0) return error;
    const FolderEntry* found = current->find(dos_name);
    // The entry whose name hangs on an execute bit: the one found, or the
    // one that would be found with the bit the other way round.
    const FolderEntry* depends = found;
    if (!found) {
      if (dos_name.find('.') == std::string_view::npos) {
        depends = current->find(std::string(dos_name) + ".EXE");
      } else if (ends_with_exe(dos_name)) {
        depends = current->find(dos_name.substr(0, dos_name.size() - 4));
      }
    }
    if (attempt == 0 && depends && depends->named_by_execute_bit && !still_named_so(folder, *depends)) {
      forget(folder);
      continue;
    }
    out = found ? std::optional<FolderEntry>(*found) : std::nullopt;
    return 0;
  }
}

void HostFolderCache::forget(const std::string& folder) {
  auto it = folders_.find(folder);
  if (it == folders_.end()) return;
  total_entries_ -= it->second.listing->entries.size();
  folders_.erase(it);
}

void HostFolderCache::forget_tree(const std::string& folder) {
  std::string below = join_host(folder, "");
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (it->first == folder || it->first.compare(0, below.size(), below) == 0) {
      total_entries_ -= it->second.listing->entries.size();
      it = folders_.erase(it);
    } else {
      ++it;
    }
  }
}

void HostFolderCache::evict() {
  while (folders_.size() > 1 && (folders_.size() > kMaxFolders || total_entries_ > kMaxEntries)) {
    auto oldest = folders_.begin();
    for (auto it = folders_.begin(); it != folders_.end(); ++it) {
      if (it->second.last_use < oldest->second.last_use) oldest = it;
    }
    total_entries_ -= oldest->second.listing->entries.size();
    folders_.erase(oldest);
  }
}

}  // namespace dos
