#pragma once
// What scans of large folders learnt, shared by the programs of the system
// through one small file, so that a program started a moment after another
// proves a name absent in a folder of 100,000 files without reading it
// again. A record holds a folder's host path, the signature the folder had
// when the record was right, and the folder's indirect entries (see
// HostFolderCache): a record whose folder has changed since is simply not
// used. The file is read and written whole, in place, under a lock (no
// temporary file and rename per change); it belongs to the user, who alone
// may read or write it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host_folder_cache.h"

namespace dos {

struct StoredFolder {
  std::string folder;
  FolderSummary summary;
  uint64_t last_use = 0;  // the store's count of saves when it was saved
};

// The file's bytes: a signature, the record count, then each record
// (path, signature, entries). Little-endian, field by field.
std::vector<uint8_t> encode_folder_store(const std::vector<StoredFolder>& folders);
// None for bytes that are not a store of this layout.
std::optional<std::vector<StoredFolder>> decode_folder_store(std::span<const uint8_t> bytes);

class FolderStore {
 public:
  static constexpr size_t kMaxFolders = 32;
  static constexpr size_t kMaxIndirect = 512;

  explicit FolderStore(std::string host_path);
  ~FolderStore();
  FolderStore(const FolderStore&) = delete;
  FolderStore& operator=(const FolderStore&) = delete;

  // The summary of `folder` when the store holds one for the signature it
  // has `now`.
  std::optional<FolderSummary> find(const std::string& folder, const FolderSignature& now);
  // Keeps `summary` as the folder's record (the least recently saved
  // records make room). A folder with too many indirect entries is not
  // kept.
  void save(const std::string& folder, const FolderSummary& summary);

  // The default place: $TMPDIR (else /tmp), one file per user.
  static std::string default_path();

 private:
  bool open_file(bool create);
  bool lock(short type);
  void unlock();
  std::vector<StoredFolder> read_locked();
  const StoredFolder* known(const std::string& folder, const FolderSignature& now) const;

  std::string path_;
  int fd_ = -1;
  bool unusable_ = false;
  std::vector<StoredFolder> folders_;  // as last read or written
  // The file's size and mtime then (-1: not read yet).
  int64_t read_size_ = -1;
  int64_t read_mtime_ns_ = -1;
};

}  // namespace dos
