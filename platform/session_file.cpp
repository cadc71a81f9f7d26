#include "platform/session_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace pc {

namespace {

// A session is a few kilobytes; anything far larger is not one.
constexpr off_t kSizeLimit = 64 * 1024;

bool write_all_at_start(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The blocks a longer session needs, taken before any byte is written: on
// a full disk the write fails with the old session whole. A file system
// that cannot reserve space is written as it is.
bool room_for(int fd, size_t size) {
  if (::fallocate(fd, 0, 0, static_cast<off_t>(size)) == 0) return true;
  return errno == EOPNOTSUPP || errno == ENOSYS;
}

// A lock on the whole file, held by the open file (not the process), so a
// reader waits for a writer's one write to be complete.
bool lock_file(int fd, short type) {
  struct flock l{};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  while (fcntl(fd, F_OFD_SETLKW, &l) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

std::optional<Session> SessionFile::read() {
  std::optional<Session> s = read_file();
  if (s) {
    last_writer_ = s->writer_pid;
    last_serial_ = s->write_serial;
  }
  return s;
}

std::optional<Session> SessionFile::read_file() const {
  if (path_.empty()) return std::nullopt;
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  std::vector<uint8_t> bytes;
  if (lock_file(fd, F_RDLCK) && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kSizeLimit) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return decode_session(bytes);
}

std::optional<Session> SessionFile::read_if_changed() {
  std::optional<Session> s = read_file();
  if (!s || (s->writer_pid == last_writer_ && s->write_serial == last_serial_)) return std::nullopt;
  last_writer_ = s->writer_pid;
  last_serial_ = s->write_serial;
  return s;
}

bool SessionFile::write(Session& session) {
  if (path_.empty()) return false;
  session.writer_pid = static_cast<uint32_t>(getpid());
  session.write_serial = ++serial_;
  // The file is the session's own (made by create_temporary); one removed
  // meanwhile is made again, never through a link or as another's file.
  int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st{};
  const std::vector<uint8_t> bytes = encode_session(session);
  bool ok = lock_file(fd, F_WRLCK) && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            room_for(fd, bytes.size()) && write_all_at_start(fd, bytes);
  // A shorter session than the last leaves no tail of it behind.
  if (ok && st.st_size > static_cast<off_t>(bytes.size())) ok = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) return false;
  last_writer_ = session.writer_pid;
  last_serial_ = session.write_serial;
  return true;
}

void SessionFile::remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::string SessionFile::temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  std::string base = folder != nullptr && *folder == '/' ? folder : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

std::optional<SessionFile> SessionFile::create_temporary() {
  std::string path = temporary_folder() + "/kv-session-XXXXXX";
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return SessionFile(path);
}

}  // namespace pc
