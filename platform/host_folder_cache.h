#pragma once
// The DOS view of host folders, cached so that resolving a name in a folder
// already seen costs a stat and a binary search, not a directory scan.
//
// A listing maps every visible DOS name of one host folder to its host name
// and kind. It stays in use while the folder's stat (device, inode, mtime,
// ctime, size) is unchanged: any entry created, deleted or renamed in the
// folder, by us or behind our back, changes its mtime. Host timestamps are
// coarse (a kernel tick), so a change made in the same tick as the scan
// could leave the mtime as it was; a listing whose scan began less than
// kRacyWindow after the folder's mtime (or while the folder changed) is
// therefore not trusted and is read again at its next use, until a scan
// starts safely after the last change. Our own create, delete, rename,
// mkdir and rmdir drop the folder's listing at once. The one thing a folder's
// stat does not show is a file's execute bit, on which a DOS name such as
// VI.EXE depends; such entries are checked with a stat of the file whenever
// a lookup touches them. File sizes, times and attributes are never cached.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

enum class EntryKind : uint8_t { File, Directory, Other };

struct FolderEntry {
  std::string dos_name;   // stored 8.3 form, code page 437
  std::string host_name;  // the host's bytes
  EntryKind kind = EntryKind::File;
  // A regular file without extension: shown as NAME.EXE while it has an
  // execute bit, as NAME otherwise.
  bool named_by_execute_bit = false;
};

// One scan of a folder, sorted by DOS name. Shared with directory searches
// in progress, so a new scan never moves entries under them.
struct FolderListing {
  std::vector<FolderEntry> entries;
  const FolderEntry* find(std::string_view dos_name) const;
  const FolderEntry* find_host(std::string_view host_name) const;
};

class HostFolderCache {
 public:
  static constexpr int64_t kRacyWindowNs = 20'000'000;
  static constexpr size_t kMaxFolders = 128;
  static constexpr size_t kMaxEntries = 256 * 1024;

  // The current listing of a host folder (an errno value on failure).
  int listing(const std::string& folder, std::shared_ptr<const FolderListing>& out);
  // Looks a DOS name up; `out` is empty when the folder shows no such name.
  int lookup(const std::string& folder, std::string_view dos_name, std::optional<FolderEntry>& out);
  // Our own change to a folder's entries: its listing is read again.
  void forget(const std::string& folder);
  // A folder was removed or renamed: its listing and those below it go.
  void forget_tree(const std::string& folder);

  // For tests and the benchmark: how many scans were made.
  uint64_t scans() const { return scans_; }

 private:
  struct Signature {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t mtime_ns = 0, ctime_ns = 0;
    bool operator==(const Signature&) const = default;
  };
  struct Cached {
    Signature signature;
    bool trusted = false;
    uint64_t last_use = 0;
    std::shared_ptr<const FolderListing> listing;
  };

  int scan(const std::string& folder, Cached& into);
  void evict();
  // Whether the execute bit of an entry still gives it the DOS name the
  // listing holds.
  bool still_named_so(const std::string& folder, const FolderEntry& entry) const;

  std::unordered_map<std::string, Cached> folders_;
  uint64_t use_counter_ = 0;
  uint64_t scans_ = 0;
  size_t total_entries_ = 0;
};

// "folder/name", without doubling the separator after "/".
std::string join_host(const std::string& folder, std::string_view name);

}  // namespace dos
