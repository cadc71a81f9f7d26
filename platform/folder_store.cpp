/*
 * Keeps summaries of host folders in one file per user, so that several programs can share them.
 * find() answers from the copy in memory first and reads the file again under a shared lock when
 * its size or time has changed. save() takes the exclusive lock, merges its record into what the
 * file holds at that moment and writes the whole file back. The encoder and decoder define the
 * byte format and must change together; a file the decoder refuses counts as empty.
 */
#include "platform/folder_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "platform/session_file.h"

namespace dos {

namespace {

constexpr std::array<uint8_t, 8> kSignature = {'K', 'V', 'F', 'O', 'L', 'D', 0x1A, 0x01};
// The signature is followed by two 16-bit fields, which makes 8 + 4 = 12 bytes.
constexpr size_t kHeaderSize = kSignature.size() + 4;  // + record count, reserved word
// A store is a few kilobytes; anything far larger is not one.
constexpr off_t kSizeLimit = 4 * 1024 * 1024;
constexpr size_t kMaxDosName = 12;
constexpr uint8_t kFlagNamedByExecuteBit = 0x01;
// Shares the field with the prefix count, so a real count must stay below FFFFh.
constexpr size_t kPrefixesUnknown = 0xFFFF;

// Lowest byte first, whatever the host's byte order: 0x0102 in two bytes is written as 02 01.
void put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length must fit in `length_bytes`: at most 255 characters for one byte, 65535 for two.
void put_text(std::vector<uint8_t>& out, const std::string& text, int length_bytes) {
  put(out, text.size(), length_bytes);
  out.insert(out.end(), text.begin(), text.end());
}

// Reads the bytes field by field; any read past the end fails the whole.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}
  bool ok() const { return ok_; }
  bool at_end() const { return at_ == in_.size(); }
  // After a failure this returns 0 and reads nothing, so callers can go through several fields and
  // test ok() once before using the result.
  uint64_t number(int bytes) {
    if (!room(static_cast<size_t>(bytes))) return 0;
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(in_[at_ + static_cast<size_t>(i)]) << (8 * i);
    at_ += static_cast<size_t>(bytes);
    return v;
  }
  std::string text(int length_bytes) {
    size_t length = static_cast<size_t>(number(length_bytes));
    if (!room(length)) return {};
    std::string out(reinterpret_cast<const char*>(in_.data() + at_), length);
    at_ += length;
    return out;
  }
  void fail() { ok_ = false; }

 private:
  bool room(size_t n) {
    // A failure sticks. at_ does not pass the end, so the subtraction cannot wrap, and a huge
    // length is refused before text() allocates for it.
    if (!ok_ || in_.size() - at_ < n) ok_ = false;
    return ok_;
  }
  std::span<const uint8_t> in_;
  size_t at_ = 0;
  bool ok_ = true;
};

int64_t mtime_ns(const struct stat& st) {
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool write_all_at(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // A shorter store would otherwise keep the tail of the longer one before it, and the decoder
  // refuses trailing bytes.
  return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

}  // namespace

std::vector<uint8_t> encode_folder_store(const std::vector<StoredFolder>& folders) {
  std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
  put(out, folders.size(), 2);
  put(out, 0, 2);
  for (const StoredFolder& f : folders) {
    put_text(out, f.folder, 2);
    const FolderSignature& s = f.summary.signature;
    put(out, s.device, 8);
    put(out, s.inode, 8);
    put(out, s.size, 8);
    put(out, static_cast<uint64_t>(s.mtime_ns), 8);
    put(out, static_cast<uint64_t>(s.ctime_ns), 8);
    put(out, f.last_use, 8);
    put(out, f.summary.indirect.size(), 2);
    for (const FolderEntry& e : f.summary.indirect) {
      out.push_back(static_cast<uint8_t>(e.kind));
      out.push_back(e.named_by_execute_bit ? kFlagNamedByExecuteBit : 0);
      put_text(out, e.dos_name, 1);
      put_text(out, e.host_name, 1);
    }
    // FFFFh: the prefixes are not known.
    put(out, f.summary.prefixes_known ? f.summary.prefixes.size() : kPrefixesUnknown, 2);
    for (const std::string& prefix : f.summary.prefixes) put_text(out, prefix, 1);
  }
  return out;
}

// All or nothing: one bad field rejects the whole store, so no half-read record reaches a caller.
std::optional<std::vector<StoredFolder>> decode_folder_store(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
    return std::nullopt;
  }
  Reader in(bytes.subspan(kSignature.size()));
  size_t count = static_cast<size_t>(in.number(2));
  in.number(2);
  // Checked before the vector is sized, so a damaged count cannot ask for a large allocation.
  if (count > FolderStore::kMaxFolders) return std::nullopt;
  std::vector<StoredFolder> out(count);
  for (StoredFolder& f : out) {
    f.folder = in.text(2);
    if (f.folder.empty() || f.folder.front() != '/') in.fail();
    FolderSignature& s = f.summary.signature;
    s.device = in.number(8);
    s.inode = in.number(8);
    s.size = in.number(8);
    s.mtime_ns = static_cast<int64_t>(in.number(8));
    s.ctime_ns = static_cast<int64_t>(in.number(8));
    f.last_use = in.number(8);
    size_t entries = static_cast<size_t>(in.number(2));
    if (entries > FolderStore::kMaxIndirect) in.fail();
    // Testing ok() ends the loop at the first bad entry instead of running through the rest of a
    // damaged count.
    for (size_t i = 0; i < entries && in.ok(); ++i) {
      FolderEntry e;
      uint64_t kind = in.number(1);
      uint64_t flags = in.number(1);
      // Unknown kinds and flag bits are refused, since the cast below would otherwise make a value
      // the enum does not name.
      if (kind > static_cast<uint64_t>(EntryKind::Other) || (flags & ~uint64_t{kFlagNamedByExecuteBit}) != 0) in.fail();
      e.kind = static_cast<EntryKind>(kind);
      e.named_by_execute_bit = flags != 0;
      e.dos_name = in.text(1);
      e.host_name = in.text(1);
      if (e.dos_name.empty() || e.dos_name.size() > kMaxDosName || e.host_name.empty() ||
          e.host_name.find('/') != std::string::npos) {
        in.fail();
      }
      f.summary.indirect.push_back(std::move(e));
    }
    size_t prefixes = static_cast<size_t>(in.number(2));
    // An unknown prefix list differs from an empty one: FFFFh clears the flag and no prefixes
    // follow, while 0 means the list is known and empty.
    f.summary.prefixes_known = prefixes != kPrefixesUnknown;
    if (f.summary.prefixes_known && prefixes > FolderSummary::kMaxPrefixes) in.fail();
    for (size_t i = 0; i < prefixes && f.summary.prefixes_known && in.ok(); ++i) {
      std::string prefix = in.text(1);
      // Sorted and each once, or the search for a prefix would miss.
      if (prefix.empty() || prefix.size() > FolderSummary::kPrefixLength ||
          (!f.summary.prefixes.empty() && !(f.summary.prefixes.back() < prefix))) {
        in.fail();
      }
      f.summary.prefixes.push_back(std::move(prefix));
    }
    if (!in.ok()) return std::nullopt;
  }
  if (!in.ok() || !in.at_end()) return std::nullopt;
  return out;
}

FolderStore::FolderStore(std::string host_path) : path_(std::move(host_path)) {}

FolderStore::~FolderStore() {
  if (fd_ >= 0) ::close(fd_);
}

std::string FolderStore::default_path() {
  // The effective user id in the name gives each user a separate store in the shared temporary
  // folder.
  return pc::SessionFile::temporary_folder() + "/kv-folders-" + std::to_string(geteuid());
}

// Opens once and keeps the descriptor for later calls. A refusal is remembered in unusable_, so
// this object does not try again; a store that is merely missing is not, because a later save may
// create it.
bool FolderStore::open_file(bool create) {
  if (fd_ >= 0) return true;
  if (unusable_ || path_.empty()) return false;
  // Opened for writing even by find(), as a later save() uses the same descriptor. O_NOFOLLOW
  // makes the open fail when the name is a symbolic link.
  int fd = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  // No store yet: nothing to read (it is made by the first save).
  if (fd < 0 && errno == ENOENT && !create) return false;
  struct stat st{};
  // In a shared folder such as /tmp the name may be another user's: then
  // nothing is shared.
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & 077) != 0) {
    if (fd >= 0) ::close(fd);
    unusable_ = true;
    return false;
  }
  fd_ = fd;
  return true;
}

bool FolderStore::lock(short type) {
  // Zeroed fields matter: start and length 0 cover the whole file however it grows, and these
  // locks require l_pid to be 0. They belong to the open file, not the process, so two stores in
  // one program also exclude each other.
  struct flock l{};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  while (fcntl(fd_, F_OFD_SETLKW, &l) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void FolderStore::unlock() {
  struct flock l{};
  l.l_type = F_UNLCK;
  l.l_whence = SEEK_SET;
  fcntl(fd_, F_OFD_SETLK, &l);
}

// The caller must hold a lock, or another program could rewrite the file between the size check
// and the reads.
std::vector<StoredFolder> FolderStore::read_locked() {
  struct stat st{};
  if (fstat(fd_, &st) != 0) return {};
  // Noted before the content is judged, so a damaged or empty file is not read again until it
  // changes.
  read_size_ = st.st_size;
  read_mtime_ns_ = mtime_ns(st);
  if (st.st_size > kSizeLimit || st.st_size == 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  // A damaged store is no loss: it is made again.
  return decode_folder_store(bytes).value_or(std::vector<StoredFolder>{});
}

const StoredFolder* FolderStore::known(const std::string& folder, const FolderSignature& now) const {
  for (const StoredFolder& f : folders_) {
    // The path alone is not enough: a folder whose signature differs has changed since it was
    // summarised.
    if (f.folder == folder && f.summary.signature == now) return &f;
  }
  return nullptr;
}

std::optional<FolderSummary> FolderStore::find(const std::string& folder, const FolderSignature& now) {
  if (const StoredFolder* f = known(folder, now)) return f->summary;
  if (!open_file(false)) return std::nullopt;
  // Read again only what another program has written since.
  struct stat st{};
  // An unchanged file holds nothing beyond folders_, which has just been searched without success.
  if (fstat(fd_, &st) == 0 && read_size_ == st.st_size && read_mtime_ns_ == mtime_ns(st)) return std::nullopt;
  if (!lock(F_RDLCK)) return std::nullopt;
  folders_ = read_locked();
  unlock();
  if (const StoredFolder* f = known(folder, now)) return f->summary;
  return std::nullopt;
}

void FolderStore::save(const std::string& folder, const FolderSummary& summary) {
  if (summary.indirect.size() > kMaxIndirect || folder.empty() || folder.front() != '/') return;
  if (!open_file(true) || !lock(F_WRLCK)) return;
  // Read afresh under the write lock, so records saved by other programs since the last read are
  // kept.
  std::vector<StoredFolder> folders = read_locked();
  uint64_t last = 0;
  // last_use is a counter, not a clock: if the highest stored value is 7, the new record gets 8.
  // find() does not raise it, so it reflects the order of saves.
  for (const StoredFolder& f : folders) last = std::max(last, f.last_use);
  // The old record of this folder goes first, which keeps one record for each path.
  folders.erase(std::remove_if(folders.begin(), folders.end(),
                               [&](const StoredFolder& f) { return f.folder == folder; }),
                folders.end());
  folders.push_back(StoredFolder{folder, summary, last + 1});
  if (folders.size() > kMaxFolders) {
    // Highest counter first, so the resize drops the records saved longest ago; the new one has
    // the highest value and stays.
    std::sort(folders.begin(), folders.end(),
              [](const StoredFolder& a, const StoredFolder& b) { return a.last_use > b.last_use; });
    folders.resize(kMaxFolders);
  }
  if (write_all_at(fd_, encode_folder_store(folders))) {
    // The copy in memory changes only after a successful write. Taking the new size and time as
    // well spares find() from rereading our own save.
    folders_ = std::move(folders);
    struct stat st{};
    if (fstat(fd_, &st) == 0) {
      read_size_ = st.st_size;
      read_mtime_ns_ = mtime_ns(st);
    }
  }
  unlock();
}

}  // namespace dos
