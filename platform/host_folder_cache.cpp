/*
 * Finds the host entry that a DOS name stands for and remembers what folder scans learnt. A lookup
 * first tries by stat the host names that follow directly from the DOS name, and consults the
 * folder's summary only when those fail. That summary comes through current(), which checks the
 * folder's signature and then uses the record in memory, the shared store or a new scan, in that
 * order. The program's own changes go between begin_change and commit_change, which patch a record
 * that still matches instead of discarding it.
 */
#include "platform/host_folder_cache.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/dos_names.h"
#include "platform/folder_store.h"

namespace dos {

namespace {

constexpr std::string_view kExeExtension = ".EXE";

int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// One execute bit of the three is enough, whoever owns the file. Folders carry such bits too,
// hence the test for a regular file.
bool is_executable_file(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0; }

EntryKind kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Directory;
  if (S_ISREG(mode)) return EntryKind::File;
  return EntryKind::Other;
}

// A bare ".EXE" does not count, so a caller that cuts the extension off is left with a base name.
// The comparison expects upper case.
bool ends_with_exe(std::string_view name) {
  return name.size() > kExeExtension.size() && name.substr(name.size() - kExeExtension.size()) == kExeExtension;
}

bool has_extension(std::string_view name) { return name.find('.') != std::string_view::npos; }

// The change time is included because a program can set a folder's mtime back, but not its ctime.
FolderSignature signature_of(const struct stat& st) {
  return FolderSignature{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                         static_cast<uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// How a host name stands to the DOS name of its stem: 0 its upper-case
// form, 1 its lower-case form, 2 anything else. The lower rank shows.
int rank_of(std::string_view host_name, std::string_view stem) {
  std::string upper = names::host_name_for_dos(stem);
  if (host_name == upper) return 0;
  return host_name == lower_ascii(upper) ? 1 : 2;
}

// The stat of a host entry as the folder shows it: a link is followed, and
// one that leads nowhere is an entry of its own kind. False when there is
// no such entry; `error` is set for a failure other than a missing name.
bool stat_entry(const std::string& path, struct stat& st, int& error, bool* is_link = nullptr) {
  error = 0;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) error = errno;
    return false;
  }
  if (is_link != nullptr) *is_link = S_ISLNK(st.st_mode);
  if (S_ISLNK(st.st_mode)) {
    struct stat target{};
    // When the target is missing, `st` keeps the link's own stat, which kind_of turns into Other.
    if (stat(path.c_str(), &target) == 0) st = target;
  }
  return true;
}

// The DOS name a host entry shows under, or none.
std::optional<std::string> shown_name(std::string_view host_name, const struct stat& st) {
  std::optional<std::string> stem = names::dos_name_for_host(host_name, false);
  if (!stem) return stem;
  // The execute bit decides the name: an executable `tool` shows as TOOL.EXE, a plain file `notes`
  // as NOTES.
  if (!has_extension(host_name) && is_executable_file(st)) *stem += kExeExtension;
  return stem;
}

FolderEntry entry_of(std::string dos_name, std::string_view host_name, const struct stat& st) {
  FolderEntry e;
  e.dos_name = std::move(dos_name);
  e.host_name = std::string(host_name);
  e.kind = kind_of(st.st_mode);
  // Set for a file without an extension whether or not it is executable now. A chmod changes the
  // name it shows under without changing the folder's signature, so find_indirect must look at the
  // bit again.
  e.named_by_execute_bit = e.kind == EntryKind::File && !has_extension(host_name);
  return e;
}

// The host names a DOS name can stand for that a lookup tries directly, in
// the order in which they show, with what the entry must be.
enum class Need : uint8_t { Any, ExecutableFile, NotExecutableFile };
struct Candidate {
  std::string host_name;
  Need need;
};

// TOOL.EXE gives TOOL, TOOL.EXE, tool, tool.exe, where TOOL and tool must be executable files.
// README gives README and readme, and an executable file is refused there because it shows as
// README.EXE.
std::vector<Candidate> direct_candidates(std::string_view dos_name) {
  std::vector<Candidate> out;
  auto add = [&](std::string_view stem, Need need) {
    std::string upper = names::host_name_for_dos(stem);
    std::string lower = lower_ascii(upper);
    out.push_back({upper, need});
    // A name without letters, such as 123, has one form and is tried once.
    if (lower != upper) out.push_back({lower, need});
  };
  if (ends_with_exe(dos_name)) {
    std::string_view base = dos_name.substr(0, dos_name.size() - kExeExtension.size());
    // Each case form: the program file NAME first (it sorts before NAME.EXE).
    std::vector<Candidate> programs, named;
    add(base, Need::ExecutableFile);
    programs.swap(out);
    add(dos_name, Need::Any);
    named.swap(out);
    // The lists can differ in length: 123 has one form, but 123.EXE has two.
    for (size_t i = 0; i < std::max(programs.size(), named.size()); ++i) {
      if (i < programs.size()) out.push_back(programs[i]);
      if (i < named.size()) out.push_back(named[i]);
    }
  } else {
    add(dos_name, has_extension(dos_name) ? Need::Any : Need::NotExecutableFile);
  }
  return out;
}

bool meets(Need need, const struct stat& st) {
  switch (need) {
    case Need::ExecutableFile: return is_executable_file(st);
    case Need::NotExecutableFile: return !is_executable_file(st);
    default: return true;
  }
}

// The order of the indirect entries. The binary searches by DOS name and the early exit in
// find_indirect depend on it.
bool by_name_then_host(const FolderEntry& a, const FolderEntry& b) {
  return a.dos_name != b.dos_name ? a.dos_name < b.dos_name : a.host_name < b.host_name;
}

size_t entry_count(const FolderSummary& summary, const std::shared_ptr<FolderListing>& listing) {
  return summary.indirect.size() + (listing ? listing->entries.size() : 0);
}

// The folders a path passes through, by device and inode: the folder
// itself, its parent as the path names it, and so on up to "/". A link
// to one of them would make the DOS view endless (C:\BIN\X11\X11\...),
// which DOS never is.
class FolderChain {
 public:
  explicit FolderChain(const std::string& folder) : folder_(folder) {}
  // The chain is read at the first question, so a scan that meets no link to a folder pays nothing
  // for it.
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
      // Cutting at the leading slash leaves "/", so the root is still visited: /a/b, /a, then /. A
      // relative path ends at its first component.
      path.resize(slash == 0 ? 1 : slash);
    }
  }

  // Held by reference, so the string passed in must outlive the chain.
  const std::string& folder_;
  bool read_ = false;
  std::vector<std::pair<dev_t, ino_t>> chain_;
};

}  // namespace

// An empty name yields the folder with a closing slash, which forget_tree uses as a prefix.
std::string join_host(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::optional<FolderSignature> folder_signature(const std::string& folder, int& error) {
  struct stat st{};
  if (stat(folder.c_str(), &st) != 0) {
    error = errno;
    return std::nullopt;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return std::nullopt;
  }
  error = 0;
  return signature_of(st);
}

bool FolderSummary::may_begin_with(std::string_view start) const {
  // Only a complete set can rule a name out, so an unknown one answers yes.
  if (!prefixes_known) return true;
  std::string_view key = start.substr(0, kPrefixLength);
  auto it = std::lower_bound(prefixes.begin(), prefixes.end(), key);
  // In sorted order, the first prefix not below the key is the first that can begin with it, so
  // one comparison settles the matter.
  return it != prefixes.end() && it->compare(0, key.size(), key) == 0;
}

void FolderSummary::add_prefix_of(std::string_view dos_name) {
  if (!prefixes_known) return;
  // The minimum also covers a name without a dot, where find returns npos.
  std::string prefix(dos_name.substr(0, std::min(dos_name.find('.'), kPrefixLength)));
  auto it = std::lower_bound(prefixes.begin(), prefixes.end(), prefix);
  if (it != prefixes.end() && *it == prefix) return;
  // A set that grows too large is given up whole, since a partial one would deny names that exist.
  // Later calls then return at once.
  if (prefixes.size() >= kMaxPrefixes) {
    prefixes_known = false;
    prefixes.clear();
    return;
  }
  prefixes.insert(it, std::move(prefix));
}

// Relies on the entries being sorted by DOS name with one entry per name, as scan, add_entry and
// remove_entry keep them.
const FolderEntry* FolderListing::find(std::string_view dos_name) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), dos_name,
                             [](const FolderEntry& e, std::string_view n) { return e.dos_name < n; });
  if (it == entries.end() || it->dos_name != dos_name) return nullptr;
  return &*it;
}

// Defined here because destroying the pointer to FolderStore needs the complete type.
HostFolderCache::HostFolderCache() = default;
HostFolderCache::~HostFolderCache() = default;

// An empty path switches sharing between programs off.
void HostFolderCache::use_store(const std::string& host_path) {
  store_ = host_path.empty() ? nullptr : std::make_unique<FolderStore>(host_path);
}

int HostFolderCache::scan(const std::string& folder, Cached& into, bool& steady) {
  ++scans_;
  timespec start{};
  // Taken before the folder is examined, so that the age computed at the end is not overstated by
  // the time the scan takes.
  clock_gettime(CLOCK_REALTIME, &start);
  struct stat before{};
  if (stat(folder.c_str(), &before) != 0) return errno;
  if (!S_ISDIR(before.st_mode)) return ENOTDIR;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return errno;
  int dir_fd = dirfd(dir);

  struct Seen {
    FolderEntry entry;
    std::string stem;
    int rank;
  };
  std::vector<Seen> seen;
  size_t host_entries = 0;
  FolderChain chain(folder);
  for (;;) {
    errno = 0;
    dirent* d = readdir(dir);
    if (!d) break;
    std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    ++host_entries;
    // Names that do not fit 8.3 are invisible whatever they are: no stat.
    std::optional<std::string> plain = names::dos_name_for_host(name, false);
    if (!plain) continue;
    bool no_extension = !has_extension(name);
    FolderEntry entry;
    entry.host_name = std::string(name);
    bool executable = false;
    // The type from readdir saves a stat for folders and for files with an extension. A link needs
    // its target looked at, and a file without an extension its execute bit.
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
    entry.dos_name = executable && entry.named_by_execute_bit ? *plain + std::string(kExeExtension) : *plain;
    int rank = rank_of(name, *plain);
    seen.push_back({std::move(entry), std::move(*plain), rank});
  }
  // readdir returns null both at the end and on failure; errno, cleared before each call, tells
  // them apart. It is saved here because closedir may change it.
  int read_error = errno;
  closedir(dir);
  if (read_error != 0) return read_error;

  struct stat after{};
  // If the folder changed between the two stats, readdir may have seen some entries from before
  // the change and some from after, so the result must not be kept as proof.
  bool unchanged = stat(folder.c_str(), &after) == 0 && after.st_ino == before.st_ino &&
                   nanoseconds(after.st_mtim) == nanoseconds(before.st_mtim) &&
                   nanoseconds(after.st_ctim) == nanoseconds(before.st_ctim);

  Cached fresh;
  for (const Seen& s : seen) {
    // Ranks 0 and 1 are found by direct_candidates without a scan. The rest are stored under their
    // stem, without an added .EXE, since the execute bit may change later; this happens before the
    // listing moves the entries out.
    if (s.rank < 2) continue;
    FolderEntry e = s.entry;
    e.dos_name = s.stem;
    fresh.summary.indirect.push_back(std::move(e));
  }
  std::sort(fresh.summary.indirect.begin(), fresh.summary.indirect.end(), by_name_then_host);

  // Several host names that show as one DOS name: the best ranked shows.
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
    if (a.entry.dos_name != b.entry.dos_name) return a.entry.dos_name < b.entry.dos_name;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.entry.host_name < b.entry.host_name;
  });
  auto listing = std::make_shared<FolderListing>();
  listing->entries.reserve(seen.size());
  fresh.summary.prefixes_known = true;
  for (Seen& s : seen) {
    // After the sort, the first of equal names is the one that shows. With an executable `tool`
    // (rank 1) and a file TOOL.EXE (rank 0), TOOL.EXE stays, just as direct_candidates would
    // choose.
    if (!listing->entries.empty() && listing->entries.back().dos_name == s.entry.dos_name) continue;
    fresh.summary.add_prefix_of(s.entry.dos_name);
    listing->entries.push_back(std::move(s.entry));
  }

  fresh.summary.signature = signature_of(before);
  steady = unchanged;
  // A folder modified just before the scan could change again within the same timestamp and keep
  // its signature. Its mtime must therefore lie at least kRacyWindowNs before the start.
  fresh.trusted = unchanged && nanoseconds(start) - fresh.summary.signature.mtime_ns >= kRacyWindowNs;
  // Counts all host names, including those that do not fit 8.3, because they too make a scan slow.
  fresh.stored = host_entries >= kStoredFolderEntries;
  fresh.listing = std::move(listing);
  // Written only at the end, so a failed scan leaves the caller's record as it was.
  into = std::move(fresh);
  return 0;
}

// Stores a record as the newest and makes room if needed. Pointers to other records may be dead
// after this call, because evict can erase them.
HostFolderCache::Cached& HostFolderCache::keep(const std::string& folder, Cached&& fresh) {
  fresh.last_use = ++use_counter_;
  auto it = folders_.find(folder);
  if (it != folders_.end()) {
    // The old record's entries leave the total before it is overwritten; otherwise the total would
    // drift and evict would drop folders too early.
    total_entries_ -= entry_count(it->second.summary, it->second.listing);
    it->second = std::move(fresh);
  } else {
    it = folders_.emplace(folder, std::move(fresh)).first;
  }
  total_entries_ += entry_count(it->second.summary, it->second.listing);
  evict();
  // Eviction never takes the folder just used: it is the newest.
  return folders_.find(folder)->second;
}

// Other programs take a stored record as proof that a name is absent, so an uncertain scan is not
// passed on.
void HostFolderCache::share(const std::string& folder, const Cached& cached) {
  if (store_ && cached.stored && cached.trusted) store_->save(folder, cached.summary);
}

// The result points into the map and holds until that record is dropped or evicted. On null,
// `error` tells why.
HostFolderCache::Cached* HostFolderCache::current(const std::string& folder, bool need_listing, int& error) {
  std::optional<FolderSignature> now = folder_signature(folder, error);
  auto it = folders_.find(folder);
  if (!now) {
    // A folder that is gone or unreadable must not be answered from its old record.
    if (it != folders_.end()) drop(it);
    return nullptr;
  }
  if (it != folders_.end() && it->second.trusted && it->second.summary.signature == *now &&
      (!need_listing || it->second.listing)) {
    it->second.last_use = ++use_counter_;
    return &it->second;
  }
  // The store holds summaries without listings, so it cannot serve a caller that wants to walk the
  // entries.
  if (!need_listing && store_) {
    if (std::optional<FolderSummary> shared = store_->find(folder, *now)) {
      Cached known;
      known.summary = std::move(*shared);
      known.trusted = true;
      known.stored = true;
      return &keep(folder, std::move(known));
    }
  }
  // A folder whose state is trusted (what a scan or the store learnt, kept
  // up to date through our own changes) but lacks a listing: a scan of
  // that very state is as trustworthy, however recent our changes.
  const bool known_state = it != folders_.end() && it->second.trusted && it->second.summary.signature == *now;
  Cached fresh;
  bool steady = false;
  if (int failed = scan(folder, fresh, steady); failed != 0) {
    error = failed;
    if ((it = folders_.find(folder)) != folders_.end()) drop(it);
    return nullptr;
  }
  if (known_state && steady && fresh.summary.signature == *now) fresh.trusted = true;
  Cached& kept = keep(folder, std::move(fresh));
  share(folder, kept);
  return &kept;
}

int HostFolderCache::listing(const std::string& folder, std::shared_ptr<const FolderListing>& out) {
  int error = 0;
  Cached* cached = current(folder, true, error);
  if (!cached) return error;
  // The caller shares ownership. Eviction does not end its walk, and later changes copy a listing
  // that is in use before altering it.
  out = cached->listing;
  return 0;
}

std::optional<FolderEntry> HostFolderCache::find_indirect(const std::string& folder, const FolderSummary& summary,
                                                          std::string_view dos_name) const {
  const auto& entries = summary.indirect;
  std::optional<FolderEntry> best;
  auto consider = [&](std::string_view stem) {
    auto it = std::lower_bound(entries.begin(), entries.end(), stem,
                               [](const FolderEntry& e, std::string_view n) { return e.dos_name < n; });
    for (; it != entries.end() && it->dos_name == stem; ++it) {
      // Entries of one stem are in host name order, so if this one does not beat the best so far,
      // none after it will.
      if (best && best->host_name <= it->host_name) return;
      FolderEntry e = *it;
      if (e.named_by_execute_bit) {
        struct stat st{};
        if (stat(join_host(folder, e.host_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (is_executable_file(st)) e.dos_name += kExeExtension;
      }
      // An executable `Tool` is stored under TOOL but shows as TOOL.EXE: asked for TOOL it is
      // passed over, asked for TOOL.EXE the second search below finds it.
      if (e.dos_name != dos_name) continue;
      best = std::move(e);
      return;
    }
  };
  consider(dos_name);
  if (ends_with_exe(dos_name)) consider(dos_name.substr(0, dos_name.size() - kExeExtension.size()));
  return best;
}

int HostFolderCache::lookup(const std::string& folder, std::string_view dos_name,
                            std::optional<FolderEntry>& out) {
  out.reset();
  // Candidates come in the order in which they show, so the first that fits is final and the
  // folder itself is not read.
  for (const Candidate& c : direct_candidates(dos_name)) {
    struct stat st{};
    int error = 0;
    bool is_link = false;
    if (!stat_entry(join_host(folder, c.host_name), st, error, &is_link)) {
      // After a failure such as denied access, a lower ranked name must not be reported as the one
      // that shows.
      if (error != 0) return error;
      continue;
    }
    if (!meets(c.need, st)) continue;
    out = entry_of(std::string(dos_name), c.host_name, st);
    // As in a listing, a link back to a folder on its own path is not shown.
    if (is_link && out->kind == EntryKind::Directory && FolderChain(folder).holds(st)) out->kind = EntryKind::Other;
    return 0;
  }
  // Under none of its direct names: only what the folder holds can tell.
  int error = 0;
  Cached* cached = current(folder, false, error);
  if (!cached) return error;
  out = find_indirect(folder, cached->summary, dos_name);
  return 0;
}

int HostFolderCache::may_hold_names_beginning(const std::string& folder, std::string_view start, bool& may) {
  int error = 0;
  Cached* cached = current(folder, false, error);
  // An error also gives true, so a caller that skips folders by this answer does not lose names.
  may = !cached || cached->summary.may_begin_with(start);
  return cached ? 0 : error;
}

int HostFolderCache::lookup_host(const std::string& folder, std::string_view host_name,
                                 std::optional<FolderEntry>& out, bool& exists) {
  out.reset();
  struct stat st{};
  int error = 0;
  exists = stat_entry(join_host(folder, host_name), st, error);
  if (!exists) return error;
  std::optional<std::string> dos_name = shown_name(host_name, st);
  if (!dos_name) return 0;
  std::optional<FolderEntry> shown;
  if (int failed = lookup(folder, *dos_name, shown); failed != 0) return failed;
  // A host entry can exist and yet not show: with README and Readme as plain files, README wins,
  // so asking for Readme sets `exists` but leaves `out` empty.
  if (shown && shown->host_name == host_name) out = std::move(shown);
  return 0;
}

// To be called before the host folder is touched. commit_change needs the earlier signature to
// tell the program's own change from one made by others.
HostFolderCache::Change HostFolderCache::begin_change(const std::string& folder) const {
  int error = 0;
  return Change{folder, folder_signature(folder, error)};
}

void HostFolderCache::remove_entry(Cached& cached, const std::string& folder, std::string_view host_name) {
  // An empty name means that the change removed nothing.
  if (host_name.empty()) return;
  auto& indirect = cached.summary.indirect;
  // Done first, so that find_indirect below cannot offer the removed name again. The name's prefix
  // stays in the summary; at worst may_begin_with then says yes for a name that is gone.
  indirect.erase(std::remove_if(indirect.begin(), indirect.end(),
                                [&](const FolderEntry& e) { return e.host_name == host_name; }),
                 indirect.end());
  if (!cached.listing) return;
  std::optional<std::string> stem = names::dos_name_for_host(host_name, false);
  if (!stem) return;
  // The file is gone and its execute bit can no longer be read, so both names it may have shown
  // under are tried, such as TOOL and TOOL.EXE.
  for (const std::string& name : {*stem, *stem + std::string(kExeExtension)}) {
    const FolderEntry* found = cached.listing->find(name);
    if (!found || found->host_name != host_name) continue;
    // A search in progress keeps the listing it walks.
    if (cached.listing.use_count() > 1) cached.listing = std::make_shared<FolderListing>(*cached.listing);
    auto& entries = cached.listing->entries;
    // Searched anew because `found` may point into the listing from before the copy.
    auto at = std::lower_bound(entries.begin(), entries.end(), name,
                               [](const FolderEntry& e, const std::string& n) { return e.dos_name < n; });
    // Another host name may show under the name now.
    std::optional<FolderEntry> next;
    for (const Candidate& c : direct_candidates(name)) {
      struct stat st{};
      int error = 0;
      if (stat_entry(join_host(folder, c.host_name), st, error) && meets(c.need, st)) {
        next = entry_of(name, c.host_name, st);
        break;
      }
    }
    if (!next) next = find_indirect(folder, cached.summary, name);
    if (next) {
      *at = std::move(*next);
    } else {
      entries.erase(at);
    }
    return;
  }
}

void HostFolderCache::add_entry(Cached& cached, const std::string& folder, std::string_view host_name) {
  if (host_name.empty()) return;
  struct stat st{};
  int error = 0;
  // An entry that is already gone again, or cannot be examined, is not added.
  if (!stat_entry(join_host(folder, host_name), st, error)) return;
  std::optional<std::string> dos_name = shown_name(host_name, st);
  if (!dos_name) return;
  std::optional<std::string> stem = names::dos_name_for_host(host_name, false);
  int rank = rank_of(host_name, *stem);
  cached.summary.add_prefix_of(*dos_name);
  if (rank == 2) {
    FolderEntry e = entry_of(*stem, host_name, st);
    auto& indirect = cached.summary.indirect;
    // Inserted at its sorted place, under the stem as in a scan.
    indirect.insert(std::upper_bound(indirect.begin(), indirect.end(), e, by_name_then_host), e);
  }
  if (!cached.listing) return;
  if (cached.listing.use_count() > 1) cached.listing = std::make_shared<FolderListing>(*cached.listing);
  auto& entries = cached.listing->entries;
  auto at = std::lower_bound(entries.begin(), entries.end(), *dos_name,
                             [](const FolderEntry& e, const std::string& n) { return e.dos_name < n; });
  FolderEntry added = entry_of(*dos_name, host_name, st);
  if (at == entries.end() || at->dos_name != *dos_name) {
    entries.insert(at, std::move(added));
    return;
  }
  std::optional<std::string> shown_stem = names::dos_name_for_host(at->host_name, false);
  int shown_rank = shown_stem ? rank_of(at->host_name, *shown_stem) : 2;
  // Same ranking as in a scan: a new README.TXT takes the place of readme.txt, while a new
  // ReadMe.Txt does not.
  if (rank < shown_rank || (rank == shown_rank && std::string_view(added.host_name) < at->host_name)) {
    *at = std::move(added);
  }
}

void HostFolderCache::commit_change(const Change& change, std::string_view removed_host,
                                    std::string_view added_host) {
  auto it = folders_.find(change.folder);
  if (it == folders_.end() && store_ && change.before) {
    // Not looked into yet by this program: what the store holds is kept
    // up to date all the same.
    if (std::optional<FolderSummary> shared = store_->find(change.folder, *change.before)) {
      Cached known;
      known.summary = std::move(*shared);
      known.trusted = true;
      known.stored = true;
      keep(change.folder, std::move(known));
      it = folders_.find(change.folder);
    }
  }
  if (it == folders_.end()) return;
  int error = 0;
  std::optional<FolderSignature> after = folder_signature(change.folder, error);
  Cached& cached = it->second;
  // The record can be patched only if it was right just before the change. If another program
  // altered the folder since, it is dropped and the next question leads to the store or a scan.
  if (!change.before || !after || !cached.trusted || cached.summary.signature != *change.before) {
    drop(it);
    return;
  }
  total_entries_ -= entry_count(cached.summary, cached.listing);
  // Removal comes before addition, so that after a rename the old entry no longer competes with
  // the new one for a DOS name.
  remove_entry(cached, change.folder, removed_host);
  add_entry(cached, change.folder, added_host);
  total_entries_ += entry_count(cached.summary, cached.listing);
  // The change gave the folder new times; with the old signature the patched record would be
  // refused at the next use.
  cached.summary.signature = *after;
  share(change.folder, cached);
}

void HostFolderCache::drop(std::unordered_map<std::string, Cached>::iterator it) {
  total_entries_ -= entry_count(it->second.summary, it->second.listing);
  folders_.erase(it);
}

void HostFolderCache::forget(const std::string& folder) {
  auto it = folders_.find(folder);
  if (it != folders_.end()) drop(it);
}

void HostFolderCache::forget_tree(const std::string& folder) {
  // The closing slash keeps siblings apart: forgetting /a/b also takes /a/b/c, but not /a/bc.
  std::string below = join_host(folder, "");
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (it->first == folder || it->first.compare(0, below.size(), below) == 0) {
      total_entries_ -= entry_count(it->second.summary, it->second.listing);
      // Erased here and not through drop, because the loop needs the iterator that follows.
      it = folders_.erase(it);
    } else {
      ++it;
    }
  }
}

void HostFolderCache::evict() {
  // One record stays even if it alone exceeds kMaxEntries, since keep returns a reference to it.
  while (folders_.size() > 1 && (folders_.size() > kMaxFolders || total_entries_ > kMaxEntries)) {
    auto oldest = folders_.begin();
    for (auto it = folders_.begin(); it != folders_.end(); ++it) {
      if (it->second.last_use < oldest->second.last_use) oldest = it;
    }
    drop(oldest);
  }
}

}  // namespace dos
