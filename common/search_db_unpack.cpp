#include "common/search_db_unpack.h"

#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/isam_file.h"
#include "toolkit/lowlevel/file_services.h"

namespace kv {

namespace {

// The unpacked files bear these names until both are whole.
constexpr std::string_view EXPANDING_DATA_FILE_NAME = "FSEARCH0.$$$";
constexpr std::string_view EXPANDING_INDEX_FILE_NAME = "FSEARCH1.$$$";
constexpr std::string_view UNPACK_LOCK_FILE_NAME = "FSEARCH.LCK";

std::string in_folder(std::string_view folder, std::string_view name) {
  return std::string(folder) + std::string(name);
}

// The lock one run holds while it unpacks the database, so that two runs
// do not write the same files at once. It is held on a file of its own:
// the unpacked files are made anew, which would lose a lock on them. Where
// no lock can be had (a folder that takes no new file, a file system
// without locks) the run goes on without it.
class UnpackLock {
 public:
  explicit UnpackLock(std::string_view folder) {
    const std::string name = in_folder(folder, UNPACK_LOCK_FILE_NAME);
    if (dos::open_file(name, dos::kOpenReadWrite, handle_) != dos::kOk &&
        dos::create_file(name, 0, handle_) != dos::kOk) {
      handle_ = -1;
      return;
    }
    held_elsewhere_ = dos::lock_region(handle_, 0, 1) == dos::kLockViolation;
  }
  ~UnpackLock() {
    if (handle_ >= 0) dos::close_file(handle_);
  }
  UnpackLock(const UnpackLock&) = delete;
  UnpackLock& operator=(const UnpackLock&) = delete;

  bool held_elsewhere() const { return held_elsewhere_; }

 private:
  dos::Handle handle_ = -1;
  bool held_elsewhere_ = false;
};

bool database_open(std::string_view folder) { return isam::files_in_use(in_folder(folder, SEARCH_DATABASE_NAME)); }

// The old files, and the handler's hidden ones beside them, go first (a
// rename does not replace a file, and a log or journal left beside the new
// files would be taken for theirs). Then the index, and the data file
// last: while FSEARCH.DAT is missing, the next start unpacks again.
Expansion put_in_place(std::string_view folder) {
  if (isam::remove_files(in_folder(folder, SEARCH_DATABASE_NAME)) != 0) return Expansion::IN_USE;
  auto place = [folder](std::string_view from, std::string_view to) {
    return crt::rename(in_folder(folder, from), in_folder(folder, to)) == 0;
  };
  const bool placed = place(EXPANDING_INDEX_FILE_NAME, SEARCH_INDEX_FILE_NAME) &&
                      place(EXPANDING_DATA_FILE_NAME, SEARCH_DATA_FILE_NAME);
  return placed ? Expansion::EXPANDED : Expansion::FAILED;
}

}  // namespace

Expansion unpack_search_database(std::string_view folder, bool replace, const ExpandPackedFile& expand) {
  UnpackLock lock(folder);
  if (lock.held_elsewhere()) return Expansion::IN_USE;
  // Another run may have put the database in place meanwhile.
  if (!replace && file_exists(in_folder(folder, SEARCH_DATA_FILE_NAME)) != 0) return Expansion::NOT_NEEDED;
  if (database_open(folder)) return Expansion::IN_USE;
  const std::string data = in_folder(folder, EXPANDING_DATA_FILE_NAME);
  const std::string index = in_folder(folder, EXPANDING_INDEX_FILE_NAME);
  LzhufFailure failure = LzhufFailure::NONE;
  Expansion result = Expansion::FAILED;
  if (expand(0, data, failure) && expand(1, index, failure)) {
    result = put_in_place(folder);
    if (result == Expansion::EXPANDED) return result;
  } else if (failure == LzhufFailure::NO_ROOM) {
    result = Expansion::DISK_FULL;
  }
  crt::unlink(data);
  crt::unlink(index);
  return result;
}

bool search_database_in_use(std::string_view folder) {
  // Only a lock file that is there can be held; none is made to look.
  return (file_exists(in_folder(folder, UNPACK_LOCK_FILE_NAME)) != 0 && UnpackLock(folder).held_elsewhere()) ||
         database_open(folder);
}

// While FSEARCH.DAT is missing the lock's file stays: deleted then, a run
// that had opened it and locked it afterwards would unpack beside a run
// that made it anew.
void remove_unpack_lock_file(std::string_view folder) {
  const std::string name = in_folder(folder, UNPACK_LOCK_FILE_NAME);
  if (file_exists(name) == 0 || file_exists(in_folder(folder, SEARCH_DATA_FILE_NAME)) == 0) return;
  if (UnpackLock(folder).held_elsewhere()) return;
  crt::unlink(name);
}

}  // namespace kv
