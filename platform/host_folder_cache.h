#pragma once
// The DOS view of host folders, resolved without reading a folder whole
// where that can be avoided.
//
// A DOS name stands for a few host names that can be tried directly: the
// name in upper case and in lower case (and, for NAME.EXE, the program
// file NAME without extension). A lookup tries those with a stat each, so
// a name that exists under one of them, or has just been created, deleted
// or renamed by another program, is seen at once and costs no scan. Only a
// name found under none of them needs what the folder holds: a scan proves
// it absent, or finds it under a host name in mixed case.
//
// What a scan learnt stays in use while the folder's stat (device, inode,
// size, mtime, ctime) is unchanged: any entry created, deleted or renamed in
// the folder, by us or behind our back, changes its times. Host timestamps
// are coarse (a kernel tick), so a change made in the same tick as the scan
// could leave them as they were; a scan that began less than kRacyWindow
// after the folder's mtime (or while the folder changed) is therefore not
// trusted and is made again at its next use. The layer's own create,
// delete, rename, mkdir and rmdir update what is known of the folder
// instead of dropping it: the folder's stat just before the change must be
// the known one, and the stat just after it becomes the known one.
//
// A folder large enough for a scan to cost more than a small file read
// keeps what the scan learnt in a store shared by the programs of the
// system (FolderStore), so the next program proves a name absent there
// without a scan of its own.
//
// A file's execute bit, on which a DOS name such as VI.EXE depends, is not
// in the folder's stat: entries named by it are checked with a stat of the
// file whenever a lookup touches them. File sizes, times and attributes
// are never cached.
//
// Of several host names that show as one DOS name, the upper-case one is
// shown, else the lower-case one, else the first of the others in byte
// order (for NAME.EXE, the program file NAME comes before NAME.EXE in each
// of these).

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

// One scan of a folder, sorted by DOS name, one entry per DOS name. Shared
// with directory searches in progress, so a change never moves entries
// under them.
struct FolderListing {
  std::vector<FolderEntry> entries;
  const FolderEntry* find(std::string_view dos_name) const;
};

// What a folder's stat says of its entries.
struct FolderSignature {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t mtime_ns = 0, ctime_ns = 0;
  bool operator==(const FolderSignature&) const = default;
};

// What is known of a folder without its full listing: its signature, and
// the entries whose host names are neither the upper-case nor the
// lower-case form of their DOS name (the only ones a lookup cannot try
// directly). Those are kept with the DOS name of their stem (without the
// ".EXE" an execute bit gives), sorted by that name and then host name.
// And the first kPrefixLength characters of every DOS name the folder
// shows (sorted, each once; none known when there are too many), so that a
// search for "LOGO_*.PCX" in a folder without such a name needs no scan.
struct FolderSummary {
  static constexpr size_t kPrefixLength = 3;
  static constexpr size_t kMaxPrefixes = 4096;
  FolderSignature signature;
  std::vector<FolderEntry> indirect;
  bool prefixes_known = false;
  std::vector<std::string> prefixes;
  // Whether a DOS name may begin with `start` (true when not known).
  bool may_begin_with(std::string_view start) const;
  void add_prefix_of(std::string_view dos_name);
};

class FolderStore;

class HostFolderCache {
 public:
  static constexpr int64_t kRacyWindowNs = 20'000'000;
  static constexpr size_t kMaxFolders = 128;
  static constexpr size_t kMaxEntries = 256 * 1024;
  // Folders with at least this many host entries go into the store.
  static constexpr size_t kStoredFolderEntries = 256;

  HostFolderCache();
  ~HostFolderCache();
  HostFolderCache(const HostFolderCache&) = delete;
  HostFolderCache& operator=(const HostFolderCache&) = delete;

  // Shares what scans learn with other programs through the store at
  // `host_path` (none: nothing is shared).
  void use_store(const std::string& host_path);

  // The current listing of a host folder (an errno value on failure).
  int listing(const std::string& folder, std::shared_ptr<const FolderListing>& out);
  // Looks a DOS name up; `out` is empty when the folder shows no such name.
  int lookup(const std::string& folder, std::string_view dos_name, std::optional<FolderEntry>& out);
  // Whether the folder may hold a DOS name that begins with `start`: false
  // only when that is known without a scan.
  int may_hold_names_beginning(const std::string& folder, std::string_view start, bool& may);
  // The entry of a host name when DOS shows it under its own DOS name;
  // `exists` tells an invisible or shadowed entry from a missing one.
  int lookup_host(const std::string& folder, std::string_view host_name, std::optional<FolderEntry>& out,
                  bool& exists);

  // The layer's own change to a folder's entries: begin_change before the
  // host call, then, once it succeeded, the host names it removed and
  // added (either may be empty).
  struct Change {
    std::string folder;
    std::optional<FolderSignature> before;
  };
  Change begin_change(const std::string& folder) const;
  void commit_change(const Change& change, std::string_view removed_host, std::string_view added_host);
  // Forgets what is known of a folder (the next use reads it again).
  void forget(const std::string& folder);
  // A folder was removed or renamed: what is known of it and of the
  // folders below it goes.
  void forget_tree(const std::string& folder);

  // For tests and the benchmark: how many scans were made.
  uint64_t scans() const { return scans_; }

 private:
  struct Cached {
    FolderSummary summary;
    bool trusted = false;
    bool stored = false;  // large enough to be shared through the store
    uint64_t last_use = 0;
    // The full listing, when a scan made one (a summary from the store
    // has none).
    std::shared_ptr<FolderListing> listing;
  };

  // `steady`: the folder did not change while it was read.
  int scan(const std::string& folder, Cached& into, bool& steady);
  // What is known of a folder now: cached and unchanged, from the store,
  // or scanned. Null with `error` set when the folder cannot be read.
  Cached* current(const std::string& folder, bool need_listing, int& error);
  Cached& keep(const std::string& folder, Cached&& fresh);
  void share(const std::string& folder, const Cached& cached);
  void drop(std::unordered_map<std::string, Cached>::iterator it);
  void evict();
  // The host entry that shows as `dos_name` among the indirect ones.
  std::optional<FolderEntry> find_indirect(const std::string& folder, const FolderSummary& summary,
                                           std::string_view dos_name) const;
  void remove_entry(Cached& cached, const std::string& folder, std::string_view host_name);
  void add_entry(Cached& cached, const std::string& folder, std::string_view host_name);

  std::unordered_map<std::string, Cached> folders_;
  std::unique_ptr<FolderStore> store_;
  uint64_t use_counter_ = 0;
  uint64_t scans_ = 0;
  size_t total_entries_ = 0;
};

// "folder/name", without doubling the separator after "/".
std::string join_host(const std::string& folder, std::string_view name);

// The signature of a host folder now; none (with errno) when it cannot be
// read or is no folder.
std::optional<FolderSignature> folder_signature(const std::string& folder, int& error);

}  // namespace dos
