// Region locks of open files (function 5Ch) over the host's locks of open
// file descriptions, which belong to one DOS handle each, as SHARE's locks
// do, and are given up when it is closed.

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/dos_host_files.h"
#include "platform/dos_state.h"

namespace dos {

namespace {

// SHARE's defaults (function 440Bh): a conflict is tried again three times,
// a short delay apart, before the program hears of it.
constexpr int kShareRetries = 3;
constexpr auto kShareRetryDelay = std::chrono::milliseconds(1);

uint16_t set_lock(Handle handle, uint32_t offset, uint32_t length, short type) {
  Kernel::State& k = kernel_state();
  if (handle < 0 || handle >= kHandleLimit) return kInvalidHandle;
  const OpenFile& f = k.handles[static_cast<size_t>(handle)];
  if (f.kind == HandleKind::Closed) return kInvalidHandle;
  // Devices have no regions; nothing is shared through a lock on them.
  if (f.kind != HandleKind::File || length == 0) return kOk;
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  for (int attempt = 0;; ++attempt) {
    if (fcntl(f.fd, F_OFD_SETLK, &lock) == 0) return kOk;
    int error = errno;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EACCES) {
      if (attempt >= kShareRetries) return kLockViolation;
      std::this_thread::sleep_for(kShareRetryDelay);
      continue;
    }
    if (error == EINVAL || error == ENOLCK || error == EOPNOTSUPP) return kInvalidFunction;
    return error_from_errno(error);
  }
}

}  // namespace

uint16_t lock_region(Handle handle, uint32_t offset, uint32_t length) {
  return set_lock(handle, offset, length, F_WRLCK);
}

uint16_t unlock_region(Handle handle, uint32_t offset, uint32_t length) {
  return set_lock(handle, offset, length, F_UNLCK);
}

}  // namespace dos
